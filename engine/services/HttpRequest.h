// One HTTP request: address, method, headers, body, limits and the handler its response goes
// to. Reference counted; its address is a stable key while anyone holds it.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"

namespace engine {

class HttpClient;
class HttpResponse;

enum class HttpMethod { Get, Post };

using HttpResponseCallback = std::function<void(HttpClient*, HttpResponse*)>;

class HttpRequest : public Ref {
public:
    static constexpr size_t kDefaultMaxBodySize = size_t{4} * 1024 * 1024;
    static constexpr std::chrono::milliseconds kDefaultConnectTimeout{10000};
    static constexpr std::chrono::milliseconds kDefaultTotalTimeout{30000};

    ENGINE_CREATE_FUNC(HttpRequest)
    // Plain construction gives one reference owned by the caller (release it after sending);
    // unlike create() it never touches the autorelease pool, so any thread may use it.
    HttpRequest() = default;
    virtual bool init() { return true; }

    void setUrl(std::string url) { url_ = std::move(url); }
    const std::string& getUrl() const { return url_; }
    void setRequestType(HttpMethod method) { method_ = method; }
    HttpMethod getRequestType() const { return method_; }
    // Whole header lines, e.g. "Content-Type: application/json".
    void setHeaders(std::vector<std::string> headers) { headers_ = std::move(headers); }
    const std::vector<std::string>& getHeaders() const { return headers_; }
    // The body sent with POST; ignored for GET.
    void setRequestData(const char* data, size_t size);
    const std::vector<char>& getRequestData() const { return requestData_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    const std::string& getTag() const { return tag_; }

    // A response whose body grows past this many bytes fails; 0 restores the default.
    void setMaxBodySize(size_t bytes) { maxBodySize_ = bytes ? bytes : kDefaultMaxBodySize; }
    size_t getMaxBodySize() const { return maxBodySize_; }
    // Non-positive values restore the defaults, so a transfer can never wait forever.
    void setConnectTimeout(std::chrono::milliseconds timeout);
    std::chrono::milliseconds getConnectTimeout() const { return connectTimeout_; }
    void setTotalTimeout(std::chrono::milliseconds timeout);
    std::chrono::milliseconds getTotalTimeout() const { return totalTimeout_; }

    void setResponseCallback(HttpResponseCallback callback) { callback_ = std::move(callback); }
    // Binds a member of a reference-counted target; the request keeps the target alive for
    // as long as the handler may run.
    template <class T>
    void setResponseCallback(T* target, void (T::*selector)(HttpClient*, HttpResponse*)) {
        static_assert(std::is_base_of_v<Ref, T>, "the target of a response selector is a Ref");
        if (!target || !selector) {
            callback_ = nullptr;
            return;
        }
        RefPtr<T> held(target);
        callback_ = [held, selector](HttpClient* client, HttpResponse* response) {
            (held.get()->*selector)(client, response);
        };
    }
    const HttpResponseCallback& getResponseCallback() const { return callback_; }

private:
    std::string url_;
    HttpMethod method_ = HttpMethod::Get;
    std::vector<std::string> headers_;
    std::vector<char> requestData_;
    std::string tag_;
    size_t maxBodySize_ = kDefaultMaxBodySize;
    std::chrono::milliseconds connectTimeout_ = kDefaultConnectTimeout;
    std::chrono::milliseconds totalTimeout_ = kDefaultTotalTimeout;
    HttpResponseCallback callback_;
};

}  // namespace engine
