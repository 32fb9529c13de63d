// Packs for tests, made with the pack builder: written in installed form
// under a directory and opened with load_pack_dir, ready to mount.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "pack_builder.h"
#include "packs/pack_records.h"

// Builds the files into <pack_dir> (meta.seal + chunks/) and opens it.
// Aborts the test binary on failure: a fixture that cannot be built is a
// broken test, not a case.
std::shared_ptr<const MountedPack> install_test_pack(const std::filesystem::path& pack_dir,
                                                     const PackFileList& files,
                                                     const PackBuildOptions& options);

// Bytes 0, 1, 2 ... (mod 251), so any misplaced slice shows.
std::string patterned_bytes(size_t size, unsigned seed = 0);

// The bytes gzip-compressed (a locale pack's "overlay.json.gz").
std::string gzip_bytes(std::string_view bytes);
