// The remote configuration engine: the app configuration and the cross-promotion list in
// force, their caches, the throttled refresh over HTTP and the choice of the entry to promote.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "game/app/AppConfigData.h"
#include "game/app/CustomCBData.h"

namespace engine {
class HttpClient;
class HttpRequest;
class HttpResponse;
}  // namespace engine

// Threads: requests, responses, the refresh and the cache writes run on the main thread.
// The loaders, the choice and the marking may also run on the host's getter threads; the
// state they share is behind one mutex. The settings store is main-thread only, so its
// three cache texts are read into memory once on the main thread (setAppVersion or
// refreshConfig, at start-up) and kept in step by every cache write.
class AppConfigAux : public engine::Ref {
public:
    using VersionCallback = std::function<void(const std::string&)>;
    using AppConfigCallback = std::function<void(const AppConfigData&, const std::string&)>;
    using CustomCBCallback = std::function<void(const std::vector<CustomCBData>&, const std::string&)>;

    static constexpr int kRefreshThrottleSeconds = 90;
    static constexpr float kVersionRetryDelay = 45.0f;
    static constexpr int kMaxAttempts = 3;
    // A configuration document larger than this fails its transfer.
    static constexpr size_t kMaxDocumentBytes = size_t{256} * 1024;
    // Entries of a promotion list beyond this are ignored (each may download an icon).
    static constexpr size_t kMaxListEntries = 32;

    static constexpr const char* kAppConfigPackageFile = "Configs/JSON/appconfig.json";
    static constexpr const char* kCustomCBPackageFile = "Configs/JSON/ccbconfig.json";

    static AppConfigAux* getInstance();

    virtual std::string getAppVersion() const;
    virtual void setAppVersion(std::string version);
    virtual std::string getLocalAppConfigVersion() const;
    virtual void setLocalAppConfigVersion(const std::string& version);
    // Copies, so a host thread keeps a consistent record while the main thread replaces it.
    virtual AppConfigData getLocalAppConfigData() const;
    virtual void setLocalAppConfigData(const AppConfigData& data, const std::string& text);
    virtual std::vector<CustomCBData> getLocalCustomCBDatas() const;
    virtual void setLocalCustomCBDatas(const std::vector<CustomCBData>& list, const std::string& text);

    // At most one attempt sequence per 90 s; up to three attempts, a failed version check
    // retried 45 s later.
    void refreshConfig();
    void doRefreshConfig(float dt);

    void requestWebAppConfigVersion(VersionCallback callback);
    void requestWebAppConfig(AppConfigCallback callback);
    void requestWebCustomCBConfig(const std::string& ccbVersion, CustomCBCallback callback);
    void webAppConfigVersionCallback(engine::HttpClient* client, engine::HttpResponse* response);
    void webAppConfigCallback(engine::HttpClient* client, engine::HttpResponse* response);
    void webCustomCBConfigCallback(engine::HttpClient* client, engine::HttpResponse* response);

    // The body of a 200 answer, or empty (logged) for anything else.
    std::string getResponseResult(engine::HttpClient* client, engine::HttpResponse* response) const;
    bool parseAppConfig(const std::string& text, AppConfigData& data) const;
    bool parseCustomCBConfig(const std::string& text, std::vector<CustomCBData>& list) const;

    std::string getAppConfigVersionURL() const;
    std::string getAppConfigURL() const;
    std::string getCustomCBConfigURL(const std::string& ccbVersion) const;
    // The folders of the documents: the build's constants until set (QA and tests point them
    // at another server). Both must be https:// addresses; false (logged, nothing changed)
    // otherwise.
    bool setBaseURLs(std::string configBase, std::string promotionBase);

    void handleError(const std::string& error) const;

    // The entry to promote now, or emptyCustomCBData.
    CustomCBData getShowingCustomCBData();
    void setCurrentCustomCBShowed();
    // New ranks (a permutation of 0..n-1) for the list in force; clears the shown marks.
    void randomCustomCBWeight() const;

    // Main thread: requests sent whose answer has not been handled yet.
    size_t pendingRequestCount() const {
        return versionCallbacks.size() + appConfigCallbacks.size() + customCBCallbacks.size();
    }
    int getAttemptCount() const { return attemptCount; }
    int getLastRefreshTime() const { return lastRefreshTime; }
    // Back to the state of a fresh launch: nothing in force, nothing read, nothing pending.
    void resetForTesting();

protected:
    AppConfigAux();
    ~AppConfigAux() override;

private:
    void loadCachesFromSettings();
    void applyListOfVersion(const std::string& ccbVersion, const std::vector<CustomCBData>& list,
                            const std::string& text);
    void randomizeWeightsLocked() const;
    std::string packageText(const char* file) const;
    engine::HttpRequest* newRequest(const std::string& url,
                                    void (AppConfigAux::*handler)(engine::HttpClient*, engine::HttpResponse*));

    mutable std::mutex mutex_;  // guards the members up to customCBDatas and the mirrors

    std::string appVersion;
    mutable std::string localConfigVersion;
    mutable AppConfigData configData;
    mutable std::vector<CustomCBData> customCBDatas;
    std::map<engine::HttpRequest*, VersionCallback> versionCallbacks;
    std::map<engine::HttpRequest*, AppConfigCallback> appConfigCallbacks;
    std::map<engine::HttpRequest*, CustomCBCallback> customCBCallbacks;
    int lastRefreshTime = 0;
    int attemptCount = 0;

    std::string configBaseURL_;
    std::string promotionBaseURL_;
    // In-memory copies of the three cache keys of the settings store.
    bool cachesRead_ = false;
    std::string cachedVersionText_;
    std::string cachedAppConfigText_;
    std::string cachedCustomCBText_;
    mutable bool warnedUnreadableConfigCache_ = false;
    mutable bool warnedUnreadableListCache_ = false;
};
