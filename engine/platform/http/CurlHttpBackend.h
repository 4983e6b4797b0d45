// The libcurl transport of HttpClient.
//
// Supports: GET and POST over http and https, request headers, connect and total timeouts,
// a response body cap, redirects within http/https (at most kMaxRedirects; from an https
// address only to https), prompt cancellation at shutdown. TLS always verifies the peer and
// the host name.
// Does not: use cookies, decompress, resume, or reuse connections between requests.
#pragma once

#include <string>

#include "engine/services/HttpBackend.h"

namespace engine {

class CurlHttpBackend : public HttpBackend {
public:
    static constexpr long kMaxRedirects = 5;

    struct Options {
        // Test-only: a PEM file of extra trusted CA certificates. Verification stays on.
        std::string caFileForTests;
    };

    CurlHttpBackend();
    explicit CurlHttpBackend(Options options);

    HttpResult perform(const HttpTransfer& transfer, std::stop_token stop) override;

private:
    Options options_;
};

}  // namespace engine
