/*
 * Fills a per-run token into a fixed JavaScript text and returns the script. In the page, invoke
 * posts the command name, its arguments as JSON text and the token, then settles its promise from
 * the ok flag of the answer. Event handlers sit in one map, which listen fills, unlisten empties
 * and the deliver function walks.
 */
#include "platform/shell_script.h"

namespace {

// An early return keeps a second run from replacing the listener map. Deliver walks a copy of the
// map, so handlers may listen or unlisten meanwhile, and rethrows a handler's error from a timer
// so that the remaining handlers still run.
constexpr const char* SCRIPT = R"JS((() => {
  "use strict";
  if (window.__ZORVIK_SHELL__ || !window.webkit || !window.webkit.messageHandlers) return;
  const channel = window.webkit.messageHandlers.zorvik;
  const TOKEN = "@TOKEN@";
  const listeners = new Map();
  let nextId = 1;

  const invoke = (name, args) => new Promise((resolve, reject) => {
    const command = String(name);
    let text;
    try {
      text = JSON.stringify(args === undefined ? {} : args);
    } catch (error) {
      reject("invalid args for command `" + command + "`: " + String(error && error.message || error));
      return;
    }
    if (text === undefined) text = "{}";
    channel.postMessage({ token: TOKEN, name: command, args: text }).then((answer) => {
      let reply = answer;
      if (typeof answer === "string") {
        try {
          reply = JSON.parse(answer);
        } catch (error) {
          reject(String(answer));
          return;
        }
      }
      if (reply && reply.ok === true) resolve(reply.value);
      else reject(String(reply && reply.error));
    }, (error) => reject(String(error && error.message || error)));
  });

  const listen = (event, handler) => {
    if (typeof handler !== "function") return Promise.reject("listen: the handler is not a function");
    const id = nextId++;
    listeners.set(id, { event: String(event), handler });
    return Promise.resolve(id);
  };

  const unlisten = (id) => {
    listeners.delete(id);
    return Promise.resolve();
  };

  const deliver = (event, payload) => {
    for (const entry of Array.from(listeners.values())) {
      if (entry.event !== event) continue;
      try {
        entry.handler({ event, payload });
      } catch (error) {
        setTimeout(() => { throw error; });
      }
    }
  };

  Object.defineProperty(window, "__ZORVIK_SHELL__", {
    value: Object.freeze({ invoke, listen, unlisten }),
    writable: false, configurable: false, enumerable: false,
  });
  Object.defineProperty(window, "__ZORVIK_SHELL_DELIVER__", {
    value: deliver, writable: false, configurable: false, enumerable: false,
  });
})();
)JS";

}  // namespace

std::string shell_script(const std::string& token) {
  std::string script = SCRIPT;
  const std::string marker = "@TOKEN@";
  // Only the first marker is replaced, and the token lands unescaped inside a quoted JavaScript
  // string, so it must hold no quote, backslash or line break.
  script.replace(script.find(marker), marker.size(), token);
  return script;
}
