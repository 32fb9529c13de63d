#include "packs/capped_body.h"

#include <string>

#include "net/asset_origin.h"

Result<HttpResponse> read_body_capped(const HttpClient& client, HttpRequest request,
                                      uint64_t cap, const HeadCheck& head_check) {
  request.max_body_bytes = cap;
  std::string body;
  const auto on_head = [&](const HttpResponse& head) -> Result<void> {
    // A 3xx that was not followed is no body of what was asked for.
    if (!head.is_success()) return fail(status_error_text(head));
    if (head_check) return head_check(head);
    return success();
  };
  const auto on_body = [&](std::string_view piece) -> Result<void> {
    // The client stops at the cap as well; this keeps the rule in one place
    // even if a server sends more than it announced.
    if (body.size() + piece.size() > cap) return fail(std::string(HTTP_TOO_LARGE_TEXT));
    body.append(piece);
    return success();
  };
  HttpOutcome outcome = client.stream(request, on_head, on_body);
  if (!outcome.ok()) return fail(outcome.error->text);
  if (!outcome.response) return fail("no response");
  HttpResponse response = std::move(*outcome.response);
  response.body = std::move(body);
  return response;
}

Result<HttpResponse> get_from_content_server(const HttpClient& client, const std::string& address,
                                             uint64_t cap, const HeadCheck& head_check) {
  auto checked = check_asset_origin(address);
  if (!checked.ok()) return checked.failure();
  HttpRequest request;
  request.url = checked->url;
  request.redirect_check = check_asset_redirect;
  // What comes from the content server is kept (assets for good), so a body
  // cut short or longer than announced is refused here, not found later.
  request.exact_length = true;
  const auto final_address_checked = [&head_check](const HttpResponse& head) -> Result<void> {
    auto final_address = check_asset_origin(head.final_url);
    if (!final_address.ok()) return final_address.failure();
    if (head_check) return head_check(head);
    return success();
  };
  return read_body_capped(client, std::move(request), cap, final_address_checked);
}
