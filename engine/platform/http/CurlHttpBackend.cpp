// CurlHttpBackend: one easy handle per transfer, driven by a private multi handle so a
// shutdown can wake and abort it at once.
#include "engine/platform/http/CurlHttpBackend.h"

#include <curl/curl.h>

#include <cctype>
#include <mutex>

#include "engine/core/Format.h"

namespace engine {

namespace {

// Runs one HTTP request to completion on the calling thread and returns a result or an error text.
// perform sets up a curl easy handle, adds it to a multi handle of its own and loops between
// curl_multi_perform and curl_multi_poll until the transfer ends or the stop token fires. Curl
// calls back into writeBody for data and checkStop for progress, both through pointers to
// perform's locals, so those must outlive the handles. Calls on one backend share only the
// one-time libcurl initialisation and options_.
bool ensureCurlInitialised() {
    static std::once_flag once;
    static bool ok = false;
    // A failed initialisation is remembered as well, so each later perform fails without another
    // try.
    std::call_once(once, [] { ok = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; });
    return ok;
}

struct BodySink {
    std::vector<char> body;
    size_t cap = 0;
    bool overflowed = false;
};

size_t writeBody(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<BodySink*>(user);
    size_t bytes = size * count;
    // body never exceeds cap, so the subtraction cannot wrap, as adding bytes to the size could.
    // With cap 100 and 90 held, 10 more fit and 11 do not.
    if (bytes > sink->cap - sink->body.size()) {
        sink->overflowed = true;
        return 0;  // anything short of `bytes` makes curl abort with a write error
    }
    sink->body.insert(sink->body.end(), data, data + bytes);
    return bytes;
}

int checkStop(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<std::stop_token*>(user)->stop_requested() ? 1 : 0;
}

bool isSecureAddress(const std::string& url) {
    static constexpr char kScheme[] = "https://";
    if (url.size() < sizeof kScheme - 1) return false;
    for (size_t i = 0; i + 1 < sizeof kScheme; ++i)
        if (std::tolower(static_cast<unsigned char>(url[i])) != kScheme[i]) return false;
    return true;
}

HttpResult failure(std::string text, long status = 0) {
    HttpResult result;
    result.statusCode = status;
    result.errorText = std::move(text);
    return result;
}

// Owns the handles of one transfer in the order curl needs them released.
struct Handles {
    CURL* easy = nullptr;
    CURLM* multi = nullptr;
    curl_slist* headers = nullptr;
    bool added = false;
    ~Handles() {
        // Curl wants the easy handle out of the multi handle before either is cleaned up; the
        // header list goes last because curl uses it without copying.
        if (added) curl_multi_remove_handle(multi, easy);
        if (multi) curl_multi_cleanup(multi);
        if (easy) curl_easy_cleanup(easy);
        if (headers) curl_slist_free_all(headers);
    }
};

}  // namespace

CurlHttpBackend::CurlHttpBackend() = default;

CurlHttpBackend::CurlHttpBackend(Options options) : options_(std::move(options)) {}

HttpResult CurlHttpBackend::perform(const HttpTransfer& transfer, std::stop_token stop) {
    if (!ensureCurlInitialised()) return failure("libcurl could not be initialised");

    // Declared before the handles so they outlive the handles' cleanup, which may still
    // write to them for a cancelled transfer.
    char errorBuffer[CURL_ERROR_SIZE] = {};
    BodySink sink;
    sink.cap = transfer.maxBodySize;

    Handles handles;
    handles.easy = curl_easy_init();
    handles.multi = curl_multi_init();
    if (!handles.easy || !handles.multi) return failure("libcurl could not create a handle");
    CURL* easy = handles.easy;

    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(easy, CURLOPT_URL, transfer.url.c_str());
    // Keeps curl from using signals for timeouts, which do not work well in a program with several
    // threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // Only the web: no file://, ftp:// or anything else, neither first nor after a redirect;
    // and a request made over HTTPS is never handed over to plain HTTP.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, isSecureAddress(transfer.url) ? "https" : "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options_.caFileForTests.empty())
        curl_easy_setopt(easy, CURLOPT_CAINFO, options_.caFileForTests.c_str());
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(transfer.connectTimeout.count()));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(transfer.totalTimeout.count()));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, writeBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &sink);
    // A declared length over the cap fails before any byte is read.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(sink.cap));
    // Curl calls checkStop only with its progress meter switched on, which 0 does here.
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, checkStop);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &stop);

    for (const std::string& line : transfer.headers) {
        curl_slist* grown = curl_slist_append(handles.headers, line.c_str());
        if (!grown) return failure("out of memory for request headers");
        handles.headers = grown;
    }
    if (handles.headers) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, handles.headers);
    if (transfer.method == HttpMethod::Post) {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        // Curl takes the size from here and not from a terminator, so a body may contain zero
        // bytes. It keeps the pointer to transfer.body, which must stay unchanged during the call.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(transfer.body.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS,
                         transfer.body.empty() ? "" : transfer.body.data());
    }

    if (curl_multi_add_handle(handles.multi, easy) != CURLM_OK)
        return failure("libcurl could not start the transfer");
    handles.added = true;

    CURLcode code = CURLE_OK;
    bool finished = false;
    {
        CURLM* multi = handles.multi;
        // curl_multi_wakeup may be called from another thread and ends a running poll. The block
        // makes this callback go away before Handles frees the multi handle it uses.
        std::stop_callback wakeOnStop(stop, [multi] { curl_multi_wakeup(multi); });
        while (!finished && !stop.stop_requested()) {
            int running = 0;
            if (curl_multi_perform(handles.multi, &running) != CURLM_OK) break;
            int queued = 0;
            while (CURLMsg* message = curl_multi_info_read(handles.multi, &queued)) {
                if (message->msg == CURLMSG_DONE) {
                    code = message->data.result;
                    finished = true;
                }
            }
            if (!finished && curl_multi_poll(handles.multi, nullptr, 0, 1000, nullptr) != CURLM_OK)
                break;
        }
    }
    // Tested before finished, so a transfer that completed just as the stop came is still reported
    // as cancelled.
    if (stop.stop_requested()) return failure("cancelled at shutdown");
    if (!finished) return failure("libcurl transfer loop failed");

    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);

    // writeBody's refusal reaches code as a plain write error, so the flag is checked first to
    // name the limit.
    if (sink.overflowed || code == CURLE_FILESIZE_EXCEEDED)
        return failure(format("response body exceeds the limit of %zu bytes", sink.cap), status);
    if (code != CURLE_OK) {
        const char* detail = errorBuffer[0] ? errorBuffer : curl_easy_strerror(code);
        return failure(format("%s (curl %d: %s)", detail, static_cast<int>(code),
                              curl_easy_strerror(code)),
                       status);
    }

    HttpResult result;
    result.statusCode = status;
    result.body = std::move(sink.body);
    // To curl a 404 is a completed transfer, so the status is judged here; the body is kept with
    // the error text.
    if (status >= 400) {
        result.errorText = format("HTTP status %ld", status);
    } else {
        result.succeeded = true;
    }
    return result;
}

}  // namespace engine
