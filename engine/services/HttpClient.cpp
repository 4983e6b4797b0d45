// HttpClient: a queue of transfers served by a small pool of worker threads per session
// (a session lasts until shutdown), with answers handed to the main thread.
#include "engine/services/HttpClient.h"

#include <condition_variable>
#include <deque>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scheduler/MainThreadQueue.h"

namespace engine {

struct HttpClient::Job {
    RefPtr<HttpRequest> request;
    HttpTransfer transfer;
    std::shared_ptr<HttpBackend> backend;
    uint64_t generation = 0;
};

class HttpClient::Session {
public:
    std::mutex mutex;
    std::condition_variable_any wake;
    std::deque<Job> queue;
    // Jobs whose transfer was cut short by shutdown; released by shutdown's caller.
    std::vector<Job> orphans;
    std::vector<std::jthread> workers;
};

HttpClient* HttpClient::getInstance() {
    static HttpClient client;
    return &client;
}

HttpClient::HttpClient() {
    // Workers post into the queue until they are joined, so the queue must outlive the
    // client at exit: statics are destroyed in reverse order of construction.
    MainThreadQueue::instance();
}

// Quiet: at exit the log may already be gone.
HttpClient::~HttpClient() { stopSession(); }

void HttpClient::setBackend(std::unique_ptr<HttpBackend> backend) {
    std::lock_guard<std::mutex> lock(mutex_);
    backend_ = std::move(backend);
}

bool HttpClient::hasBackend() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return backend_ != nullptr;
}

void HttpClient::send(HttpRequest* request) {
    assert(request && "HttpClient::send needs a request");
    if (!request) return;

    Job job;
    job.request = request;
    job.transfer.url = request->getUrl();
    job.transfer.method = request->getRequestType();
    job.transfer.headers = request->getHeaders();
    if (job.transfer.method == HttpMethod::Post) job.transfer.body = request->getRequestData();
    job.transfer.maxBodySize = request->getMaxBodySize();
    job.transfer.connectTimeout = request->getConnectTimeout();
    job.transfer.totalTimeout = request->getTotalTimeout();

    std::lock_guard<std::mutex> lock(mutex_);
    job.generation = generation_.load();
    const char* refusal = nullptr;
    if (!backend_)
        refusal = "no HTTP backend";
    else if (job.transfer.url.empty())
        refusal = "empty URL";
    if (refusal) {
        HttpResult result;
        result.errorText = refusal;
        postDelivery(std::move(job), std::move(result));
        return;
    }
    job.backend = backend_;
    if (!session_) {
        session_ = std::make_shared<Session>();
        Session* session = session_.get();
        for (size_t i = 0; i < kWorkerCount; ++i)
            session->workers.emplace_back(
                [this, session](const std::stop_token& stop) { workerLoop(*session, stop); });
    }
    {
        std::lock_guard<std::mutex> queueLock(session_->mutex);
        session_->queue.push_back(std::move(job));
        ++busy_;
    }
    session_->wake.notify_one();
}

void HttpClient::workerLoop(Session& session, const std::stop_token& stop) {
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(session.mutex);
            session.wake.wait(lock, stop, [&session] { return !session.queue.empty(); });
            if (stop.stop_requested()) return;
            job = std::move(session.queue.front());
            session.queue.pop_front();
        }
        HttpResult result = job.backend->perform(job.transfer, stop);
        job.backend.reset();
        if (stop.stop_requested()) {
            // Keep the request's last release on the thread that shuts down.
            std::lock_guard<std::mutex> lock(session.mutex);
            session.orphans.push_back(std::move(job));
            --busy_;
            return;
        }
        postDelivery(std::move(job), std::move(result));
        --busy_;
    }
}

void HttpClient::postDelivery(Job job, HttpResult result) {
    MainThreadQueue::instance().post(
        [this, generation = job.generation, request = std::move(job.request),
         result = std::move(result)]() mutable { deliver(generation, request, result); });
}

void HttpClient::deliver(uint64_t generation, RefPtr<HttpRequest>& request, HttpResult& result) {
    if (generation != generation_.load()) {
        request = nullptr;
        return;
    }
    if (!result.succeeded)
        logWarning("HttpClient: %s %s failed: %s",
                   request->getRequestType() == HttpMethod::Post ? "POST" : "GET",
                   request->getUrl().c_str(), result.errorText.c_str());
    auto* response = new HttpResponse(request.get(), result.succeeded, result.statusCode,
                                      std::move(result.body), std::move(result.errorText));
    lastErrorText_ = response->getErrorBuffer();
    // A copy, so a handler that replaces the request's callback does not destroy itself.
    HttpResponseCallback callback = request->getResponseCallback();
    if (callback) callback(this, response);
    response->release();
    request = nullptr;
}

bool HttpClient::waitUntilIdle(std::chrono::milliseconds limit) const {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (busy_.load() != 0) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void HttpClient::shutdown() {
    size_t dropped = stopSession();
    if (dropped) logInfo("HttpClient: shut down with %zu unfinished requests", dropped);
}

size_t HttpClient::stopSession() {
    std::lock_guard<std::mutex> shutdownLock(shutdownMutex_);
    std::shared_ptr<Session> session;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        session = std::move(session_);
        ++generation_;
    }
    if (!session) return 0;
    for (auto& worker : session->workers) worker.request_stop();
    for (auto& worker : session->workers) worker.join();
    // Releasing the session here releases its unfinished requests on the caller's thread.
    busy_ -= session->queue.size();
    return session->queue.size() + session->orphans.size();
}

}  // namespace engine
