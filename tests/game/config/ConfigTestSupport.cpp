// The configuration tests' servers, folders and waiting.
#include "tests/game/config/ConfigTestSupport.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "engine/platform/http/CurlHttpBackend.h"
#include "engine/scheduler/MainThreadQueue.h"
#include "engine/services/HttpClient.h"
#include "game/app/AppConfigAux.h"
#include "game/app/CustomCBData.h"
#include "game/app/CustomCBImageDownload.h"
#include "tests/game/support/GameTestEnvironment.h"

namespace configtest {

namespace fs = std::filesystem;

namespace {

// Well above the longest answer delay used in the tests, 1.5 s, so reaching it means that an
// answer is lost rather than slow.
constexpr auto kHangGuard = std::chrono::seconds(20);

// Creates the parent folders first, so a name may contain folders, such as Configs/Images/a.png.
// Binary mode keeps the bytes exact, and the temporary stream is closed at the end of the
// statement, so the file is complete on return.
void writeFile(const fs::path& path, const std::string& content) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

// Members are destroyed in reverse order, so both servers go before the folder they were started
// with. Keep dir first.
struct Servers {
    httptest::TempDir dir;
    httptest::TestCertificates certificates;
    std::unique_ptr<httptest::LoopbackServer> secure;
    std::unique_ptr<httptest::LoopbackServer> plain;
};

// Built on first use and kept for the whole process. If the certificates cannot be made, both
// pointers stay null and no later call tries again; SetUp then fails each test with a message.
Servers& servers() {
    static const std::unique_ptr<Servers> made = [] {
        auto s = std::make_unique<Servers>();
        if (httptest::makeTestCertificates(s->dir, s->certificates)) {
            s->secure = httptest::LoopbackServer::start(s->dir, "secure", &s->certificates, true);
            s->plain = httptest::LoopbackServer::start(s->dir, "plain", nullptr, true);
        }
        return s;
    }();
    return *made;
}

}  // namespace

// The pointers stay owned by Servers; callers only borrow them.
httptest::LoopbackServer* secureServer() { return servers().secure.get(); }
httptest::LoopbackServer* plainServer() { return servers().plain.get(); }
std::string testCaFile() { return servers().certificates.caFile; }

void ConfigTest::SetUp() {
    // Curl honours proxy settings from the environment, and a proxy could not reach this machine's
    // loopback address.
    setenv("NO_PROXY", "127.0.0.1,localhost", 1);
    server_ = secureServer();
    plain_ = configtest::plainServer();
    ASSERT_NE(server_, nullptr) << "the HTTPS test server did not start";
    ASSERT_NE(plain_, nullptr) << "the HTTP test server did not start";
    // The servers are shared by all tests of the process, so documents and hit counts of the
    // previous test have to go.
    server_->clear();
    plain_->clear();

    dir_ = gametest::makeTempDir("morvane-config");
    ASSERT_FALSE(dir_.empty());
    packageDir_ = dir_ + "/package";
    writableDir_ = dir_ + "/writable";
    fs::create_directories(packageDir_);
    fs::create_directories(writableDir_);
    // Remembered before useFolders replaces them, so that TearDown can put them back.
    packageRootBefore_ = engine::FileUtils::instance().getPackageRoot();
    writablePathBefore_ = engine::FileUtils::instance().getWritablePath();
    gametest::resetDirector();
    gametest::useFolders(packageDir_, writableDir_);
    gametest::resetGameState(writableDir_ + "/settings.txt");

    AppConfigAux::getInstance()->resetForTesting();
    CustomCBImageDownload::getInstance()->resetForTesting();
    CustomCBData::setInstalledChecker({});
    // Comes after the reset, the same order the tests use when they start over within one test.
    AppConfigAux::getInstance()->setBaseURLs(server_->url("/cfg"), server_->url("/ccb"));
    engine::CurlHttpBackend::Options options;
    // The server's certificate is signed by the test CA, which the client would not accept by
    // default.
    options.caFileForTests = testCaFile();
    engine::HttpClient::getInstance()->setBackend(std::make_unique<engine::CurlHttpBackend>(options));
}

void ConfigTest::TearDown() {
    // The client is shut down before the singletons are reset and the folder is deleted, so that
    // no answer arrives for state that is gone.
    engine::HttpClient::getInstance()->shutdown();
    engine::HttpClient::getInstance()->setBackend(nullptr);
    gametest::resetDirector();
    AppConfigAux::getInstance()->resetForTesting();
    CustomCBImageDownload::getInstance()->resetForTesting();
    CustomCBData::setInstalledChecker({});
    engine::FileUtils::instance().setPackageRoot(packageRootBefore_);
    engine::FileUtils::instance().setWritablePath(writablePathBefore_);
    engine::AutoreleasePool::instance().drain();
    // Empty when SetUp failed before making the folder; GoogleTest runs TearDown in that case too.
    if (!dir_.empty()) gametest::removeTempDir(dir_);
}

void ConfigTest::package(const std::string& name, const std::string& content) const {
    writeFile(packageDir_ + "/" + name, content);
}

// Draining comes before the check because the queued work delivers answers and may start further
// requests, which then count as pending. The deadline is tested last, so an answer arriving in the
// final pass still succeeds. It uses the steady clock, which the fake wall clock does not affect.
bool ConfigTest::waitForAnswers() const {
    const auto deadline = std::chrono::steady_clock::now() + kHangGuard;
    for (;;) {
        engine::MainThreadQueue::instance().drain();
        if (AppConfigAux::getInstance()->pendingRequestCount() == 0 &&
            CustomCBImageDownload::getInstance()->inFlightCount() == 0)
            return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// Opens a new store on the file for each call, so a value that was set but not flushed is not
// seen.
std::string ConfigTest::storedText(const std::string& key) const {
    return engine::SettingsStore(writableDir_ + "/settings.txt").getStringForKey(key);
}

}  // namespace configtest
