// Test support: a temporary directory, a test CA with a server certificate made by openssl,
// and the fixture HTTP(S) server run as a child process on 127.0.0.1.
#pragma once

#include <sys/types.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/services/HttpRequest.h"
#include "engine/services/HttpResponse.h"

namespace httptest {

class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Runs a program found on PATH with its output discarded; returns its exit status or -1.
int runQuietly(const std::vector<std::string>& args);

struct TestCertificates {
    std::string caFile;
    std::string certFile;
    std::string keyFile;
};
// A CA and a server certificate for IP 127.0.0.1 only, signed by that CA.
bool makeTestCertificates(const TempDir& dir, TestCertificates& out);

class LoopbackServer {
public:
    // Starts server.py (with TLS when certificates are given) and waits until it accepts
    // connections. Null when it does not come up.
    static std::unique_ptr<LoopbackServer> start(const TempDir& dir, const std::string& name,
                                                 const TestCertificates* tls = nullptr);
    ~LoopbackServer();

    int port() const { return port_; }
    std::string url(const std::string& path) const;
    // A plain GET over a raw socket (not through the client under test); body or empty.
    std::string rawGet(const std::string& path) const;

private:
    LoopbackServer() = default;
    pid_t pid_ = -1;
    int port_ = 0;
    bool tls_ = false;
};

// Sets the handler, sends through the shared client and drains the main-thread queue from
// this thread until the answer arrives (20 s hang guard). Null when nothing arrived.
engine::RefPtr<engine::HttpResponse> sendAndWait(engine::HttpRequest* request);

// Drains the main-thread queue until `done` holds or the hang guard passes.
bool drainUntil(const std::function<bool()>& done);

}  // namespace httptest
