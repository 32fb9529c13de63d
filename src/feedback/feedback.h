// Feedback submission: the page's form goes to the site origin's
// "/api/contact" as one multipart/form-data POST, built byte for byte here
// (the part order, headers and line breaks are what the site server reads).
// Local refusals (too many or too large attachments) and every server answer
// come back as a result; only undecodable attachment data and transport
// faults are failures.
#pragma once

#include <chrono>
#include <filesystem>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/result.h"
#include "core/command_env.h"

inline constexpr size_t FEEDBACK_MAX_ATTACHMENTS = 3;
inline constexpr size_t FEEDBACK_ATTACHMENT_MAX_BYTES = 716'800;
inline constexpr size_t FEEDBACK_PART_HEADER_MAX_CHARS = 140;
inline constexpr std::string_view FEEDBACK_BOUNDARY_PREFIX = "----ZorvikBoundary";
inline constexpr std::string_view BUILT_IN_SITE_ORIGIN = "https://zorvik.app";
inline constexpr std::chrono::seconds FEEDBACK_TIMEOUT{20};

struct FeedbackAttachmentInput {
  std::string filename;
  std::string content_type;
  std::string data_base64;
};

struct FeedbackSubmitInput {
  std::string name;
  std::string email;
  std::string topic;
  std::string message;
  std::string locale;
  std::vector<FeedbackAttachmentInput> attachments;
};

struct FeedbackSubmitResult {
  bool ok = false;
  uint16_t status = 0;
  std::optional<std::string> id;
  std::optional<std::string> error;
};

// {ok, status, id, error} in this order.
nlohmann::ordered_json feedback_result_json(const FeedbackSubmitResult& result);

// Reads the command's `input` object. Failures name the key at fault.
Result<FeedbackSubmitInput> read_feedback_input(const nlohmann::json& input);

// The site origin: `env_value` when it starts with "https://" or "http://"
// and is valid UTF-8, else the built-in origin; trailing "/" removed.
std::string site_origin_from(const std::optional<std::string>& env_value);
// The same for the current ZORVIK_SITE_ORIGIN.
std::string site_origin();

// "----ZorvikBoundary" and the 32 hex digits of a fresh random UUID v4.
std::string make_feedback_boundary();

// Cleans an attachment's file name or media type for its part header:
// no CR, LF, '"' or '\', trimmed, at most 140 characters, `fallback` if empty.
std::string sanitize_part_header(std::string_view text, std::string_view fallback);

// Appends one text part to a multipart body.
void push_form_field(std::string& body, std::string_view boundary, std::string_view name,
                     std::string_view value);

// The body to send, or the local refusal to answer instead of sending.
struct FeedbackBody {
  std::string bytes;
  std::optional<FeedbackSubmitResult> refusal;
};
// Fails only with "INVALID_ATTACHMENT_ENCODING". The first attachment that is
// refused decides; later ones are not looked at.
Result<FeedbackBody> build_feedback_body(const FeedbackSubmitInput& input,
                                         std::string_view boundary);

// Reads the server's answer: `ok` only for 2xx without `"ok": false`; `id`
// and `error` only when they are JSON strings; an unreadable body is null.
FeedbackSubmitResult read_feedback_answer(uint16_t status, std::string_view body);

// Builds the body and posts it to `contact_url` (`timeout` in all).
// `ca_bundle` replaces the system's TLS trust anchors (tests only). An answer
// whose head arrived but whose body broke off or never came is a failed
// transfer, not an answer.
Result<FeedbackSubmitResult> submit_feedback_to(
    const std::string& contact_url, const FeedbackSubmitInput& input,
    const std::optional<std::filesystem::path>& ca_bundle,
    std::chrono::milliseconds timeout = FEEDBACK_TIMEOUT);

// The command: posts to "{site origin}/api/contact".
Result<FeedbackSubmitResult> submit_feedback(const FeedbackSubmitInput& input);
Result<nlohmann::json> submit_feedback_command(const nlohmann::json& args, const CommandEnv& env);
