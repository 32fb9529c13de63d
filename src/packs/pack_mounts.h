// Opening installed exam packs and mounting them in the shared registry.
// Exam ids and versions come from files on disk; both are checked as safe
// path segments before any path is built from them. Re-mounting runs under
// the pack store's lock, so it never mounts a directory that an install is
// about to retire.
#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

#include "base/result.h"
#include "packs/pack_records.h"

struct RuntimeState;

// data_dir / "packs" / exam id / version, or a failure when either is not a
// safe path segment.
Result<std::filesystem::path> exam_pack_dir(const RuntimeState& runtime, std::string_view exam_id,
                                            std::string_view version);

// load_pack_dir of the version's directory, as an exam pack (no locale).
Result<std::shared_ptr<const MountedPack>> open_installed_pack(const RuntimeState& runtime,
                                                               std::string_view exam_id,
                                                               std::string_view version);

// Opens and mounts every pack listed in installed_packs.json; a pack that
// does not open stays unmounted and listed. Reports nothing, changes no file.
void remount_installed_packs(const RuntimeState& runtime);

// The same, for a caller that already holds the store lock.
void remount_installed_packs_locked(const RuntimeState& runtime);
