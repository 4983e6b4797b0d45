// Test support for the HTTP client tests: processes, certificates, the loopback server.
#include "tests/engine/http/LoopbackServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/scheduler/MainThreadQueue.h"
#include "engine/services/HttpClient.h"

// Starts helper programs as child processes and gives HTTP tests a real peer on the loopback
// address. Certificates and the server's port file live in a temporary directory, and their paths
// are handed to the children on the command line. A server is up only once its port is known and a
// probe connection succeeds; the object then owns the child until it is destroyed. Waiting for a
// response works by draining the main-thread queue from the calling thread, with the same time
// limit as the server start.
extern char** environ;

namespace httptest {

namespace {

// An upper bound, not a delay: both loops that use it leave as soon as their condition holds.
constexpr auto kHangGuard = std::chrono::seconds(20);

// Returns the child's pid, which the caller must reap with waitpid, or -1. The list needs at least
// the program name, since argv[0] is what gets looked up. The pointers borrow from args, which
// outlives the call.
pid_t spawn(const std::vector<std::string>& args, bool quiet) {
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (quiet) {
        // File actions apply in the child only, so the test's own output stays intact.
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    }
    pid_t pid = -1;
    // The call reports failure through its return value, not errno, so rc decides whether pid can
    // be used.
    int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

// The caller owns the returned descriptor and must close it; -1 means there is no connection and
// nothing to close.
int connectLoopback(int port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

TempDir::TempDir() {
    // mkdtemp overwrites the X characters in place, hence the writable string. On failure path_
    // stays empty, and the destructor then deletes nothing.
    std::string pattern = (std::filesystem::temp_directory_path() / "httptest-XXXXXX").string();
    if (mkdtemp(pattern.data())) path_ = pattern;
}

TempDir::~TempDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

int runQuietly(const std::vector<std::string>& args) {
    pid_t pid = spawn(args, true);
    if (pid < 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    // A program that exits with 3 gives 3; one ended by a signal has no exit status and gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Creates a self-signed CA, then a server key with a signing request, then signs that request with
// the CA. The steps depend on each other, so the first failure skips the rest; the paths in out
// are set even then.
bool makeTestCertificates(const TempDir& dir, TestCertificates& out) {
    out.caFile = dir.file("ca.crt");
    out.certFile = dir.file("server.crt");
    out.keyFile = dir.file("server.key");
    std::string caKey = dir.file("ca.key"), csr = dir.file("server.csr"),
                ext = dir.file("server.ext");
    {
        // The enclosing block closes the stream, so the text is on disk before openssl reads it.
        std::ofstream extensions(ext);
        extensions << "subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n"
                      "keyUsage=digitalSignature\nextendedKeyUsage=serverAuth\n";
    }
    return runQuietly({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt",
                       "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", caKey, "-out",
                       out.caFile, "-days", "2", "-subj", "/CN=Loopback Test CA", "-addext",
                       "basicConstraints=critical,CA:TRUE", "-addext",
                       "keyUsage=critical,keyCertSign,cRLSign"}) == 0 &&
           runQuietly({"openssl", "req", "-newkey", "ec", "-pkeyopt",
                       "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", out.keyFile, "-out",
                       csr, "-subj", "/CN=127.0.0.1"}) == 0 &&
           runQuietly({"openssl", "x509", "-req", "-in", csr, "-CA", out.caFile, "-CAkey", caKey,
                       "-set_serial", "1", "-days", "2", "-out", out.certFile, "-extfile",
                       ext}) == 0;
}

// Each round checks that the child still runs, then looks for the port, then tries to connect.
std::unique_ptr<LoopbackServer> LoopbackServer::start(const TempDir& dir, const std::string& name,
                                                      const TestCertificates* tls) {
    std::string portFile = dir.file(name + ".port");
    std::vector<std::string> args = {"python3", MORVANE_HTTP_FIXTURES "/server.py",
                                     "--port-file", portFile};
    if (tls) {
        args.insert(args.end(), {"--cert", tls->certFile, "--key", tls->keyFile});
    }
    // Ownership is taken before the spawn, so a later null return also kills and reaps the child
    // through the destructor.
    std::unique_ptr<LoopbackServer> server(new LoopbackServer());
    server->tls_ = tls != nullptr;
    server->pid_ = spawn(args, false);
    if (server->pid_ < 0) return nullptr;

    auto deadline = std::chrono::steady_clock::now() + kHangGuard;
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        // With WNOHANG the result is 0 while the child runs. A match means it has exited and been
        // reaped, so the pid is forgotten and the destructor cannot signal a process that reused
        // it.
        if (waitpid(server->pid_, &status, WNOHANG) == server->pid_) {
            server->pid_ = -1;
            return nullptr;
        }
        if (server->port_ == 0) {
            std::ifstream in(portFile);
            in >> server->port_;
            // The file may be absent or empty at first; 0 makes the next round read it again.
            if (!in) server->port_ = 0;
        }
        if (server->port_ != 0) {
            int fd = connectLoopback(server->port_);
            if (fd >= 0) {
                close(fd);
                return server;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return nullptr;
}

LoopbackServer::~LoopbackServer() {
    // The guard matters because kill with -1 would signal every process the user may signal.
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
}

std::string LoopbackServer::url(const std::string& path) const {
    return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + path;
}

// HTTP/1.0 lets the end of the connection mark the end of the reply. The status is not checked, so
// an error page's body is returned like any other.
std::string LoopbackServer::rawGet(const std::string& path) const {
    if (tls_) return "";
    int fd = connectLoopback(port_);
    if (fd < 0) return "";
    std::string request = "GET " + path + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n";
    if (write(fd, request.data(), request.size()) != static_cast<ssize_t>(request.size())) {
        close(fd);
        return "";
    }
    std::string reply;
    char buffer[4096];
    ssize_t got;
    while ((got = read(fd, buffer, sizeof buffer)) > 0) reply.append(buffer, static_cast<size_t>(got));
    close(fd);
    size_t split = reply.find("\r\n\r\n");
    // For "HTTP/1.0 200 OK\r\n\r\nhi" split is 15, so the body starts at 19 and the result is
    // "hi".
    return split == std::string::npos ? "" : reply.substr(split + 4);
}

// The queue is drained before each check, so work already queued counts even when the time limit
// has passed.
bool drainUntil(const std::function<bool()>& done) {
    auto deadline = std::chrono::steady_clock::now() + kHangGuard;
    for (;;) {
        engine::MainThreadQueue::instance().drain();
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

engine::RefPtr<engine::HttpResponse> sendAndWait(engine::HttpRequest* request) {
    engine::RefPtr<engine::HttpResponse> received;
    request->setResponseCallback([&received](engine::HttpClient*, engine::HttpResponse* response) {
        received = response;
    });
    engine::HttpClient::getInstance()->send(request);
    // The result can be ignored: after a timeout received is still null, which tells the caller
    // the same.
    drainUntil([&received] { return received != nullptr; });
    // The handler refers to this frame; it must not outlive it.
    request->setResponseCallback(nullptr);
    return received;
}

}  // namespace httptest
