// The remote configuration engine: addresses, document parsing, caches, the throttled
// refresh and the cross-promotion ranks and choice.
#include "game/app/AppConfigAux.h"

#include <cmath>
#include <set>

#include "engine/core/Clock.h"
#include "engine/core/Format.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/scheduler/Scheduler.h"
#include "engine/services/FileUtils.h"
#include "engine/services/HttpClient.h"
#include "game/app/ConfigDocuments.h"
#include "game/app/CustomCBImageDownload.h"
#include "game/app/GameSettingsKeys.h"

namespace {

// The static file host of the game's configuration, over HTTPS for both kinds of document:
// over plain HTTP anyone on the way could hand the game a configuration of their own.
constexpr const char* kConfigBaseURL = "https://static.plexa2d.com/morvane/configs";
constexpr const char* kPromotionBaseURL = "https://static.plexa2d.com/morvane/promotion";
// The platform's folder in all three document addresses.
constexpr const char* kPlatformWord = "android";

int nowWholeSeconds() { return static_cast<int>(std::floor(engine::wallClockSeconds())); }

// The value lrand48() gives right after srand48(seed), computed without touching the
// process-wide generator, which the main thread's draws use at the same time.
long firstDrawAfterSeeding(long seed) {
    // The generator's state is 48 bits wide, so each step is cut back to that width.
    const uint64_t mask = (uint64_t{1} << 48) - 1;
    // Seeding puts the seed's low 32 bits above the fixed low half 0x330E; higher bits of a wider
    // long are dropped.
    const uint64_t state = ((static_cast<uint64_t>(static_cast<uint32_t>(seed)) << 16) | 0x330E) & mask;
    // The product may overflow 64 bits, but unsigned arithmetic wraps and the low 48 bits kept
    // here still come out right.
    const uint64_t next = (state * 0x5DEECE66Dull + 0xB) & mask;
    // The draw is the top 31 of the 48 bits, so it is never negative and the remainder taken from
    // it is a valid index. Seed 0 gives 366850414.
    return static_cast<long>(next >> 17);
}

// A document usable at all: parses, and its root is not null.
bool parseDocument(const std::string& text, engine::Json& root) {
    return !text.empty() && engine::Json::parse(text, root) && !root.isNull();
}

// Removes the callback that belongs to a request and hands it over. The pointer serves as a key
// and is not dereferenced; for an unknown or null request the result is an empty function, which
// callers test before calling.
template <class Callback>
Callback takeCallback(std::map<engine::HttpRequest*, Callback>& callbacks, engine::HttpRequest* request) {
    Callback found;
    auto it = callbacks.find(request);
    if (it != callbacks.end()) {
        found = std::move(it->second);
        callbacks.erase(it);
    }
    return found;
}

}  // namespace

// Created on first use, with the thread-safe initialization of a local static, and never
// destroyed, so threads still running at exit do not meet a dead object.
AppConfigAux* AppConfigAux::getInstance() {
    static AppConfigAux* instance = new AppConfigAux();
    return instance;
}

AppConfigAux::AppConfigAux() : configBaseURL_(kConfigBaseURL), promotionBaseURL_(kPromotionBaseURL) {}
AppConfigAux::~AppConfigAux() = default;

// --- versions and addresses -------------------------------------------------------------

std::string AppConfigAux::getAppVersion() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return appVersion;
}

void AppConfigAux::setAppVersion(std::string version) {
    // Comes before the lock because it takes mutex_ itself, and a std::mutex must not be locked
    // twice by one thread.
    loadCachesFromSettings();
    std::lock_guard<std::mutex> lock(mutex_);
    appVersion = std::move(version);
}

// For version 1.2 the path under the base is android/config/1.2.ver.json; the document itself sits
// beside it as 1.2.json. The lock keeps base and version from changing while the address is put
// together.
std::string AppConfigAux::getAppConfigVersionURL() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return engine::format("%s/%s/config/%s.ver.json", configBaseURL_.c_str(), kPlatformWord, appVersion.c_str());
}

