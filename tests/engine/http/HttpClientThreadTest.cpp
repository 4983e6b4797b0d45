// HttpClient across threads: many senders at once, and shutdown with transfers in flight.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/http/CurlHttpBackend.h"
#include "engine/scheduler/MainThreadQueue.h"
#include "engine/services/HttpClient.h"
#include "tests/fixtures/http/LoopbackServer.h"

using engine::HttpClient;
using engine::HttpMethod;
using engine::HttpRequest;
using engine::HttpResponse;
using engine::RefPtr;

namespace {

// Puts HttpClient under load from several threads and through shutdowns, and checks that each
// request is answered at most once and destroyed exactly once. Requests are a subclass whose
// destructor adds to this counter, which SetUp returns to zero. Senders only call send and
// release; answers wait in MainThreadQueue, and handlers run when the test's own thread drains it.
// That is why variables touched by handlers are plain, while counters shared between threads are
// atomic.
std::atomic<int> requestsDestroyed{0};

// Counts its own destruction so the test sees that no request is leaked or kept.
struct CountedRequest : HttpRequest {
    // Runs on whichever thread drops the last reference, be it a sender, a client worker or the
    // test's thread.
    ~CountedRequest() override { ++requestsDestroyed; }
};

class HttpClientThreadTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Keeps libcurl from sending loopback requests through a proxy configured in the
        // environment.
        setenv("NO_PROXY", "127.0.0.1,localhost", 1);
        dir_ = new httptest::TempDir();
        server_ = httptest::LoopbackServer::start(*dir_, "plain").release();
        ASSERT_NE(server_, nullptr);
    }
    static void TearDownTestSuite() {
        HttpClient::getInstance()->shutdown();
        delete server_;
        delete dir_;
    }
    // The previous TearDown has ended all transfers and emptied the queue, so no late destruction
    // should disturb the new count.
    void SetUp() override {
        requestsDestroyed = 0;
        HttpClient::getInstance()->setBackend(std::make_unique<engine::CurlHttpBackend>());
    }
    // Shutdown comes first so that no transfer still uses the backend; clearing the queue then
    // discards handlers that refer to the finished test's locals.
    void TearDown() override {
        HttpClient::getInstance()->shutdown();
        HttpClient::getInstance()->setBackend(nullptr);
        engine::MainThreadQueue::instance().clear();
    }

    static httptest::TempDir* dir_;
    static httptest::LoopbackServer* server_;
};

httptest::TempDir* HttpClientThreadTest::dir_ = nullptr;
httptest::LoopbackServer* HttpClientThreadTest::server_ = nullptr;

TEST_F(HttpClientThreadTest, ManySendersAtOnceEachGetTheirOwnAnswerOnTheMainThread) {
    constexpr int kThreads = 4;
    constexpr int kPerThread = 12;
    const std::thread::id mainThread = std::this_thread::get_id();
    // Touched only by handlers, which run on this thread.
    std::map<std::string, std::string> answers;
    int offThread = 0;

    std::vector<std::thread> senders;
    for (int t = 0; t < kThreads; ++t) {
        // `t` is copied because the loop changes it while the thread runs. The rest is captured by
        // reference and stays alive until the join.
        senders.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i) {
                // Each text is unique and serves as both body and tag, so an answer delivered to
                // the wrong request shows up as a mismatch.
                std::string payload = "sender " + std::to_string(t) + " request " + std::to_string(i);
                auto* request = new CountedRequest();
                request->setUrl(server_->url("/echo"));
                request->setRequestType(HttpMethod::Post);
                request->setRequestData(payload.data(), payload.size());
                request->setTag(payload);
                // Must not use `payload`, which is gone by the time the handler runs; the tag
                // stored in the request replaces it.
                request->setResponseCallback([&](HttpClient*, HttpResponse* response) {
                    if (std::this_thread::get_id() != mainThread) ++offThread;
                    const auto& body = response->getResponseData();
                    answers[response->getHttpRequest()->getTag()] =
                        response->isSucceed() ? std::string(body.begin(), body.end())
                                              : "error: " + response->getErrorBuffer();
                });
                HttpClient::getInstance()->send(request);
                // Drops the sender's reference straight after sending; from here the client keeps
                // the request alive.
                request->release();
            }
        });
    }
    // Drains while the senders are still at work, until all 4 * 12 = 48 distinct tags have an
    // answer.
    bool complete = httptest::drainUntil([&] { return answers.size() == static_cast<size_t>(kThreads) * kPerThread; });
    // Joined before the assertion: a failing ASSERT returns from the test, and destroying a
    // joinable std::thread terminates the process.
    for (auto& sender : senders) sender.join();
    ASSERT_TRUE(complete) << answers.size() << " answers arrived";
    EXPECT_EQ(offThread, 0);
    // No X-Test header was sent, so the echo's first line has an empty value. A failed request
    // stored its error text and fails here too.
    for (const auto& [tag, body] : answers) EXPECT_EQ(body, "X-Test=\n" + tag);
    // Each request was released by whichever side let go last; none is left.
    ASSERT_TRUE(httptest::drainUntil([] { return requestsDestroyed == kThreads * kPerThread; }));
}

