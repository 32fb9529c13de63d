// Custom-scheme requests between WebKit and the platform-free handlers:
// the request is copied out, answered on blocking_pool() and finished on the
// main thread. Shared by the application and bench/bank.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>

#include "core/scheme_records.h"

using SchemeHandler = std::function<SchemeResponse(const SchemeRequest&)>;

// Copies what the handlers need out of WebKit's request (main thread).
SchemeRequest scheme_request_of(WebKitURISchemeRequest* request);

// Hands the answer to WebKit (main thread). A header value that cannot be
// sent turns the answer into a bare 500.
void finish_scheme_request(WebKitURISchemeRequest* request, SchemeResponse response);

// Runs the handler on the blocking pool and finishes on the main thread.
void answer_scheme_async(WebKitURISchemeRequest* request, SchemeHandler handler);
