// `fetch_bank_file`: one JSON file of a mounted pack carried in a command's
// reply instead of a zorvik-bank fetch. WebKit reads a custom scheme's
// response in pieces of 8 KiB, one message each, so a bundle of many
// megabytes arrives several times slower that way than in one reply.
//
// The file is answered by the zorvik-bank handler itself (safe segments,
// mounted packs, locale packs, statuses), so both roads refuse and answer
// alike; the reply carries the status, the content type and, for 200, the
// text.
#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

#include "bank/bank_registry.h"
#include "base/result.h"
#include "core/command_env.h"

// path: a content path as the page writes it, "/zv-banks/<bank>/<file>.json"
// (percent-encoded as in an address). Answers {status, contentType, body};
// body is the file's text for 200 (a leading byte-order mark dropped, as
// the page's decoding of the scheme's answer drops it) and empty otherwise.
// Fails for a path outside "/zv-banks/", one not naming a ".json" file, a
// textbook-audio manifest (which may need a download: the scheme serves
// it), a file that is not UTF-8 text, and before the registry exists.
Result<nlohmann::json> read_bank_file(BankRegistry* registry, std::string_view path);

Result<nlohmann::json> fetch_bank_file_command(const nlohmann::json& args, const CommandEnv& env);
