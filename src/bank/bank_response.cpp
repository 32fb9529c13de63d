/*
 * Builds the refusal answers, reads disk files whole or by range into a BankResponse, and turns
 * any BankResponse into a SchemeResponse with the protocol's headers. A body is held either as one
 * string or as a list of slices, and slices win when there are any. Content-Length is computed
 * from whichever form is in use.
 */
#include "bank/bank_response.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "bank/byte_range.h"

uint64_t BankResponse::body_size() const {
  if (body_slices.empty()) return body.size();
  uint64_t total = 0;
  for (const auto& slice : body_slices) total += slice.bytes.size();
  return total;
}

// For a sliced body the total is reserved first, so the appends do not reallocate.
std::string BankResponse::body_bytes() const {
  if (body_slices.empty()) return body;
  std::string out;
  out.reserve(static_cast<size_t>(body_size()));
  for (const auto& slice : body_slices) out.append(slice.bytes);
  return out;
}

BankResponse not_found_response() { return not_found_body(404); }

BankResponse not_found_body(uint16_t status) {
  BankResponse r;
  r.content_type = "text/plain";
  r.body = "not found";
  r.status = status;
  return r;
}

BankResponse empty_text_response(uint16_t status, std::optional<std::string> content_range) {
  BankResponse r;
  r.content_type = "text/plain";
  r.status = status;
  r.content_range = std::move(content_range);
  return r;
}

// Checks run on the open descriptor, so they describe the very file that is read, even if its path
// has since been replaced.
BankResponse serve_open_file(const UniqueFd& file, const std::string& content_type,
                             const std::optional<std::string>& range) {
  if (!file) return not_found_response();
  struct stat st {};
  // An empty file is 404 here, whereas an empty pack entry is answered with 200. Refusing size 0
  // also keeps size - 1 below from wrapping.
  if (::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) {
    return not_found_response();
  }
  const uint64_t size = static_cast<uint64_t>(st.st_size);
  uint64_t start = 0;
  uint64_t end = size - 1;
  if (range) {
    auto parsed = parse_byte_range(*range, size);
    if (!parsed) return empty_text_response(416, "bytes */" + std::to_string(size));
    start = parsed->first;
    end = parsed->second;
  }
  BankResponse r;
  r.content_type = content_type;
  r.body.resize(static_cast<size_t>(end - start + 1));
  size_t filled = 0;
  while (filled < r.body.size()) {
    // pread may return less than asked, so the loop carries on from what it has: with start 200
    // and 50 bytes filled, the next read is at 250. The descriptor's own file position is neither
    // used nor moved.
    ssize_t n = ::pread(file.get(), r.body.data() + filled, r.body.size() - filled,
                        static_cast<off_t>(start + filled));
    if (n < 0) {
      // A signal interrupted the call before any data arrived, so the same read is repeated.
      if (errno == EINTR) continue;
      return not_found_body(500);
    }
    if (n == 0) break;  // the file shrank: answer what is there
    filled += static_cast<size_t>(n);
  }
  // Drops the zero bytes left at the tail when the file ended early.
  r.body.resize(filled);
  if (range) {
    r.status = 206;
    r.content_range = "bytes " + std::to_string(start) + "-" + std::to_string(end) + "/" +
                      std::to_string(size);
  } else {
    r.status = 200;
  }
  return r;
}

BankResponse serve_file_range(const std::filesystem::path& file, const std::string& content_type,
                              const std::optional<std::string>& range) {
  // O_NONBLOCK keeps a FIFO at this path from blocking the open; serve_open_file then refuses it
  // as not a regular file.
  UniqueFd fd(::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!fd) return not_found_response();
  return serve_open_file(fd, content_type, range);
}

SchemeResponse bank_scheme_response(BankResponse response) {
  SchemeResponse out;
  out.status = response.status;
  out.content_type = response.content_type;
  // Must be taken before the body and slices are moved out below, or the length would no longer
  // match what is sent.
  const uint64_t length = response.body_size();
  HeaderList& h = out.headers;
  h.emplace_back("Content-Type", response.content_type);
  h.emplace_back("Access-Control-Allow-Origin", "*");
  h.emplace_back("Access-Control-Allow-Methods", "GET, OPTIONS");
  h.emplace_back("Access-Control-Allow-Headers", "Range, Content-Type, Accept");
  h.emplace_back("Access-Control-Expose-Headers", "Content-Length, Content-Range, Accept-Ranges");
  h.emplace_back("Accept-Ranges", "bytes");
  // Partial answers and refusals carry no caching header, so a 404 is not marked as reusable for
  // an hour.
  if (response.status == 200) h.emplace_back("Cache-Control", "private, max-age=3600");
  if (response.content_range) h.emplace_back("Content-Range", *response.content_range);
  h.emplace_back("Content-Length", std::to_string(length));
  out.body = std::move(response.body);
  out.body_slices = std::move(response.body_slices);
  return out;
}