std::string AppConfigAux::getAppConfigURL() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return engine::format("%s/%s/config/%s.json", configBaseURL_.c_str(), kPlatformWord, appVersion.c_str());
}

// The list is addressed by its own version, taken from the app configuration, not by the app
// version.
std::string AppConfigAux::getCustomCBConfigURL(const std::string& ccbVersion) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return engine::format("%s/%s/%s.json", promotionBaseURL_.c_str(), kPlatformWord, ccbVersion.c_str());
}

bool AppConfigAux::setBaseURLs(std::string configBase, std::string promotionBase) {
    // Both bases are checked before either is stored, so a refused call changes nothing. The
    // prefix is 8 characters long, and a base of that size or less has no host.
    for (const std::string* base : {&configBase, &promotionBase}) {
        if (base->rfind("https://", 0) != 0 || base->size() <= 8) {
            engine::logWarning("AppConfigAux: base address \"%s\" is not https://; the bases stay as they are",
                               base->c_str());
            return false;
        }
    }
    std::lock_guard<std::mutex> lock(mutex_);
    configBaseURL_ = std::move(configBase);
    promotionBaseURL_ = std::move(promotionBase);
    return true;
}

void AppConfigAux::handleError(const std::string&) const {}

// --- caches -----------------------------------------------------------------------------

void AppConfigAux::loadCachesFromSettings() {
    std::lock_guard<std::mutex> lock(mutex_);
    // The settings are read once. The getters below look only at these text copies, so they see
    // the stored documents once this has run; later changes go through the setters, which update
    // the copy and the setting together.
    if (cachesRead_) return;
    cachesRead_ = true;
    cachedVersionText_ = readSetting(GameKeys::kAppConfigVersionCache);
    cachedAppConfigText_ = readSetting(GameKeys::kAppConfigCache);
    cachedCustomCBText_ = readSetting(GameKeys::kCustomCBCache);
}

std::string AppConfigAux::packageText(const char* file) const {
    // Checked first so a game shipped without the file does not log on every query.
    if (engine::FileUtils::instance().fullPathForFilename(file).empty()) return std::string();
    return engine::FileUtils::instance().getStringFromFile(file);
}

std::string AppConfigAux::getLocalAppConfigVersion() const {
    std::lock_guard<std::mutex> lock(mutex_);
    // With nothing cached the result stays empty, so a non-empty version from the server differs
    // from it and leads to a download.
    if (localConfigVersion.empty()) localConfigVersion = cachedVersionText_;
    return localConfigVersion;
}

void AppConfigAux::setLocalAppConfigVersion(const std::string& version) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        localConfigVersion = version;
        cachedVersionText_ = version;
    }
    // Written after the lock is released, so readers on other threads do not wait for the settings
    // store.
    writeSetting(GameKeys::kAppConfigVersionCache, version);
}

// Loads the record on demand: first the cached text, then the packaged file if there is no cached
// text or it does not parse. While the record is not valid each call tries again. The caller gets
// a copy, made under the lock, that a later refresh cannot change.
AppConfigData AppConfigAux::getLocalAppConfigData() const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!configData.valid) {
        const bool fromCache = !cachedAppConfigText_.empty();
        const std::string text = fromCache ? cachedAppConfigText_ : packageText(kAppConfigPackageFile);
        if (text.empty()) {
            handleError("getLocalAppConfigDataError");
        } else if (!parseAppConfig(text, configData) && fromCache) {
            // A bad cache would be met again on each call that finds the record still not valid,
            // so the warning is given once.
            if (!warnedUnreadableConfigCache_)
                engine::logWarning("AppConfigAux: cached app configuration is unreadable; using the packaged one");
            warnedUnreadableConfigCache_ = true;
            parseAppConfig(packageText(kAppConfigPackageFile), configData);
        }
    }
    return configData;
}

