/*
 * Sends a command's result to the page as an envelope: `ok` with `value`, or `ok` with `error`.
 * The usual form is one string of JSON text. When `as_object` is set, a success is instead built
 * by to_js() as a JavaScript object, while an error still goes as text, so a caller asking for
 * objects must handle both forms.
 */
#include "platform/shell_reply.h"

#include <string>

#include "app/dispatcher.h"

namespace {

// A JSON value as a JavaScript value of the page's context. Strings are
// valid UTF-8 (nlohmann keeps what it was given; the commands answering
// this way check their texts).
JSCValue* to_js(JSCContext* context, const nlohmann::json& value) {
  // Returns a reference the caller must release; nested objects and arrays recurse.
  switch (value.type()) {
    case nlohmann::json::value_t::object: {
      JSCValue* object = jsc_value_new_object(context, nullptr, nullptr);
      for (const auto& [key, member] : value.items()) {
        JSCValue* js = to_js(context, member);
        jsc_value_object_set_property(object, key.c_str(), js);
        // The object keeps the member alive by itself, so this reference is released.
        g_object_unref(js);
      }
      return object;
    }
    case nlohmann::json::value_t::array: {
      // The free function releases the elements with the array, once the JavaScript array holds
      // its own.
      GPtrArray* items = g_ptr_array_new_with_free_func(g_object_unref);
      for (const auto& member : value) g_ptr_array_add(items, to_js(context, member));
      JSCValue* array = jsc_value_new_array_from_garray(context, items);
      g_ptr_array_unref(items);
      return array;
    }
    case nlohmann::json::value_t::string: {
      const auto& text = value.get_ref<const std::string&>();
      // A C string ends at its first NUL: "a\0b" would arrive as "a". Such texts take the path
      // below, which passes the length.
      if (text.find('\0') == std::string::npos) return jsc_value_new_string(context, text.c_str());
      GBytes* bytes = g_bytes_new_static(text.data(), text.size());
      JSCValue* js = jsc_value_new_string_from_bytes(context, bytes);
      g_bytes_unref(bytes);
      return js;
    }
    case nlohmann::json::value_t::boolean: return jsc_value_new_boolean(context, value.get<bool>());
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
    // Integers become doubles too, exact up to 2^53: 9007199254740993 arrives as 9007199254740992.
    case nlohmann::json::value_t::number_float: return jsc_value_new_number(context, value.get<double>());
    // Null lands here, as does any type not listed above, such as binary.
    default: return jsc_value_new_null(context);
  }
}

}  // namespace

// The result is meant for the `as_object` argument of send_shell_reply().
bool answers_as_object(std::string_view command) { return command == "fetch_bank_file"; }

void send_shell_reply(WebKitScriptMessageReply* reply, JSCContext* context, const Result<nlohmann::json>& result,
                      bool as_object) {
  // Failures skip this branch, since value() is read only from a successful result.
  if (as_object && result.ok()) {
    JSCValue* envelope = jsc_value_new_object(context, nullptr, nullptr);
    JSCValue* ok = jsc_value_new_boolean(context, TRUE);
    JSCValue* value = to_js(context, result.value());
    jsc_value_object_set_property(envelope, "ok", ok);
    jsc_value_object_set_property(envelope, "value", value);
    webkit_script_message_reply_return_value(reply, envelope);
    g_object_unref(value);
    g_object_unref(ok);
    g_object_unref(envelope);
    return;
  }
  nlohmann::json envelope;
  if (result.ok()) {
    envelope = {{"ok", true}, {"value", result.value()}};
  } else {
    envelope = {{"ok", false}, {"error", result.error()}};
  }
  const std::string text = to_page_json(envelope);
  // JavaScriptCore copies the bytes into its own string and does not take
  // over the GBytes: ours is released here, or every answer would stay behind.
  GBytes* bytes = g_bytes_new(text.data(), text.size());
  JSCValue* value = jsc_value_new_string_from_bytes(context, bytes);
  g_bytes_unref(bytes);
  webkit_script_message_reply_return_value(reply, value);
  g_object_unref(value);
}
