/*
 * Parses JSON under a callback that tracks the open containers, so that a refused duplicate key or
 * excess depth stops the parse, and then reads typed fields from the result. The guard signals its
 * refusals by throwing private types, which parse_with_guard() turns into failure texts together
 * with the library's own exceptions. Field readers look a key up through find_field() and word
 * their faults through missing() and wrong_type(). Readers that answer with a pointer point into
 * the document they were given, so that document must outlive the pointer and stay unmodified
 * while it is used.
 */
#include "base/strict_json.h"

#include <limits>
#include <unordered_set>

namespace {

// Thrown through the parser to abandon the document at the repeated key; `path` leads to the
// object that holds it.
struct DuplicateKey {
  std::string key;
  JsonPath path;
};

struct TooDeep {};

// Follows the parser's callbacks to know which object every key belongs to;
// nlohmann's own depth number cannot tell two sibling objects apart. Each
// level keeps only its own key or array position, so the cost per value is
// constant; a path is assembled only for a failure text or when the caller's
// duplicate rule asks for one. Nesting past JSON_MAX_DEPTH is refused at the
// opening bracket, before the document can grow any deeper.
template <typename Json>
class DuplicateKeyGuard {
 public:
  explicit DuplicateKeyGuard(const StrictJsonOptions& options) : options_(options) {}

  // Keeps stack_ equal to the containers open at this moment: opening brackets push, closing ones
  // pop. The answer is true for every event because false would make nlohmann drop the value from
  // the result.
  bool on_event(nlohmann::detail::parse_event_t event, Json& parsed) {
    using E = nlohmann::detail::parse_event_t;
    switch (event) {
      case E::object_start:
        push(true);
        break;
      case E::array_start:
        push(false);
        break;
      case E::key: {
        Frame& top = stack_.back();
        // Stored before the duplicate check and kept until the next key, so containers opened
        // inside this key's value can name it in their paths.
        top.current_key = parsed.template get<std::string>();
        // insert().second is false when the key was already there. An object that permits
        // duplicates skips the insert and so stores no key set.
        if (top.refuse && !top.keys.insert(top.current_key).second) {
          // The object itself is left out, as only its ancestors supply steps. In
          // {"chunks":[{},{},{"a":1,"a":2}]} the faulty object is stack_[2]; levels 0 and 1 give
          // "chunks" and "[2]".
          throw DuplicateKey{top.current_key, path_of(stack_.size() - 1)};
        }
        break;
      }
      case E::value:
        advance();
        break;
      case E::object_end:
      case E::array_end:
        stack_.pop_back();
        // A closed container counts as one element of its parent, which is on top only after the
        // pop.
        advance();
        break;
    }
    return true;
  }

 private:
  struct Frame {
    bool object = false;
    // Stays true when the caller sets no rule, so duplicates are refused by default.
    bool refuse = true;
    std::unordered_set<std::string> keys;
    std::string current_key;
    // Zero-based position of the array element being parsed; unused for objects.
    size_t index = 0;
  };

  // The path of the container at stack_[level]: one step per enclosing level.
  JsonPath path_of(size_t level) const {
    JsonPath path;
    path.reserve(level);
    for (size_t i = 0; i < level; ++i) {
      const Frame& parent = stack_[i];
      path.push_back(parent.object ? parent.current_key
                                   : "[" + std::to_string(parent.index) + "]");
    }
    return path;
  }

  void push(bool object) {
    // Checked before the push: 64 open containers are accepted, and opening a 65th throws.
    if (stack_.size() >= JSON_MAX_DEPTH) throw TooDeep{};
    Frame frame;
    frame.object = object;
    if (object && options_.refuse_duplicate_keys) {
      // The new frame is not on the stack yet, so the full stack size covers exactly its
      // ancestors.
      frame.refuse = options_.refuse_duplicate_keys(path_of(stack_.size()));
    }
    stack_.push_back(std::move(frame));
  }

  void advance() {
    // The stack is empty after a top-level scalar or once the outermost container closes; there is
    // no position to move then.
    if (!stack_.empty() && !stack_.back().object) ++stack_.back().index;
  }