// Takes the parsed record together with the text it came from. The record serves this run, and the
// text goes to the settings to be parsed again in a later one, so the two must describe the same
// document.
void AppConfigAux::setLocalAppConfigData(const AppConfigData& data, const std::string& text) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        configData = data;
        cachedAppConfigText_ = text;
    }
    writeSetting(GameKeys::kAppConfigCache, text);
}

std::vector<CustomCBData> AppConfigAux::getLocalCustomCBDatas() const {
    std::lock_guard<std::mutex> lock(mutex_);
    // An empty list counts as not loaded, so it is looked up again on each call, from the cache
    // first and then from the package.
    if (customCBDatas.empty()) {
        const bool fromCache = !cachedCustomCBText_.empty();
        const std::string text = fromCache ? cachedCustomCBText_ : packageText(kCustomCBPackageFile);
        if (text.empty()) {
            handleError("getLocalCustomCBDatasError");
        } else if (!parseCustomCBConfig(text, customCBDatas) && fromCache) {
            if (!warnedUnreadableListCache_)
                engine::logWarning("AppConfigAux: cached promotion list is unreadable; using the packaged one");
            warnedUnreadableListCache_ = true;
            parseCustomCBConfig(packageText(kCustomCBPackageFile), customCBDatas);
        }
        // The ranks are not taken from the document, so a freshly loaded list needs them drawn
        // before anyone chooses from it.
        randomizeWeightsLocked();
    }
    return customCBDatas;
}

void AppConfigAux::setLocalCustomCBDatas(const std::vector<CustomCBData>& list, const std::string& text) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        customCBDatas = list;
        // The new list gets its ranks under the same lock that stored it, so no reader sees it
        // unranked.
        randomizeWeightsLocked();
        cachedCustomCBText_ = text;
    }
    writeSetting(GameKeys::kCustomCBCache, text);
    // Icons of earlier lists would otherwise stay on the device for good.
    std::set<std::string> named;
    // Gathers the names before the removal, which works on the icon files and needs no lock.
    for (const CustomCBData& entry : list) named.insert(CustomCBImageDownload::getImageNameOfUrl(entry.imageURL));
    CustomCBImageDownload::removeIconsOtherThan(named);
}

// --- parsing ----------------------------------------------------------------------------

std::string AppConfigAux::getResponseResult(engine::HttpClient* client, engine::HttpResponse* response) const {
    // An empty string is the one sign of failure for the three handlers: no response, a failed
    // transfer or a status other than 200. A 200 answer with an empty body looks the same to them.
    if (!response) return std::string();
    const engine::HttpRequest* request = response->getHttpRequest();
    engine::logInfo("HTTP Status Code: %ld, tag = %s", response->getResponseCode(),
                    request ? request->getTag().c_str() : "");
    if (!response->isSucceed() || response->getResponseCode() != 200) {
        engine::logWarning("network data read fail!");
        const std::string& error = client ? client->getErrorBuffer() : response->getErrorBuffer();
        engine::logWarning("error buffer: %s", error.c_str());
        return std::string();
    }
    const std::vector<char>& body = response->getResponseData();
    return std::string(body.begin(), body.end());
}

bool AppConfigAux::parseAppConfig(const std::string& text, AppConfigData& data) const {
    return ConfigDocuments::parseAppConfig(text, data);
}

// The list is cut off or refused at kMaxListEntries by the parser's own rule; this only passes the
// limit on.
bool AppConfigAux::parseCustomCBConfig(const std::string& text, std::vector<CustomCBData>& list) const {
    return ConfigDocuments::parseCustomCBList(text, list, kMaxListEntries);
}

// --- refresh ----------------------------------------------------------------------------

