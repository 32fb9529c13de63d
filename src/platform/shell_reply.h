// The answer to a call of the shell handle: the envelope the page's invoke
// reads ({"ok":true,"value":...} or {"ok":false,"error":...}).
#pragma once

#include <webkit2/webkit2.h>

#include <string_view>

#include <nlohmann/json.hpp>

#include "base/result.h"

// Most answers go as JSON text, which keeps the order of object keys. The
// answer of a command named here goes as a JavaScript object instead, its
// strings handed over as they are: a bundle of many megabytes is then
// neither escaped into a JSON text nor parsed out of one again, which costs
// the main thread about 30 times as much as the object.
bool answers_as_object(std::string_view command);

void send_shell_reply(WebKitScriptMessageReply* reply, JSCContext* context, const Result<nlohmann::json>& result,
                      bool as_object = false);
