// HttpClient with the libcurl backend against real HTTP and HTTPS servers on 127.0.0.1.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>

#include "engine/core/Log.h"
#include "engine/platform/http/CurlHttpBackend.h"
#include "engine/scheduler/MainThreadQueue.h"
#include "engine/services/HttpClient.h"
#include "tests/fixtures/http/LoopbackServer.h"

using engine::CurlHttpBackend;
using engine::HttpClient;
using engine::HttpMethod;
using engine::HttpRequest;
using engine::HttpResponse;
using engine::RefPtr;

namespace {

// Sends real requests through HttpClient and its curl backend to a plain and a TLS server on
// loopback, then checks status, body, error text and object lifetimes. The servers live for the
// whole suite, while each test gets a fresh backend. A transfer's answer is queued on
// MainThreadQueue, and the request's handler runs only when a test drains that queue. Bodies are
// compared as strings built from the full byte range, so NUL bytes count.
std::string bodyOf(const HttpResponse* response) {
    return std::string(response->getResponseData().begin(), response->getResponseData().end());
}

// Only the URL is set; method, body cap, timeout and callback keep their defaults until a test
// overrides them.
RefPtr<HttpRequest> makeGet(const std::string& url) {
    RefPtr<HttpRequest> request(HttpRequest::create());
    request->setUrl(url);
    return request;
}

class HttpClientTest : public ::testing::Test {
protected:
    // Runs once for the suite. The certificates must exist before the secure server starts, since
    // it is given them. The statics own what release() hands over, until TearDownTestSuite deletes
    // it.
    static void SetUpTestSuite() {
        // libcurl obeys proxy variables from the environment; without this exemption a machine
        // with a proxy set would send the loopback requests there. The name localhost is needed
        // for the certificate test.
        setenv("NO_PROXY", "127.0.0.1,localhost", 1);
        dir_ = new httptest::TempDir();
        certificates_ = new httptest::TestCertificates();
        ASSERT_TRUE(httptest::makeTestCertificates(*dir_, *certificates_));
        plain_ = httptest::LoopbackServer::start(*dir_, "plain").release();
        secure_ = httptest::LoopbackServer::start(*dir_, "secure", certificates_).release();
        ASSERT_NE(plain_, nullptr);
        ASSERT_NE(secure_, nullptr);
    }
    static void TearDownTestSuite() {
        // Transfers must have ended before the servers they talk to are deleted. The directory
        // goes last because the servers and certificates were made with it.
        HttpClient::getInstance()->shutdown();
        delete plain_;
        delete secure_;
        delete certificates_;
        delete dir_;
    }
    void SetUp() override { useBackend(true); }
    // The order matters: shutdown ends the transfers, then the backend can go, and then clearing
    // the queue discards answers whose handlers may refer to locals of the finished test. The
    // autorelease pool is drained last, once the client is done with its objects.
    void TearDown() override {
        HttpClient::getInstance()->shutdown();
        HttpClient::getInstance()->setBackend(nullptr);
        engine::MainThreadQueue::instance().clear();
        engine::AutoreleasePool::instance().drain();
    }
    // With false the CA option stays unset, so the secure server's certificate is signed by an
    // authority the backend does not know.
    static void useBackend(bool trustTestCa) {
        CurlHttpBackend::Options options;
        if (trustTestCa) options.caFileForTests = certificates_->caFile;
        HttpClient::getInstance()->setBackend(std::make_unique<CurlHttpBackend>(options));
    }

