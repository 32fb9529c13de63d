/*
 * Inflates a gzip stream held in memory, one 64 KiB output buffer at a time, and checks the size
 * cap before each append. It stops at the end of the first gzip stream. The zlib state must be
 * released with inflateEnd on every way out after initialisation.
 */
#include "bank/gzip_entry.h"

#include <zlib.h>

#include <limits>

Result<std::string> gunzip_entry(Result<std::string> bytes, uint64_t max_bytes) {
  if (!bytes.ok()) return bytes;
  const std::string& in = *bytes;
  z_stream zs{};
  // 16 + MAX_WBITS: a gzip wrapper only, not raw deflate or zlib.
  if (inflateInit2(&zs, 16 + MAX_WBITS) != Z_OK) return fail("gzip: cannot start decompression");
  std::string out;
  size_t consumed = 0;
  int rc = Z_OK;
  char buffer[65536];
  while (rc != Z_STREAM_END) {
    if (zs.avail_in == 0 && consumed < in.size()) {
      // avail_in is a uInt, so input longer than that type can count is fed in several portions.
      const size_t take = std::min<size_t>(in.size() - consumed, std::numeric_limits<uInt>::max());
      zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data() + consumed));
      zs.avail_in = static_cast<uInt>(take);
      consumed += take;
    }
    zs.next_out = reinterpret_cast<Bytef*>(buffer);
    zs.avail_out = sizeof buffer;
    rc = inflate(&zs, Z_NO_FLUSH);
    if (rc != Z_OK && rc != Z_STREAM_END) {
      std::string why = zs.msg ? zs.msg : (rc == Z_BUF_ERROR ? "unexpected end of stream" : "corrupt stream");
      inflateEnd(&zs);
      return fail("gzip: " + why);
    }
    const size_t produced = sizeof buffer - zs.avail_out;
    // Checked before appending, so out never exceeds the cap. With a cap of 100000, a first 65536
    // bytes are kept and a second full buffer, making 131072, is refused.
    if (out.size() + produced > max_bytes) {
      inflateEnd(&zs);
      return fail(std::string(LOCALE_JSON_TOO_LARGE));
    }
    out.append(buffer, produced);
    // All input is used and nothing came out, yet the stream has not ended: it was cut short, and
    // looping again could not make progress.
    if (rc == Z_OK && produced == 0 && zs.avail_in == 0 && consumed == in.size()) {
      inflateEnd(&zs);
      return fail("gzip: unexpected end of stream");
    }
  }
  inflateEnd(&zs);
  return out;
}
