#include "pack_fixtures.h"

#include <cstdio>
#include <cstdlib>

std::shared_ptr<const MountedPack> install_test_pack(const std::filesystem::path& pack_dir,
                                                     const PackFileList& files,
                                                     const PackBuildOptions& options) {
  auto built = build_pack(files, options);
  if (!built) {
    std::fprintf(stderr, "install_test_pack: %s\n", built.error().c_str());
    std::abort();
  }
  auto written = write_installed_pack(*built, pack_dir);
  if (!written) {
    std::fprintf(stderr, "install_test_pack: %s\n", written.error().c_str());
    std::abort();
  }
  auto pack = load_pack_dir(pack_dir, options.exam_id, options.locale);
  if (!pack) {
    std::fprintf(stderr, "install_test_pack: %s\n", pack.error().c_str());
    std::abort();
  }
  return *pack;
}

std::string patterned_bytes(size_t size, unsigned seed) {
  std::string out(size, '\0');
  for (size_t i = 0; i < size; ++i) out[i] = static_cast<char>((i + seed) % 251);
  return out;
}