    static httptest::TempDir* dir_;
    static httptest::TestCertificates* certificates_;
    static httptest::LoopbackServer* plain_;
    static httptest::LoopbackServer* secure_;
};

httptest::TempDir* HttpClientTest::dir_ = nullptr;
httptest::TestCertificates* HttpClientTest::certificates_ = nullptr;
httptest::LoopbackServer* HttpClientTest::plain_ = nullptr;
httptest::LoopbackServer* HttpClientTest::secure_ = nullptr;

// The length is given because a plain literal would end at the first NUL, after 4 characters: 4 +
// 1 + 6 + 2 + 4 = 17.
const std::string kNulBody("head\0middle\0\0tail", 17);

TEST_F(HttpClientTest, GetDeliversTheWholeBodyIncludingNulBytes) {
    for (auto* server : {plain_, secure_}) {
        RefPtr<HttpRequest> request = makeGet(server->url("/nul"));
        request->setTag("icons");
        RefPtr<HttpResponse> response = httptest::sendAndWait(request);
        ASSERT_NE(response, nullptr) << server->url("/nul");
        EXPECT_TRUE(response->isSucceed()) << response->getErrorBuffer();
        EXPECT_EQ(response->getResponseCode(), 200);
        EXPECT_EQ(bodyOf(response), kNulBody);
        EXPECT_EQ(response->getErrorBuffer(), "");
        // The response leads back to the very request that was sent, which is how a handler can
        // read its tag.
        EXPECT_EQ(response->getHttpRequest(), request.get());
        EXPECT_EQ(response->getHttpRequest()->getTag(), "icons");
    }
}

TEST_F(HttpClientTest, HandlerRunsOnTheDrainingThreadOnlyWhenTheQueueIsDrained) {
    RefPtr<HttpRequest> request = makeGet(plain_->url("/nul"));
    int calls = 0;
    std::thread::id calledOn;
    request->setResponseCallback([&](HttpClient* client, HttpResponse* response) {
        ++calls;
        calledOn = std::this_thread::get_id();
        EXPECT_EQ(client, HttpClient::getInstance());
        EXPECT_TRUE(response->isSucceed());
    });
    HttpClient::getInstance()->send(request);

    // Wait for the answer to be queued for the main thread without running it.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Polls without draining, because a drain would run the handler too early. The deadline turns
    // a lost answer into a failed assertion instead of a hang.
    while (engine::MainThreadQueue::instance().pendingCount() == 0 &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_EQ(engine::MainThreadQueue::instance().pendingCount(), 1u);
    // The answer has arrived but the handler has not run, so it was not called from the thread
    // that did the transfer.
    EXPECT_EQ(calls, 0);

    engine::MainThreadQueue::instance().drain();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(calledOn, std::this_thread::get_id());
    // A second drain must find nothing: an answer is delivered once.
    engine::MainThreadQueue::instance().drain();
    EXPECT_EQ(calls, 1);
}

TEST_F(HttpClientTest, ClientHoldsTheRequestAndTheSelectorTargetWhileInFlight) {
    // Static because a local class cannot use its function's automatic variables; the assignment
    // below resets it if the test is run repeatedly in one process.
    static int destroyed;
    destroyed = 0;
    struct Listener : engine::Ref {
        ~Listener() override { ++destroyed; }
        void onResponse(HttpClient*, HttpResponse* response) {
            calls++;
            lastCode = response->getResponseCode();
            lastRequest = response->getHttpRequest();
        }
        int calls = 0;
        long lastCode = 0;
        HttpRequest* lastRequest = nullptr;
    };
    struct Request : HttpRequest {
        ~Request() override { ++destroyed; }
    };
    // The listener's count goes 1 on creation, 2 with the test's retain, 3 when the request takes
    // it as target and 2 after the release below. Destroying the request leaves 1, the test's own.
    auto* listener = new Listener();
    listener->retain();  // the test's own look at it after the client is done
    auto* request = new Request();
    request->setUrl(plain_->url("/nul"));
    request->setResponseCallback(listener, &Listener::onResponse);
    listener->release();  // only the request holds the listener now
    HttpClient::getInstance()->send(request);
    // Kept only to compare addresses; after delivery the request is gone and this pointer must not
    // be dereferenced.
    HttpRequest* key = request;
    request->release();  // only the client holds the request now
    EXPECT_EQ(destroyed, 0);

    ASSERT_TRUE(httptest::drainUntil([&] { return listener->calls == 1; }));
    EXPECT_EQ(listener->lastCode, 200);
    EXPECT_EQ(listener->lastRequest, key);
    // Delivery dropped the client's hold: the request went, and with it its hold on the target.
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(listener->referenceCount(), 1u);
    listener->release();
    EXPECT_EQ(destroyed, 2);
}

TEST_F(HttpClientTest, PostSendsHeadersAndBody) {
    RefPtr<HttpRequest> request = makeGet(plain_->url("/echo"));
    request->setRequestType(HttpMethod::Post);
    request->setHeaders({"X-Test: hello there", "Content-Type: application/octet-stream"});
    // Seven bytes with a NUL inside, so a body measured as a C string would be cut to one byte.
    // The `=` and `&` must come back unchanged.
    const std::string payload("a\0b=c&d", 7);
    request->setRequestData(payload.data(), payload.size());
    RefPtr<HttpResponse> response = httptest::sendAndWait(request);
    ASSERT_NE(response, nullptr);
    EXPECT_TRUE(response->isSucceed()) << response->getErrorBuffer();
    // The echo starts with the X-Test value it received and a newline, so one comparison covers
    // both header and body.
    EXPECT_EQ(bodyOf(response), "X-Test=hello there\n" + payload);
}

// The code and body are those of the final target, not of the redirect answer.
TEST_F(HttpClientTest, RedirectWithinHttpIsFollowed) {
    RefPtr<HttpRequest> request = makeGet(plain_->url("/redirect?to=" + plain_->url("/nul")));
    RefPtr<HttpResponse> response = httptest::sendAndWait(request);
    ASSERT_NE(response, nullptr);
    EXPECT_TRUE(response->isSucceed()) << response->getErrorBuffer();
    EXPECT_EQ(response->getResponseCode(), 200);
    EXPECT_EQ(bodyOf(response), kNulBody);
}

// The cap is inclusive: 70000 bytes under a cap of 70000 pass, and the over-cap rows of the
// failure table cover the other side.
TEST_F(HttpClientTest, BodyExactlyAtTheCapIsAccepted) {
    RefPtr<HttpRequest> request = makeGet(plain_->url("/stream?n=70000"));
    request->setMaxBodySize(70000);
    RefPtr<HttpResponse> response = httptest::sendAndWait(request);
    ASSERT_NE(response, nullptr);
    EXPECT_TRUE(response->isSucceed()) << response->getErrorBuffer();
    EXPECT_EQ(response->getResponseData().size(), 70000u);
}

// One request that must fail. When both `path` and `url` are empty, the empty URL itself is sent.
struct FailureCase {
    const char* name;
    std::string path;           // on the plain server unless `url` is set
    std::string url;
    size_t maxBody = 0;         // 0: default
    long totalTimeoutMs = 0;    // 0: default
    // The last HTTP status received before the failure, or 0 if none came. A refused redirect
    // therefore keeps its 302 and a body cut off midway its 200.
    long expectedStatus;
    // Matched as a substring. The colon in "curl 1:" keeps it from also matching codes such as
    // "curl 18".
    std::string errorFragment;
    std::string expectedBody;   // only checked for answers that carry one
};

// Success needs more than a good status: three rows receive a 200 and still fail, because the body
// was too large or incomplete.
TEST_F(HttpClientTest, FailuresAreReportedWithAReadableError) {
    const FailureCase cases[] = {
        {"not found", "/missing", "", 0, 0, 404, "HTTP status 404", "no such thing"},
        {"slow server", "/slow", "", 0, 300, 0, "timed out", ""},
        {"declared body over cap", "/big?n=5000", "", 1000, 0, 200, "exceeds the limit of 1000 bytes", ""},
        {"streamed body over cap", "/stream?n=300000", "", 1000, 0, 200, "exceeds the limit of 1000 bytes", ""},
        {"dropped before answering", "/drop-headers", "", 0, 0, 0, "curl 52", ""},
        {"dropped mid-body", "/drop-body", "", 0, 0, 200, "curl 18", ""},
        {"redirect to ftp", "/redirect?to=ftp://127.0.0.1/secret", "", 0, 0, 302, "curl 1:", ""},
        {"redirect to file", "/redirect?to=file:///etc/hostname", "", 0, 0, 302, "curl 1:", ""},
        {"file url", "", "file:///etc/hostname", 0, 0, 0, "curl 1:", ""},
        {"empty url", "", "", 0, 0, 0, "empty URL", ""},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        RefPtr<HttpRequest> request(HttpRequest::create());
        // "/missing" becomes a URL on the plain server, a set `url` is used as it is, and with
        // both empty the expression yields "".
        request->setUrl(c.url.empty() && !c.path.empty() ? plain_->url(c.path) : c.url);
        if (c.maxBody) request->setMaxBodySize(c.maxBody);
        if (c.totalTimeoutMs) request->setTotalTimeout(std::chrono::milliseconds(c.totalTimeoutMs));
        // Created anew for each row, so a log line from an earlier failure cannot satisfy this
        // row's check.
        engine::LogCapture log;
        RefPtr<HttpResponse> response = httptest::sendAndWait(request);
        ASSERT_NE(response, nullptr);
        EXPECT_FALSE(response->isSucceed());
        EXPECT_EQ(response->getResponseCode(), c.expectedStatus);
        EXPECT_NE(response->getErrorBuffer().find(c.errorFragment), std::string::npos)
            << response->getErrorBuffer();
        // The client keeps the text of the latest failure as well as the response.
        EXPECT_EQ(HttpClient::getInstance()->getErrorBuffer(), response->getErrorBuffer());
        EXPECT_TRUE(log.contains("failed")) << "one log line per failed request";
        if (!c.expectedBody.empty()) {
            EXPECT_EQ(bodyOf(response), c.expectedBody);
        }
        // A body over the cap is dropped entirely; the bytes that would have fitted are not
        // delivered.
        if (c.maxBody) {
            EXPECT_TRUE(response->getResponseData().empty());
        }
    }
}

TEST_F(HttpClientTest, HttpsTrustsOnlyTheConfiguredCaAndTheCertifiedHost) {
    struct Case {  // NOLINT(clang-analyzer-optin.performance.Padding): fields in the order the table reads
        const char* name;
        bool trustTestCa;
        std::string url;
        bool succeeds;
        // Rows that leave this out expect the certificate check to fail; rows that succeed ignore
        // it.
        const char* curlCode = "curl 60";  // the failure expected
    };
    // Needed to reach the same secure server under the name localhost, which its certificate does
    // not cover.
    const std::string port = std::to_string(secure_->port());
    const Case cases[] = {
        {"test CA trusted", true, secure_->url("/nul"), true},
        {"test CA unknown", false, secure_->url("/nul"), false},
        {"host not in the certificate", true, "https://localhost:" + port + "/nul", false},
        {"redirect from http to https", true, plain_->url("/redirect?to=" + secure_->url("/nul")), true},
        {"redirect from https to https", true, secure_->url("/redirect?to=" + secure_->url("/nul")), true},
        // A secure answer may not hand the request over to plain HTTP.
        {"redirect from https to http", true, secure_->url("/redirect?to=" + plain_->url("/nul")), false,
         "curl 1:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The trusted CA is an option given when the backend is built, so each row installs a new
        // backend.
        useBackend(c.trustTestCa);
        RefPtr<HttpResponse> response = httptest::sendAndWait(makeGet(c.url));
        ASSERT_NE(response, nullptr);
        EXPECT_EQ(response->isSucceed(), c.succeeds) << response->getErrorBuffer();
        if (c.succeeds) {
            EXPECT_EQ(bodyOf(response), kNulBody);
        } else {
            EXPECT_NE(response->getErrorBuffer().find(c.curlCode), std::string::npos)
                << response->getErrorBuffer();
            // When the certificate is refused no HTTP answer is ever read, so the code stays 0.
            // The downgrade row has already received a redirect, so its code is not checked here.
            if (std::string(c.curlCode) == "curl 60") {
                EXPECT_EQ(response->getResponseCode(), 0);
            }
        }
    }
}

// Even a failure known at once goes through the queue: the handler has not run when send returns,
// so callers never see it re-entered from their own call.
TEST_F(HttpClientTest, WithoutABackendTheRequestFailsThroughTheQueue) {
    HttpClient::getInstance()->setBackend(nullptr);
    EXPECT_FALSE(HttpClient::getInstance()->hasBackend());
    RefPtr<HttpRequest> request = makeGet(plain_->url("/nul"));
    bool called = false;
    // `request` is captured by reference; a RefPtr copy stored in the request's own callback would
    // make the request hold itself.
    request->setResponseCallback([&](HttpClient*, HttpResponse* response) {
        called = true;
        EXPECT_FALSE(response->isSucceed());
        EXPECT_EQ(response->getErrorBuffer(), "no HTTP backend");
        EXPECT_EQ(response->getHttpRequest(), request.get());
    });
    HttpClient::getInstance()->send(request);
    EXPECT_FALSE(called);
    engine::MainThreadQueue::instance().drain();
    EXPECT_TRUE(called);
}

}  // namespace
