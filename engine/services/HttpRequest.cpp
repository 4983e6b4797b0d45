// Setters of HttpRequest that normalise their input.
#include "engine/services/HttpRequest.h"

namespace engine {

// Copies the body, treating null data as empty whatever its size, and swaps non-positive timeouts
// for the defaults, so 0 becomes 10000 ms for connecting or 30000 ms in total.
void HttpRequest::setRequestData(const char* data, size_t size) {
    if (!data) size = 0;
    requestData_.assign(data, data + size);
}

void HttpRequest::setConnectTimeout(std::chrono::milliseconds timeout) {
    connectTimeout_ = timeout.count() > 0 ? timeout : kDefaultConnectTimeout;
}

void HttpRequest::setTotalTimeout(std::chrono::milliseconds timeout) {
    totalTimeout_ = timeout.count() > 0 ? timeout : kDefaultTotalTimeout;
}

}  // namespace engine
