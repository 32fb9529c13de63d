#include "bank/bank_file_command.h"

#include <string>

#include "bank/bank_request.h"
#include "bank/textbook_audio.h"
#include "base/utf8.h"

namespace {

constexpr std::string_view BANKS_PREFIX = "/zv-banks/";
constexpr std::string_view UTF8_BOM = "\xEF\xBB\xBF";

}  // namespace

Result<nlohmann::json> read_bank_file(BankRegistry* registry, std::string_view path) {
  const std::string_view name = path.substr(0, path.find_first_of("?#"));
  if (!name.starts_with(BANKS_PREFIX) || !name.ends_with(".json"))
    return fail("not a bank file: " + std::string(path));
  if (!registry) return fail("the exam packs are not ready yet");
  // This command answers from the packs on disk at once. A textbook-audio
  // manifest may have to come from the content server, a wait that belongs
  // to the scheme's own handler: refused here, the page fetches it there.
  const std::string_view rest = name.substr(BANKS_PREFIX.size());
  const size_t slash = rest.find('/');
  if (slash != std::string_view::npos &&
      qualify_textbook_audio(rest.substr(0, slash), rest.substr(slash + 1)))
    return fail("served through the content scheme only: " + std::string(path));
  BankResponse answer = handle_bank_request(*registry, {"GET", std::string(path), std::nullopt});
  nlohmann::json out = {{"status", answer.status}, {"contentType", answer.content_type}, {"body", ""}};
  if (answer.status == 200) {
    std::string text = answer.body_bytes();
    // The page decodes a scheme answer as UTF-8 text, which drops a leading
    // byte-order mark; this reply must parse the same way.
    if (text.starts_with(UTF8_BOM)) text.erase(0, UTF8_BOM.size());
    if (!is_valid_utf8(text)) return fail("bank file is not UTF-8 text: " + std::string(path));
    out["body"] = std::move(text);
  }
  return out;
}

Result<nlohmann::json> fetch_bank_file_command(const nlohmann::json& args, const CommandEnv& env) {
  return read_bank_file(env.runtime ? env.runtime->registry.get() : nullptr, args.at("path").get<std::string>());
}