void AppConfigAux::refreshConfig() {
    // The stored version and documents have to be in memory before the answers are compared with
    // them.
    loadCachesFromSettings();
    // Reset ahead of the throttle, so a retry still waiting gets its full number of attempts even
    // when this call goes no further.
    attemptCount = 0;
    // A clock set back gives a negative gap; waiting for it to catch up could take days.
    const int gap = nowWholeSeconds() - lastRefreshTime;
    // With the throttle at 90, a gap of 90 still returns and 91 goes on. Each attempt moves
    // lastRefreshTime, so the wait counts from the latest attempt, not from the first.
    if (gap >= 0 && gap <= kRefreshThrottleSeconds) return;
    // A retry may still be waiting from the sequence before; left in place it would run beside the
    // new one.
    engine::Scheduler::instance().unschedule(schedule_selector(AppConfigAux::doRefreshConfig), this);
    doRefreshConfig(0.0f);
}

void AppConfigAux::doRefreshConfig(float) {
    // Ends the chain of retries that the version handler schedules; refreshConfig() starts the
    // count afresh.
    if (attemptCount >= kMaxAttempts) return;
    ++attemptCount;
    lastRefreshTime = nowWholeSeconds();

    // First of two independent paths. This one runs in steps: the version, then the configuration
    // if the version differs, then the promotion list that the new configuration names. A step
    // that fails ends the path, and what is in force stays.
    requestWebAppConfigVersion([this](const std::string& version) {
        const std::string local = getLocalAppConfigVersion();
        engine::logInfo("线上配置版本: %s, 本地配置版本: %s", version.c_str(), local.c_str());
        // Compared for equality, not order, so a server going back to an earlier version is
        // followed too.
        if (version == local) return;
        requestWebAppConfig([this, version](const AppConfigData& data, const std::string& text) {
            setLocalAppConfigVersion(version);
            setLocalAppConfigData(data, text);
            // Copied because the handler's record is gone by the time the list arrives.
            const std::string listVersion = data.ccbVersion;
            requestWebCustomCBConfig(listVersion, [this, listVersion](const std::vector<CustomCBData>& list,
                                                                      const std::string& listText) {
                applyListOfVersion(listVersion, list, listText);
            });
        });
    });

    // Second path: the list is fetched even when the configuration version is unchanged, so a
    // promotion list edited under the same version still reaches the game.
    const std::string inForceVersion = getLocalAppConfigData().ccbVersion;
    requestWebCustomCBConfig(inForceVersion, [this, inForceVersion](const std::vector<CustomCBData>& list,
                                                                    const std::string& text) {
        applyListOfVersion(inForceVersion, list, text);
    });
}

// Both list requests of a refresh may be in flight at once; the one answering for a version
// no longer in force arrives too late to matter.
void AppConfigAux::applyListOfVersion(const std::string& ccbVersion, const std::vector<CustomCBData>& list,
                                      const std::string& text) {
    const std::string inForce = getLocalAppConfigData().ccbVersion;
    // Say list 3 is requested, then a new configuration naming list 4 comes into force. When list
    // 3 arrives the versions differ and it is dropped, so it cannot replace list 4 or its cache.
    if (ccbVersion != inForce) {
        engine::logInfo("AppConfigAux: promotion list %s arrived after %s came into force; ignored",
                        ccbVersion.c_str(), inForce.c_str());
        return;
    }
    setLocalCustomCBDatas(list, text);
    // Asking for every icon path starts the downloads of those not on the device yet.
    for (const CustomCBData& entry : list) entry.getLocalImagePath();
}

// Shared set-up of the three GET requests, including the limit on the body size. The caller holds
// the reference from new and gives it up with release() after sending.
engine::HttpRequest* AppConfigAux::newRequest(
    const std::string& url, void (AppConfigAux::*handler)(engine::HttpClient*, engine::HttpResponse*)) {
    auto* request = new engine::HttpRequest();
    request->setUrl(url);
    request->setRequestType(engine::HttpMethod::Get);
    request->setMaxBodySize(kMaxDocumentBytes);
    request->setResponseCallback(this, handler);
    return request;
}

