// The share service's natives as plain functions; the exported JNI wrappers only convert
// their arguments and call these.
#include "game/app/PubShareServiceNatives.h"

#include <atomic>
#include <memory>

#include "engine/core/Log.h"
#include "engine/scheduler/MainThreadQueue.h"
#include "engine/services/FileUtils.h"
#include "game/app/GameSharedService.h"
#include "game/app/QXSharers.h"
#include "game/app/QXSpread.h"
#include "game/ui/TQAutoWarnVideo.h"

namespace PubShareServiceNatives {

namespace {

// One outstanding main-thread request of a kind. The flag drops when the request runs, or
// when the queue discards it unrun (shutdown, tests), so a later request is never lost.
class PendingRequest {
public:
    explicit PendingRequest(std::atomic<bool>& pending) : pending_(pending) {}
    ~PendingRequest() {
        if (!released_) pending_.store(false);
    }
    PendingRequest(const PendingRequest&) = delete;
    PendingRequest& operator=(const PendingRequest&) = delete;

    // Main thread, just before the work: a request made during the work queues anew.
    void release() {
        released_ = true;
        pending_.store(false);
    }

private:
    std::atomic<bool>& pending_;
    bool released_ = false;  // touched on the main thread only
};

// Queues `work` for the next frame unless a request of the same kind is already waiting.
template <class Work>
void requestOnce(std::atomic<bool>& pending, Work work) {
    if (pending.exchange(true)) return;
    auto request = std::make_shared<PendingRequest>(pending);
    engine::MainThreadQueue::instance().post([request, work] {
        request->release();
        work();
    });
}

std::atomic<bool> gShowWarnPending{false};
std::atomic<bool> gRemoveWarnPending{false};

}  // namespace

void didCompleteVideo() { GameSharedService::getGameInstance()->addCoins(); }

void onUnityAdsVideoCompleted() { GameSharedService::getGameInstance()->onVideoCompleted(); }

void showWarnVideo() {
    requestOnce(gShowWarnPending, [] { TQAutoWarnVideo::getInstance()->showWarnVideo(); });
}

void removeWarnVideo() {
    requestOnce(gRemoveWarnPending, [] { TQAutoWarnVideo::getInstance()->removeWarn(); });
}

void didReceiveRewardResponse(bool, const std::string& iconUrl, const std::string& appName,
                              const std::string& appUrl, const std::string& appId,
                              const std::string& localUrl) {
    engine::logInfo(">>>>>>Response1");
    GameSharedService* shared = GameSharedService::getGameInstance();
    shared->setPreparedForRewardDownload(true);
    shared->setRewardInfoCorrect(true);
    shared->setRewardIconUrl(iconUrl.c_str());
    shared->setRewardAppName(appName.c_str());
    shared->setRewardAppUrl(appUrl.c_str());
    shared->setRewardAppLocalUrl(localUrl.c_str());
    shared->setRewardAppID(appId.c_str());
}

void didFailToReceiveRewardResponse() {
    engine::logInfo(">>>>>>Response3");
    GameSharedService* shared = GameSharedService::getGameInstance();
    shared->setPreparedForRewardDownload(true);
    shared->setRewardInfoCorrect(false);
}

void setWritablePaht(const std::string& path) {
    engine::FileUtils::instance().setWritablePath(path);
}

void pictureDidSave(int result) { QXSharers::pictureDidSave(result); }

void changeTotalMoney(int) {}

void endDirector() {
    engine::logInfo("---endDirector");
    QXSpread::schedulePrincessNotification();
}

}  // namespace PubShareServiceNatives