TEST_F(HttpClientThreadTest, ShutdownCancelsTransfersInFlightAndDropsTheirHandlers) {
    // Three more than there are workers, so some requests are still waiting their turn when
    // shutdown comes.
    constexpr int kRequests = static_cast<int>(HttpClient::kWorkerCount) + 3;
    // The server is shared by the suite, so only the increase over this starting count is
    // meaningful. The question goes directly through the server object, since the client's workers
    // are to be kept busy.
    int before = std::atoi(server_->rawGet("/count/slow").c_str());
    int handled = 0;
    for (int i = 0; i < kRequests; ++i) {
        auto* request = new CountedRequest();
        request->setUrl(server_->url("/slow"));
        request->setResponseCallback([&](HttpClient*, HttpResponse*) { ++handled; });
        HttpClient::getInstance()->send(request);
        request->release();
    }
    // Every worker is inside a transfer once the server has seen that many slow requests.
    ASSERT_TRUE(httptest::drainUntil([&] {
        return std::atoi(server_->rawGet("/count/slow").c_str()) - before >=
               static_cast<int>(HttpClient::kWorkerCount);
    }));

    HttpClient::getInstance()->shutdown();
    // Checked without a drain in between: shutdown itself must let go of both the running and the
    // waiting requests before it returns.
    EXPECT_EQ(requestsDestroyed, kRequests);
    engine::MainThreadQueue::instance().drain();
    EXPECT_EQ(handled, 0);

    // The client works again after a shutdown.
    RefPtr<HttpRequest> again(new CountedRequest());
    // The new object starts with one reference and the RefPtr adds its own; this gives up the
    // first, so the request ends with the RefPtr.
    again->release();
    again->setUrl(server_->url("/echo"));
    again->setRequestType(HttpMethod::Post);
    RefPtr<HttpResponse> response = httptest::sendAndWait(again);
    ASSERT_NE(response, nullptr);
    EXPECT_TRUE(response->isSucceed()) << response->getErrorBuffer();
}

TEST_F(HttpClientThreadTest, ShutdownDropsAnswersAlreadyWaitingForTheMainThread) {
    int handled = 0;
    auto* request = new CountedRequest();
    request->setUrl(server_->url("/nul"));
    request->setResponseCallback([&](HttpClient*, HttpResponse*) { ++handled; });
    HttpClient::getInstance()->send(request);
    request->release();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Waits without draining, because a drain would deliver the answer this test wants to find
    // still queued.
    while (engine::MainThreadQueue::instance().pendingCount() == 0 &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_EQ(engine::MainThreadQueue::instance().pendingCount(), 1u);

    HttpClient::getInstance()->shutdown();
    // Shutdown does not empty the queue. The entry stays and keeps its request until the drain,
    // which discards it without calling the handler.
    EXPECT_EQ(requestsDestroyed, 0) << "the queued answer still holds the request";
    engine::MainThreadQueue::instance().drain();
    EXPECT_EQ(handled, 0);
    EXPECT_EQ(requestsDestroyed, 1);
}

TEST_F(HttpClientThreadTest, ShutdownWhileOtherThreadsKeepSendingLosesNoRequest) {
    constexpr int kThreads = 3;
    constexpr int kPerThread = 20;
    // Atomic because the senders raise it while the test's thread reads it to decide when to stop.
    std::atomic<int> sent{0};
    int handled = 0;
    std::vector<std::thread> senders;
    for (int t = 0; t < kThreads; ++t) {
        senders.emplace_back([&] {
            for (int i = 0; i < kPerThread; ++i) {
                auto* request = new CountedRequest();
                request->setUrl(server_->url("/echo"));
                request->setRequestType(HttpMethod::Post);
                request->setResponseCallback([&](HttpClient*, HttpResponse*) { ++handled; });
                HttpClient::getInstance()->send(request);
                request->release();
                // Counted after send and release, so once the total reaches 3 * 20 = 60 no further
                // request can be sent.
                ++sent;
            }
        });
    }
    // Shut down repeatedly while the senders run, so sessions end and start under load.
    while (sent < kThreads * kPerThread) {
        // Handlers run only in drains on this thread, so `handled` needs no lock.
        engine::MainThreadQueue::instance().drain();
        HttpClient::getInstance()->shutdown();
        std::this_thread::yield();
    }
    for (auto& sender : senders) sender.join();
    // Requests sent after the last shutdown are answered, the others were dropped: either
    // way each one is released exactly once and none is left behind.
    ASSERT_TRUE(httptest::drainUntil([&] { return requestsDestroyed == kThreads * kPerThread; }));
    // Only an upper bound holds: how many answers get through before a shutdown depends on timing.
    EXPECT_LE(handled, kThreads * kPerThread);
}

}  // namespace
