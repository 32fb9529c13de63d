/*
 * Turns the command's JSON input into one multipart POST, and the server's answer back into JSON.
 * Input is first checked for shape only, then the body builder decodes and limits the attachments,
 * and the answer reader judges status and body together. Two kinds of bad outcome travel
 * separately: a Result failure carries a text, while a refusal is an ordinary result with ok
 * false. The boundary must exist before the body is built, because the same string goes into each
 * delimiter and into the Content-Type header.
 */
#include "feedback/feedback.h"

#include <cstdlib>

#include "base/strict_json.h"
#include "base/text.h"
#include "base/uuid.h"
#include "base/utf8.h"
#include "feedback/strict_base64.h"
#include "net/http_client.h"

namespace {

// Status 400 is set without any request having been made, so callers handle a local refusal
// exactly like a server's own 4xx answer.
FeedbackSubmitResult local_refusal(std::string code) {
  return FeedbackSubmitResult{false, 400, std::nullopt, std::move(code)};
}

// The dispatcher's argument-error text, for a key inside `input`.
Failure invalid_input(std::string_view key, std::string_view why) {
  return fail("invalid args `" + std::string(key) + "` for command `submit_feedback`: " +
              std::string(why));
}

// `where` is the path in front of the key, ending in a dot, so an error can read
// "input.attachments[1].filename". A JSON null counts as present but not as a string. Callers
// check that `object` is an object first; otherwise find() would report a missing key instead of
// the wrong type.
Result<std::string> read_text(const nlohmann::json& object, const char* key,
                              std::string_view where) {
  const auto found = object.find(key);
  if (found == object.end()) return invalid_input(std::string(where) + key, "missing key");
  if (!found->is_string()) return invalid_input(std::string(where) + key, "expected a string");
  return found->get<std::string>();
}

// Byte length of the first `chars` UTF-8 characters of valid UTF-8 `text`.
size_t utf8_prefix_bytes(std::string_view text, size_t chars) {
  // Each round steps over one lead byte and then its continuation bytes (10xxxxxx). For "é!" and
  // one character the result is 2, as "é" takes two bytes. A text shorter than `chars` gives its
  // full length.
  size_t at = 0;
  for (size_t n = 0; n < chars && at < text.size(); ++n) {
    ++at;
    while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
  }
  return at;
}

}  // namespace

nlohmann::ordered_json feedback_result_json(const FeedbackSubmitResult& result) {
  nlohmann::ordered_json out;
  out["ok"] = result.ok;
  out["status"] = result.status;
  // Absent values are written as null rather than left out, so all four keys are present in every
  // result.
  out["id"] = result.id ? nlohmann::ordered_json(*result.id) : nlohmann::ordered_json(nullptr);
  out["error"] =
      result.error ? nlohmann::ordered_json(*result.error) : nlohmann::ordered_json(nullptr);
  return out;
}

// Stops at the first fault and ignores unknown keys. Only presence and type are checked here; the
// number of attachments, their encoding and their size are left to the later steps.
Result<FeedbackSubmitInput> read_feedback_input(const nlohmann::json& input) {
  if (!input.is_object()) return invalid_input("input", "expected an object");
  FeedbackSubmitInput out;
  // The table order decides which key is reported when several are missing. The pointers lead into
  // `out`, so it must stay in place until the loop is done.
  const std::pair<const char*, std::string*> fields[] = {
      {"name", &out.name},     {"email", &out.email},   {"topic", &out.topic},
      {"message", &out.message}, {"locale", &out.locale}};
  for (const auto& [key, target] : fields) {
    auto text = read_text(input, key, "input.");
    TRY_RESULT(text);
    *target = std::move(text.value());
  }
  const auto list = input.find("attachments");
  if (list == input.end()) return invalid_input("input.attachments", "missing key");
  if (!list->is_array()) return invalid_input("input.attachments", "expected an array");
  for (size_t i = 0; i < list->size(); ++i) {
    const auto& item = (*list)[i];
    const std::string where = "input.attachments[" + std::to_string(i) + "].";
    if (!item.is_object()) {
      return invalid_input("input.attachments[" + std::to_string(i) + "]", "expected an object");
    }
    FeedbackAttachmentInput attachment;
    auto filename = read_text(item, "filename", where);
    TRY_RESULT(filename);
    auto content_type = read_text(item, "contentType", where);
    TRY_RESULT(content_type);
    auto data = read_text(item, "dataBase64", where);
    TRY_RESULT(data);
    out.attachments.push_back({std::move(filename.value()), std::move(content_type.value()),
                               std::move(data.value())});
  }
  return out;
}