void AppConfigAux::requestWebAppConfigVersion(VersionCallback callback) {
    engine::HttpRequest* request = newRequest(getAppConfigVersionURL(), &AppConfigAux::webAppConfigVersionCallback);
    engine::HttpClient::getInstance()->send(request);
    request->release();
    // From here the pointer is just a key, matched with the request the response names. The entry
    // is made after send(), so the answer has to be delivered later than this line for the handler
    // to find it.
    versionCallbacks[request] = std::move(callback);
}

void AppConfigAux::requestWebAppConfig(AppConfigCallback callback) {
    engine::HttpRequest* request = newRequest(getAppConfigURL(), &AppConfigAux::webAppConfigCallback);
    engine::HttpClient::getInstance()->send(request);
    request->release();
    appConfigCallbacks[request] = std::move(callback);
}

void AppConfigAux::requestWebCustomCBConfig(const std::string& ccbVersion, CustomCBCallback callback) {
    engine::HttpRequest* request =
        newRequest(getCustomCBConfigURL(ccbVersion), &AppConfigAux::webCustomCBConfigCallback);
    engine::HttpClient::getInstance()->send(request);
    request->release();
    customCBCallbacks[request] = std::move(callback);
}

// Each handler takes its pending callback out first, so refused answers leave no entry.
void AppConfigAux::webAppConfigVersionCallback(engine::HttpClient* client, engine::HttpResponse* response) {
    VersionCallback callback =
        takeCallback(versionCallbacks, response ? response->getHttpRequest() : nullptr);
    const std::string text = getResponseResult(client, response);
    engine::Json root;
    if (!parseDocument(text, root)) {
        // An empty text was already reported by getResponseResult(), so only a body that does not
        // parse is logged here.
        if (!text.empty()) engine::logWarning("AppConfigAux: version document is not JSON; ignored");
        // Repeat 0 asks for a single run after kVersionRetryDelay. Of the three requests this is
        // the one that retries, and the run repeats the whole refresh, with doRefreshConfig()
        // counting it as an attempt.
        engine::Scheduler::instance().schedule(schedule_selector(AppConfigAux::doRefreshConfig), this, 0.0f,
                                               0, kVersionRetryDelay, false);
        return;
    }
    const engine::Json* ver = root.findMember("ver");
    // A document that parses but has no string "ver" is a complete answer, so it ends the path
    // without a retry.
    if (!ver || !ver->isString()) return;
    if (callback) callback(ver->getString());
}

void AppConfigAux::webAppConfigCallback(engine::HttpClient* client, engine::HttpResponse* response) {
    AppConfigCallback callback =
        takeCallback(appConfigCallbacks, response ? response->getHttpRequest() : nullptr);
    const std::string text = getResponseResult(client, response);
    // Parsed into a local record, so a document that fails halfway leaves the one in force
    // untouched.
    AppConfigData data;
    if (text.empty()) return;
    if (!parseAppConfig(text, data)) {
        engine::logWarning("AppConfigAux: app configuration document is unusable; the one in force stays");
        return;
    }
    if (callback) callback(data, text);
}

void AppConfigAux::webCustomCBConfigCallback(engine::HttpClient* client, engine::HttpResponse* response) {
    CustomCBCallback callback =
        takeCallback(customCBCallbacks, response ? response->getHttpRequest() : nullptr);
    const std::string text = getResponseResult(client, response);
    // A local list for the same reason: the list in force is replaced only after a successful
    // parse, through the callback.
    std::vector<CustomCBData> list;
    if (text.empty()) return;
    if (!parseCustomCBConfig(text, list)) {
        engine::logWarning("AppConfigAux: promotion list has no entry; the one in force stays");
        return;
    }
    if (callback) callback(list, text);
}

// --- ranks and choice -------------------------------------------------------------------

