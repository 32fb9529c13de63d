/*
 * Makes a pack by building it, writing it to disk and loading it back, so tests get what a reader
 * of that directory gets; two helpers make patterned and gzip-compressed content.
 */
#include "pack_fixtures.h"

#include <cstdio>
#include <cstdlib>

#include <zlib.h>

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
  // 251 is prime, so the pattern does not line up with power-of-two blocks: with seed 0, offset
  // 256 holds 5, not 0.
  for (size_t i = 0; i < size; ++i) out[i] = static_cast<char>((i + seed) % 251);
  return out;
}

std::string gzip_bytes(std::string_view bytes) {
  z_stream zs{};
  // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own.
  if (deflateInit2(&zs, Z_BEST_SPEED, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) std::abort();
  std::string out(deflateBound(&zs, static_cast<uLong>(bytes.size())) + 32, '\0');
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  zs.avail_in = static_cast<uInt>(bytes.size());
  zs.next_out = reinterpret_cast<Bytef*>(out.data());
  zs.avail_out = static_cast<uInt>(out.size());
  // One call must finish the stream, so the output is sized from deflateBound beforehand.
  if (deflate(&zs, Z_FINISH) != Z_STREAM_END) std::abort();
  out.resize(zs.total_out);
  deflateEnd(&zs);
  return out;
}
