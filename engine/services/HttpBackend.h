// The transport behind HttpClient: performs one transfer synchronously on a worker thread
// of the client. The runner installs the libcurl backend; tests may install their own.
#pragma once

#include <chrono>
#include <cstddef>
#include <stop_token>
#include <string>
#include <vector>

#include "engine/services/HttpRequest.h"

namespace engine {

// A copy of everything a transfer needs, taken when the request is sent, so backends never
// touch the reference-counted request from their thread.
struct HttpTransfer {
    std::string url;
    HttpMethod method = HttpMethod::Get;
    std::vector<std::string> headers;
    std::vector<char> body;
    size_t maxBodySize = HttpRequest::kDefaultMaxBodySize;
    std::chrono::milliseconds connectTimeout = HttpRequest::kDefaultConnectTimeout;
    std::chrono::milliseconds totalTimeout = HttpRequest::kDefaultTotalTimeout;
};

struct HttpResult {
    bool succeeded = false;
    long statusCode = 0;
    std::vector<char> body;
    std::string errorText;
};

class HttpBackend {
public:
    virtual ~HttpBackend() = default;
    // Runs one transfer to its end and reports it. Called on several worker threads at once.
    // When `stop` is requested (shutdown) the transfer should end soon; its result is then
    // discarded.
    virtual HttpResult perform(const HttpTransfer& transfer, std::stop_token stop) = 0;
};

}  // namespace engine
