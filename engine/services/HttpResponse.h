// The outcome of one HTTP request, handed to the request's handler on the main thread.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"
#include "engine/services/HttpRequest.h"

namespace engine {

class HttpResponse : public Ref {
public:
    HttpResponse(HttpRequest* request, bool succeeded, long statusCode, std::vector<char> body,
                 std::string errorText);

    // True only for a completed transfer with a status below 400. A 4xx/5xx answer is a
    // failure that still carries its status code and body.
    bool isSucceed() const { return succeeded_; }
    // The HTTP status, or 0 when no answer arrived (connection, TLS, timeout, cap errors).
    long getResponseCode() const { return statusCode_; }
    // The body exactly as received; it may hold NUL bytes.
    const std::vector<char>& getResponseData() const { return body_; }
    // Empty on success; otherwise one readable line on what went wrong.
    const std::string& getErrorBuffer() const { return errorText_; }
    HttpRequest* getHttpRequest() const { return request_.get(); }

private:
    RefPtr<HttpRequest> request_;
    bool succeeded_;
    long statusCode_;
    std::vector<char> body_;
    std::string errorText_;
};

}  // namespace engine