  const StrictJsonOptions& options_;
  std::vector<Frame> stack_;
};

// Cuts up to and including the first "] ", so the sample below starts at "parse error". Text
// without a leading tag comes back whole.
std::string strip_exception_tag(const char* what) {
  std::string text(what);
  // "[json.exception.parse_error.101] parse error at line 1, column 3: ..."
  if (!text.empty() && text.front() == '[') {
    const auto end = text.find("] ");
    if (end != std::string::npos) text.erase(0, end + 2);
  }
  return text;
}

template <typename Json>
Result<Json> parse_with_guard(std::string_view text, const StrictJsonOptions& options) {
  DuplicateKeyGuard<Json> guard(options);
  // Capturing the guard by reference holds because the parse ends before this function returns.
  // The parser's depth argument is ignored, as the guard measures depth by its own stack.
  typename Json::parser_callback_t callback =
      [&guard](int, nlohmann::detail::parse_event_t event, Json& parsed) {
        return guard.on_event(event, parsed);
      };
  try {
    return Json::parse(text.begin(), text.end(), callback, /*allow_exceptions=*/true,
                       /*ignore_comments=*/false);
  } catch (const DuplicateKey& duplicate) {
    std::string where = json_path_text(duplicate.path);
    return fail("duplicate key \"" + duplicate.key + "\"" +
                (where.empty() ? std::string(" in the top-level object") : " at " + where));
  } catch (const TooDeep&) {
    return fail(JSON_TOO_DEEP_TEXT);
  } catch (const nlohmann::json::exception& e) {
    return fail(strip_exception_tag(e.what()));
  } catch (const std::bad_alloc&) {
    return fail("out of memory while parsing JSON");
  }
}

// Also answers null when `object` is not an object, so a field read from an array, for example, is
// reported as a missing key.
const nlohmann::json* find_field(const nlohmann::json& object, std::string_view key) {
  if (!object.is_object()) return nullptr;
  auto it = object.find(std::string(key));
  return it == object.end() ? nullptr : &*it;
}

Failure missing(std::string_view key, std::string_view where) {
  return fail("missing key " + json_field_label(key, where));
}

Failure wrong_type(std::string_view key, std::string_view where, const char* expected,
                   const nlohmann::json& found) {
  return fail(json_field_label(key, where) + " must be " + expected + ", found " +
              json_type_name(found));
}

}  // namespace

std::string json_path_text(const JsonPath& path) {
  std::string out;
  for (const auto& part : path) {
    if (!out.empty() && part.front() != '[') out += '.';
    out += part;
  }
  return out;
}

StrictJsonOptions duplicates_allowed_at_top_level() {
  StrictJsonOptions options;
  // Only the top-level object has an empty path. When the document is an array, its objects have
  // paths such as "[0]" and are still checked.
  options.refuse_duplicate_keys = [](const JsonPath& path) { return !path.empty(); };
  return options;
}

Result<nlohmann::json> parse_strict_json(std::string_view text, const StrictJsonOptions& options) {
  return parse_with_guard<nlohmann::json>(text, options);
}

StrictJsonOptions duplicates_allowed_everywhere() {
  StrictJsonOptions options;
  options.refuse_duplicate_keys = [](const JsonPath&) { return false; };
  return options;
}

std::string json_field_label(std::string_view key, std::string_view where) {
  std::string label = "`" + std::string(key) + "`";
  if (!where.empty()) label += " at " + std::string(where);
  return label;
}

std::string json_item_label(std::string_view where, size_t index) {
  return std::string(where) + "[" + std::to_string(index) + "]";
}

std::string json_type_name(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::null:
      return "null";
    case nlohmann::json::value_t::object:
      return "an object";
    case nlohmann::json::value_t::array:
      return "an array";
    case nlohmann::json::value_t::string:
      return "a string";
    case nlohmann::json::value_t::boolean:
      return "a boolean";
    case nlohmann::json::value_t::number_integer:
      // Parsed non-negative integers are number_unsigned, but a value built in code from a signed
      // integer lands here whatever its sign, so the sign is tested.
      return value.get<int64_t>() < 0 ? "a negative integer" : "an integer";
    case nlohmann::json::value_t::number_unsigned:
      return "an integer";
    case nlohmann::json::value_t::number_float:
      return "a fractional number";
    default:
      return "an unsupported value";
  }
}

