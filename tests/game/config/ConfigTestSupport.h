// The configuration tests' world: package and writable folders, the settings file, the real
// HTTP client on a static file server on 127.0.0.1, a fake wall clock, and waiting for answers.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Clock.h"

namespace configtest {

class ConfigServer {
public:
    // Started once per process; null when python3 does not come up.
    static ConfigServer* shared();
    ~ConfigServer();

    // http://127.0.0.1:<port><path>
    std::string url(const std::string& path) const;
    // Serves `content` at `path` ("/cfg/..."), or stops serving it.
    void serve(const std::string& path, const std::string& content) const;
    void unserve(const std::string& path) const;
    // Forgets every served file and the request log.
    void clear() const;
    // How many GETs asked for `path` so far.
    int hits(const std::string& path) const;

private:
    ConfigServer() = default;
    std::string dir_;
    int pid_ = -1;
    int port_ = 0;
};

class ConfigTest : public ::testing::Test {
protected:
    static constexpr double kStartTime = 1700000000.0;

    void SetUp() override;
    void TearDown() override;

    ConfigServer& server() { return *server_; }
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
    ConfigServer* server_ = nullptr;
    std::string dir_;
    std::string packageDir_;
    std::string writableDir_;
    std::string packageRootBefore_;
    std::string writablePathBefore_;
};

}  // namespace configtest
