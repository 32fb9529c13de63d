// The zorvik-bank request handler: a pure function from a request record to
// a response record, over the shared registry. It serves files of mounted
// exam packs under "/zv-banks/<bank code>/...", files of registered locale
// packs under "/zv-banks/<category id>/i18n/<locale>/...", cached fonts and
// official PDFs under "/zv-assets/...", and textbook audio fetched on first
// use. Every refusal is an answer (404, 405, 416, 500), never a drop.
//
// Runs on a blocking thread: it may read chunk files and disk files and, for
// textbook audio, wait for a download. Registry locks are held only while
// entries are looked up.
#pragma once

#include <optional>
#include <string>

#include "bank/bank_registry.h"
#include "bank/bank_response.h"
#include "core/scheme_records.h"

struct BankRequest {
  std::string method;  // as sent; compared without regard to ASCII case
  std::string path;    // the address's path, still percent-encoded; a query may follow "?"
  // The Range header's value; absent when missing or when any byte is outside
  // TAB and 0x20..0x7E. An empty value is present.
  std::optional<std::string> range;
};

BankRequest bank_request_from(const SchemeRequest& request);

// Entries at least this large are answered as slices of the cached chunks
// instead of one copied string.
inline constexpr uint64_t SLICED_BODY_MIN_BYTES = uint64_t{1} << 20;

inline constexpr std::string_view PACK_DATA_UNREADABLE = "The pack data could not be read.";

BankResponse handle_bank_request(BankRegistry& registry, const BankRequest& request);

// The scheme's answer: the handler's response with the protocol's headers,
// or 503 (with the same headers) before the registry exists.
SchemeResponse answer_bank_scheme(BankRegistry* registry, const SchemeRequest& request);
