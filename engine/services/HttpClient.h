// The shared HTTP client: requests are sent from any thread, performed by a backend on
// worker threads, and answered on the main thread through the main-thread queue.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "engine/services/HttpBackend.h"
#include "engine/services/HttpRequest.h"
#include "engine/services/HttpResponse.h"

namespace engine {

class HttpClient {
public:
    static constexpr size_t kWorkerCount = 4;

    static HttpClient* getInstance();

    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Thread-safe. Requests sent afterwards use the new backend; those already queued keep
    // the one they were sent with. Null removes the backend.
    void setBackend(std::unique_ptr<HttpBackend> backend);
    bool hasBackend() const;

    // Thread-safe. Retains the request until its handler has run on the main thread (or the
    // request is dropped at shutdown). The request's fields are read here, so later changes
    // do not affect this transfer. Without a backend, or with an empty URL, the request
    // fails with a readable error, delivered the same way.
    void send(HttpRequest* request);

    // Main thread. Cancels transfers in flight, joins the workers and drops every request
    // sent before the call without running its handler, including answers already waiting
    // in the main-thread queue. Sending afterwards starts fresh workers.
    void shutdown();

    // Any thread: waits until no request sent so far is still queued or being performed
    // (their answers may still wait in the main-thread queue), at most `limit`. False when
    // the limit passed first. Runs that go by frames use it so an answer arrives in the
    // frame after its request, whatever the machine's speed.
    bool waitUntilIdle(std::chrono::milliseconds limit) const;

    // Main thread: the error text of the response delivered last (empty after a success).
    const std::string& getErrorBuffer() const { return lastErrorText_; }

private:
    struct Job;
    class Session;

    HttpClient();
    ~HttpClient();
    // Stops and joins the current session; returns how many requests it dropped.
    size_t stopSession();

    void workerLoop(Session& session, const std::stop_token& stop);
    void postDelivery(Job job, HttpResult result);
    void deliver(uint64_t generation, RefPtr<HttpRequest>& request, HttpResult& result);

    mutable std::mutex mutex_;
    std::mutex shutdownMutex_;
    std::shared_ptr<HttpBackend> backend_;
    std::shared_ptr<Session> session_;
    // Bumped by shutdown; answers of an older generation are dropped on delivery.
    std::atomic<uint64_t> generation_{0};
    // Requests queued or being performed.
    std::atomic<size_t> busy_{0};
    std::string lastErrorText_;
};

}  // namespace engine
