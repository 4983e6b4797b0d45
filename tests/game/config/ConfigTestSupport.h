// The configuration tests' world: package and writable folders, the settings file, the real
// HTTP client on the HTTPS test fixture on 127.0.0.1, a fake wall clock, and waiting for answers.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Clock.h"
#include "tests/fixtures/http/LoopbackServer.h"

namespace configtest {

// The HTTPS fixture serving the documents (with its test CA trusted by the client), and a
// plain HTTP one, started once per process; null when python3 or openssl do not come up.
httptest::LoopbackServer* secureServer();
httptest::LoopbackServer* plainServer();
// The test CA the secure server's certificate is signed by.
std::string testCaFile();

class ConfigTest : public ::testing::Test {
protected:
    static constexpr double kStartTime = 1700000000.0;

    void SetUp() override;
    void TearDown() override;

    httptest::LoopbackServer& server() { return *server_; }
    httptest::LoopbackServer& plainServer() { return *plain_; }
    // A file of the application package.
    void package(const std::string& name, const std::string& content) const;
    std::string writable(const std::string& name) const { return writableDir_ + "/" + name; }
    // Drains the main-thread queue until every configuration request and icon download has
    // been answered (20 s hang guard). False on the guard.
    bool waitForAnswers() const;
    // A text key as a fresh start of the app would read it from the flushed settings file.
    std::string storedText(const std::string& key) const;

    engine::FakeWallClock clock_{kStartTime};

private:
    httptest::LoopbackServer* server_ = nullptr;
    httptest::LoopbackServer* plain_ = nullptr;
    std::string dir_;
    std::string packageDir_;
    std::string writableDir_;
    std::string packageRootBefore_;
    std::string writablePathBefore_;
};

}  // namespace configtest