std::string site_origin_from(const std::optional<std::string>& env_value) {
  std::string origin(BUILT_IN_SITE_ORIGIN);
  if (env_value && is_valid_utf8(*env_value) &&
      (env_value->starts_with("https://") || env_value->starts_with("http://"))) {
    origin = *env_value;
  }
  while (!origin.empty() && origin.back() == '/') origin.pop_back();
  return origin;
}

std::string site_origin() {
  // getenv gives null for an unset variable, which must not reach the std::string constructor. The
  // variable is read on each call, so a change applies to the next submission.
  const char* raw = std::getenv("ZORVIK_SITE_ORIGIN");
  return site_origin_from(raw ? std::optional<std::string>(raw) : std::nullopt);
}

// The prefix has 18 characters and the UUID without hyphens 32, 50 in all, which stays below the
// 70 that multipart allows. Nothing searches the form data for the boundary; its randomness is
// what keeps it from occurring there.
std::string make_feedback_boundary() {
  std::string boundary(FEEDBACK_BOUNDARY_PREFIX);
  for (char c : random_uuid_v4()) {
    if (c != '-') boundary.push_back(c);
  }
  return boundary;
}

std::string sanitize_part_header(std::string_view text, std::string_view fallback) {
  std::string kept;
  kept.reserve(text.size());
  for (char c : text) {
    // A quote or backslash would disturb the quoted file name, and a line break would end the
    // header line and let the rest pass as another header.
    if (c != '\r' && c != '\n' && c != '"' && c != '\\') kept.push_back(c);
  }
  // Trimming comes after the filter, so a name made only of quotes and spaces ends up empty and
  // takes the fallback. The cut below counts characters, not bytes, so it cannot split a
  // multi-byte character.
  const std::string_view trimmed = trim_white_space(kept);
  if (trimmed.empty()) return std::string(fallback);
  return std::string(trimmed.substr(0, utf8_prefix_bytes(trimmed, FEEDBACK_PART_HEADER_MAX_CHARS)));
}

// Name and value go in unescaped, so `name` must not contain quotes or line breaks; the callers
// here pass fixed words. The empty line ends the part's headers. The line break after the value
// belongs to the next delimiter, not to the value.
void push_form_field(std::string& body, std::string_view boundary, std::string_view name,
                     std::string_view value) {
  body.append("--").append(boundary).append("\r\n");
  body.append("Content-Disposition: form-data; name=\"").append(name).append("\"\r\n\r\n");
  body.append(value).append("\r\n");
}

Result<FeedbackBody> build_feedback_body(const FeedbackSubmitInput& input,
                                         std::string_view boundary) {
  // Repeated from the callers so that the limit also holds when this is called directly.
  if (input.attachments.size() > FEEDBACK_MAX_ATTACHMENTS) {
    return FeedbackBody{{}, local_refusal("TOO_MANY_ATTACHMENTS")};
  }
  FeedbackBody out;
  // A reference into `out`, filled as the parts are added. A refusal further down returns a fresh
  // FeedbackBody instead, so half-built bytes never leave this function.
  std::string& body = out.bytes;
  push_form_field(body, boundary, "name", input.name);
  push_form_field(body, boundary, "email", input.email);
  push_form_field(body, boundary, "topic", input.topic);
  push_form_field(body, boundary, "message", input.message);
  push_form_field(body, boundary, "locale", input.locale);
  for (const auto& attachment : input.attachments) {
    // The decoder refuses white space, so only blanks around the data are forgiven here; a line
    // break inside it still fails.
    auto data = decode_strict_base64(trim_white_space(attachment.data_base64));
    if (!data) return fail("INVALID_ATTACHMENT_ENCODING");
    // The limit applies to the decoded bytes, not to the longer Base64 text: exactly 716,800 bytes
    // pass, which arrive as 955,736 characters.
    if (data->size() > FEEDBACK_ATTACHMENT_MAX_BYTES) {
      return FeedbackBody{{}, local_refusal("ATTACHMENT_TOO_LARGE")};
    }
    body.append("--").append(boundary).append("\r\n");
    body.append("Content-Disposition: form-data; name=\"attachments\"; filename=\"")
        .append(sanitize_part_header(attachment.filename, "attachment"))
        .append("\"\r\n");
    body.append("Content-Type: ")
        .append(sanitize_part_header(attachment.content_type, "application/octet-stream"))
        .append("\r\n\r\n");
    body.append(*data).append("\r\n");
  }
  // The extra "--" after the boundary marks the end of the form; without it a reader would go on
  // waiting for another part.
  body.append("--").append(boundary).append("--\r\n");
  return out;
}

