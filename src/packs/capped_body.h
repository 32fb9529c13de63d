// GET requests whose answers are held in memory under a byte cap: the
// locale catalogue, locale-pack manifests and chunks, and public assets.
// The order of refusals is fixed: a transport failure, then an error status,
// then the caller's check of the final response head (after redirects),
// then the body cap. No body byte is read before the head has passed.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "base/result.h"
#include "net/http_client.h"

// Checks the final response head before its body is read; a failure ends
// the request with that text.
using HeadCheck = std::function<Result<void>(const HttpResponse& head)>;

// Sends the request and reads the whole body, refusing more than `cap`
// bytes ("Download exceeds size limit", before any byte when the server
// announces a longer body). A body of exactly `cap` bytes is accepted.
// Failures: the client's transport or stream text, its status error text
// for any status outside 200 to 299 (a 3xx that was not followed included),
// the head check's text.
Result<HttpResponse> read_body_capped(const HttpClient& client, HttpRequest request,
                                      uint64_t cap, const HeadCheck& head_check = {});

// GET of an address on the content server, with the shared client's own
// time-out: check_asset_origin refuses the address before any request,
// every redirect hop before it is followed and the final address before any
// body byte is read, then the caller's head check, if any. The body must be
// exactly as long as announced.
Result<HttpResponse> get_from_content_server(const HttpClient& client, const std::string& address,
                                             uint64_t cap, const HeadCheck& head_check = {});
