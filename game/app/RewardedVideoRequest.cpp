/*
 * Decides whether a press may ask for another rewarded video, by comparing the game instance's
 * answer count with the count noted when the request began.
 */
#include "game/app/RewardedVideoRequest.h"

#include "engine/core/Log.h"
#include "game/app/GameSharedService.h"
#include "game/app/QXAD.h"

bool RewardedVideoRequest::isPending() const {
    // The flag alone is not enough: it stays true after an answer, and the changed count is what
    // ends the wait.
    return pending && GameSharedService::getGameInstance()->getVideoAnswers() == answersAtStart;
}

bool RewardedVideoRequest::start() {
    if (isPending()) {
        engine::logInfo("a rewarded video is already asked for; waiting for the host");
        return false;
    }
    pending = true;
    // Noted before the video is asked for, so an answer that arrives during that call still
    // counts.
    answersAtStart = GameSharedService::getGameInstance()->getVideoAnswers();
    QXAD::showRewardedVideo();
    return true;
}
