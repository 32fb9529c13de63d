#include "bank/bank_file_command.h"

#include <string>

#include "bank/bank_request.h"
#include "base/utf8.h"

namespace {

constexpr std::string_view BANKS_PREFIX = "/zv-banks/";

}  // namespace

Result<nlohmann::json> read_bank_file(BankRegistry* registry, std::string_view path) {
  const std::string_view name = path.substr(0, path.find_first_of("?#"));
  if (!name.starts_with(BANKS_PREFIX) || !name.ends_with(".json"))
    return fail("not a bank file: " + std::string(path));
  if (!registry) return fail("the exam packs are not ready yet");
  BankResponse answer = handle_bank_request(*registry, {"GET", std::string(path), std::nullopt});
  nlohmann::json out = {{"status", answer.status}, {"contentType", answer.content_type}, {"body", ""}};
  if (answer.status == 200) {
    std::string text = answer.body_bytes();
    if (!is_valid_utf8(text)) return fail("bank file is not UTF-8 text: " + std::string(path));
    out["body"] = std::move(text);
  }
  return out;
}

Result<nlohmann::json> fetch_bank_file_command(const nlohmann::json& args, const CommandEnv& env) {
  return read_bank_file(env.runtime ? env.runtime->registry.get() : nullptr, args.at("path").get<std::string>());
}
