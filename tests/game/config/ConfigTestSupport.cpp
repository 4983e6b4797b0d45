// The configuration tests' server process, folders and waiting.
#include "tests/game/config/ConfigTestSupport.h"

#include <arpa/inet.h>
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
#include <vector>

#include "engine/platform/http/CurlHttpBackend.h"
#include "engine/scheduler/MainThreadQueue.h"
#include "engine/services/HttpClient.h"
#include "game/app/AppConfigAux.h"
#include "game/app/CustomCBData.h"
#include "game/app/CustomCBImageDownload.h"
#include "tests/game/support/GameTestEnvironment.h"

extern char** environ;

namespace configtest {

namespace fs = std::filesystem;

namespace {

constexpr auto kHangGuard = std::chrono::seconds(20);

bool accepts(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return ok;
}

void writeFile(const fs::path& path, const std::string& content) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

}  // namespace

ConfigServer* ConfigServer::shared() {
    static std::unique_ptr<ConfigServer> server = []() -> std::unique_ptr<ConfigServer> {
        std::unique_ptr<ConfigServer> made(new ConfigServer());
        made->dir_ = gametest::makeTempDir("morvane-config-server");
        if (made->dir_.empty()) return nullptr;
        fs::create_directories(made->dir_ + "/root");
        const std::string portFile = made->dir_ + "/port";
        std::vector<std::string> args = {"python3", MORVANE_CONFIG_SERVER, "--port-file", portFile,
                                         "--root", made->dir_ + "/root", "--log", made->dir_ + "/requests.log"};
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        pid_t pid = -1;
        if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return nullptr;
        made->pid_ = pid;
        const auto deadline = std::chrono::steady_clock::now() + kHangGuard;
        while (std::chrono::steady_clock::now() < deadline) {
            std::ifstream in(portFile);
            if (in >> made->port_ && accepts(made->port_)) return made;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return nullptr;
    }();
    return server.get();
}

ConfigServer::~ConfigServer() {
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
    if (!dir_.empty()) gametest::removeTempDir(dir_);
}

std::string ConfigServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void ConfigServer::serve(const std::string& path, const std::string& content) const {
    writeFile(dir_ + "/root" + path, content);
}

void ConfigServer::unserve(const std::string& path) const {
    std::error_code ignored;
    fs::remove(dir_ + "/root" + path, ignored);
}

void ConfigServer::clear() const {
    std::error_code ignored;
    fs::remove_all(dir_ + "/root", ignored);
    fs::create_directories(dir_ + "/root");
    fs::remove(dir_ + "/requests.log", ignored);
}

int ConfigServer::hits(const std::string& path) const {
    std::ifstream log(dir_ + "/requests.log");
    int count = 0;
    for (std::string line; std::getline(log, line);) count += line == path;
    return count;
}

void ConfigTest::SetUp() {
    setenv("NO_PROXY", "127.0.0.1,localhost", 1);
    server_ = ConfigServer::shared();
    ASSERT_NE(server_, nullptr) << "the static file server did not start";
    server_->clear();

    dir_ = gametest::makeTempDir("morvane-config");
    ASSERT_FALSE(dir_.empty());
    packageDir_ = dir_ + "/package";
    writableDir_ = dir_ + "/writable";
    fs::create_directories(packageDir_);
    fs::create_directories(writableDir_);
    packageRootBefore_ = engine::FileUtils::instance().getPackageRoot();
    writablePathBefore_ = engine::FileUtils::instance().getWritablePath();
    gametest::resetDirector();
    gametest::useFolders(packageDir_, writableDir_);
    gametest::resetGameState(writableDir_ + "/settings.txt");

    AppConfigAux::getInstance()->resetForTesting();
    CustomCBImageDownload::getInstance()->resetForTesting();
    CustomCBData::setInstalledChecker({});
    AppConfigAux::getInstance()->setBaseURLs(server_->url("/cfg"), server_->url("/ccb"));
    engine::HttpClient::getInstance()->setBackend(std::make_unique<engine::CurlHttpBackend>());
}

void ConfigTest::TearDown() {
    engine::HttpClient::getInstance()->shutdown();
    engine::HttpClient::getInstance()->setBackend(nullptr);
    gametest::resetDirector();
    AppConfigAux::getInstance()->resetForTesting();
    CustomCBImageDownload::getInstance()->resetForTesting();
    CustomCBData::setInstalledChecker({});
    engine::FileUtils::instance().setPackageRoot(packageRootBefore_);
    engine::FileUtils::instance().setWritablePath(writablePathBefore_);
    engine::AutoreleasePool::instance().drain();
    if (!dir_.empty()) gametest::removeTempDir(dir_);
}

void ConfigTest::package(const std::string& name, const std::string& content) const {
    writeFile(packageDir_ + "/" + name, content);
}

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

std::string ConfigTest::storedText(const std::string& key) const {
    return engine::SettingsStore(writableDir_ + "/settings.txt").getStringForKey(key);
}

}  // namespace configtest