void AppConfigAux::randomizeWeightsLocked() const {
    // New ranks begin a new round, so the marks of entries shown in the old one go as well.
    CustomCBData::clearShownMarks();
    // The pool holds the ranks 0 to n - 1 and each draw removes one, so the entries end up with a
    // permutation and no rank twice. It starts with one rank per entry and therefore is not empty
    // at a draw; an empty list skips the loop.
    std::vector<int> pool;
    for (size_t i = 0; i < customCBDatas.size(); ++i) pool.push_back(static_cast<int>(i));
    for (CustomCBData& entry : customCBDatas) {
        const long r = firstDrawAfterSeeding(static_cast<long>(nowWholeSeconds()));
        // With draws of 7 and three entries: 7 % 3 = 1 takes rank 1 from {0, 1, 2}, 7 % 2 = 1
        // takes 2 from {0, 2}, and the last entry gets 0.
        const size_t index = static_cast<size_t>(r) % pool.size();
        entry.weight = pool[index];
        pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(index));
    }
}

// For callers that do not hold the lock; code already under it calls randomizeWeightsLocked()
// directly, since locking again would hang.
void AppConfigAux::randomCustomCBWeight() const {
    std::lock_guard<std::mutex> lock(mutex_);
    randomizeWeightsLocked();
}

CustomCBData AppConfigAux::getShowingCustomCBData() {
    // Availability asks the file system and the host, so it runs on a copy, outside the lock.
    auto availableOf = [](const std::vector<CustomCBData>& list) {
        // The set sorts by the entries' own ordering, so the choice is its first element; entries
        // that compare equal count once.
        std::set<CustomCBData> available;
        for (const CustomCBData& entry : list)
            if (entry.isAvailable()) available.insert(entry);
        return available;
    };
    std::set<CustomCBData> available = availableOf(getLocalCustomCBDatas());
    // Nothing to show: one new round is started, which clears the shown marks and redraws the
    // ranks, and availability is asked once more. There is no third try, so a list with nothing
    // available gives the empty entry.
    if (available.empty()) {
        std::vector<CustomCBData> list;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            randomizeWeightsLocked();
            // Copied under the same lock as the redraw, so the list and its ranks belong together.
            list = customCBDatas;
        }
        available = availableOf(list);
    }
    return available.empty() ? emptyCustomCBData : *available.begin();
}

void AppConfigAux::setCurrentCustomCBShowed() {
    // Makes the choice again instead of remembering the last one; it is the same entry as long as
    // ranks, marks and availability have not changed in between.
    const CustomCBData chosen = getShowingCustomCBData();
    // The choice may be the empty entry, which must not leave a mark.
    if (chosen.isAvailable()) CustomCBData::markShown(chosen.bundleId);
}

void AppConfigAux::resetForTesting() {
    engine::Scheduler::instance().unschedule(schedule_selector(AppConfigAux::doRefreshConfig), this);
    // Answers still on their way then find no callback and change nothing, though a failed version
    // answer can still schedule a retry.
    versionCallbacks.clear();
    appConfigCallbacks.clear();
    customCBCallbacks.clear();
    // Time 0 makes the next gap far larger than the throttle, so the next refresh goes through at
    // once.
    lastRefreshTime = 0;
    attemptCount = 0;
    // Taken only now: the request bookkeeping above is not guarded by mutex_, while the fields
    // below are shared with getters on other threads.
    std::lock_guard<std::mutex> lock(mutex_);
    appVersion.clear();
    localConfigVersion.clear();
    configData = AppConfigData();
    customCBDatas.clear();
    configBaseURL_ = kConfigBaseURL;
    promotionBaseURL_ = kPromotionBaseURL;
    // Lets the next setAppVersion() or refreshConfig() read the settings again, as at a first
    // start.
    cachesRead_ = false;
    cachedVersionText_.clear();
    cachedAppConfigText_.clear();
    cachedCustomCBText_.clear();
    warnedUnreadableConfigCache_ = false;
    warnedUnreadableListCache_ = false;
    CustomCBData::clearShownMarks();
}