FeedbackSubmitResult read_feedback_answer(uint16_t status, std::string_view body) {
  // The server's answer is read within the depth bound and never copied: a
  // hostile body must not cost more than its length.
  auto parsed = parse_strict_json(body, duplicates_allowed_everywhere());
  // A body that does not parse becomes null, which leaves the status to decide alone: a 200 with
  // an HTML page is ok, without id or error.
  const nlohmann::json answer = parsed.ok() ? std::move(parsed.value()) : nlohmann::json(nullptr);
  FeedbackSubmitResult out;
  out.status = status;
  const bool success = status >= 200 && status <= 299;
  // The order of the tests matters: indexing a const object needs an existing key, and get<bool>()
  // throws on other types. Only a real boolean false refuses; the string "false" does not.
  const bool refused_in_body =
      answer.is_object() && answer.contains("ok") && answer["ok"].is_boolean() &&
      !answer["ok"].get<bool>();
  out.ok = success && !refused_in_body;
  if (answer.is_object()) {
    if (answer.contains("id") && answer["id"].is_string()) out.id = answer["id"].get<std::string>();
    if (answer.contains("error") && answer["error"].is_string()) {
      out.error = answer["error"].get<std::string>();
    }
  }
  return out;
}

Result<FeedbackSubmitResult> submit_feedback_to(const std::string& contact_url,
                                                const FeedbackSubmitInput& input,
                                                const std::optional<std::filesystem::path>& ca_bundle,
                                                std::chrono::milliseconds timeout) {
  if (input.attachments.size() > FEEDBACK_MAX_ATTACHMENTS) {
    return local_refusal("TOO_MANY_ATTACHMENTS");
  }
  const std::string boundary = make_feedback_boundary();
  auto body = build_feedback_body(input, boundary);
  TRY_RESULT(body);
  // Leaves before a client is created, so a refused form causes no network traffic.
  if (body->refusal) return *body->refusal;

  HttpClientConfig config;
  config.total_timeout = timeout;
  config.ca_bundle_file = ca_bundle;
  auto client = HttpClient::create(config);
  if (!client) return fail("http client error: " + client.error());

  HttpRequest request;
  request.method = "POST";
  request.url = contact_url;
  // Content-Type is the one header of our own. (An empty "Expect" to keep
  // libcurl from asking for 100-continue on large forms goes out as a header
  // without a value, which servers refuse with 417; the 100-continue
  // exchange itself is ordinary HTTP/1.1.)
  request.headers = {{"Content-Type", "multipart/form-data; boundary=" + boundary}};
  // The bytes are moved out, so `body` must not be read after this. The header above names the
  // bare boundary, while the delimiters inside the body put two more dashes in front of it.
  request.body = std::move(body->bytes);
  const HttpOutcome outcome = client.value()->fetch(request);
  if (!outcome.response) {
    return fail("feedback submit failed: " +
                (outcome.error ? outcome.error->text : std::string("no response")));
  }
  // A body cut off or never sent means the server's verdict is unknown: a
  // failure, never a success on the strength of the status line alone. Only
  // a body too large to keep counts as no body.
  if (!outcome.ok() && outcome.error->kind != HttpErrorKind::TooLarge) {
    return fail("feedback submit failed: " + outcome.error->text);
  }
  // A view into `outcome`, which therefore has to outlive the call below.
  const std::string_view answer = outcome.ok() ? std::string_view(outcome.response->body) : "";
  return read_feedback_answer(static_cast<uint16_t>(outcome.response->status), answer);
}

Result<FeedbackSubmitResult> submit_feedback(const FeedbackSubmitInput& input) {
  if (input.attachments.size() > FEEDBACK_MAX_ATTACHMENTS) {
    return local_refusal("TOO_MANY_ATTACHMENTS");
  }
  // Without a CA bundle the usual trust anchors apply, and the time-out is the default of 20
  // seconds.
  return submit_feedback_to(site_origin() + "/api/contact", input, std::nullopt);
}

Result<nlohmann::json> submit_feedback_command(const nlohmann::json& args, const CommandEnv&) {
  // at() throws when "input" is absent, unlike the faults inside it, which come back as failures.
  auto input = read_feedback_input(args.at("input"));
  TRY_RESULT(input);
  auto result = submit_feedback(input.value());
  TRY_RESULT(result);
  return nlohmann::json(feedback_result_json(result.value()));
}