Result<std::string> json_string(const nlohmann::json& object, std::string_view key,
                                std::string_view where) {
  const auto* value = find_field(object, key);
  if (!value) return missing(key, where);
  if (!value->is_string()) return wrong_type(key, where, "a string", *value);
  return value->get<std::string>();
}

Result<std::optional<std::string>> json_optional_string(const nlohmann::json& object,
                                                        std::string_view key,
                                                        std::string_view where) {
  const auto* value = find_field(object, key);
  // This is a success holding an empty optional, so callers check ok() first and then the
  // optional.
  if (!value || value->is_null()) return std::optional<std::string>();
  if (!value->is_string()) return wrong_type(key, where, "a string or null", *value);
  return std::optional<std::string>(value->get<std::string>());
}

Result<uint64_t> json_u64(const nlohmann::json& object, std::string_view key,
                          std::string_view where) {
  const auto* value = find_field(object, key);
  if (!value) return missing(key, where);
  // A non-negative integer literal parses as number_unsigned; a negative one,
  // a fraction or a number beyond 64 bits (parsed as a float) is refused.
  if (!value->is_number_unsigned()) {
    return wrong_type(key, where, "an unsigned integer", *value);
  }
  return value->get<uint64_t>();
}

Result<uint32_t> json_u32(const nlohmann::json& object, std::string_view key,
                          std::string_view where) {
  auto wide = json_u64(object, key, where);
  if (!wide.ok()) return wide.failure();
  // Compared at full width before the cast: 4294967296 is refused and quoted in the text, where
  // the cast alone would turn it into 0.
  if (*wide > std::numeric_limits<uint32_t>::max()) {
    return fail(json_field_label(key, where) + " must fit 32 bits, found " +
                std::to_string(*wide));
  }
  return static_cast<uint32_t>(*wide);
}

Result<bool> json_bool(const nlohmann::json& object, std::string_view key,
                       std::string_view where) {
  const auto* value = find_field(object, key);
  if (!value) return missing(key, where);
  if (!value->is_boolean()) return wrong_type(key, where, "a boolean", *value);
  return value->get<bool>();
}

Result<const nlohmann::json*> json_array(const nlohmann::json& object, std::string_view key,
                                         std::string_view where) {
  const auto* value = find_field(object, key);
  if (!value) return missing(key, where);
  if (!value->is_array()) return wrong_type(key, where, "an array", *value);
  return value;
}

Result<const nlohmann::json*> json_optional_array(const nlohmann::json& object,
                                                  std::string_view key,
                                                  std::string_view where) {
  const auto* value = find_field(object, key);
  // A success holding a null pointer: ok() alone does not mean there is an array to read.
  if (!value || value->is_null()) return static_cast<const nlohmann::json*>(nullptr);
  if (!value->is_array()) return wrong_type(key, where, "an array or null", *value);
  return value;
}

Result<const nlohmann::json*> json_optional_object(const nlohmann::json& object,
                                                   std::string_view key,
                                                   std::string_view where) {
  const auto* value = find_field(object, key);
  // As with the optional array, callers must test the pointer after ok().
  if (!value || value->is_null()) return static_cast<const nlohmann::json*>(nullptr);
  if (!value->is_object()) return wrong_type(key, where, "an object or null", *value);
  return value;
}

// Expects an array, as json_array() delivers; indexing a scalar or an object by position would
// make nlohmann throw. The first element that is not a string ends the reading, and no partial
// list is returned.
Result<std::vector<std::string>> json_string_list(const nlohmann::json& array,
                                                  std::string_view where) {
  std::vector<std::string> out;
  out.reserve(array.size());
  for (size_t i = 0; i < array.size(); ++i) {
    const auto& item = array[i];
    if (!item.is_string()) {
      return fail(json_item_label(where, i) + " must be a string, found " +
                  json_type_name(item));
    }
    out.push_back(item.get<std::string>());
  }
  return out;
}
