// One rewarded-video request per button: a second press while the host has not answered
// (paid the video) asks for no second video. The owner resets it when the player leaves.
#pragma once

class RewardedVideoRequest {
public:
    // Asks the host for a video unless one asked through this request is still unanswered;
    // true when it asked.
    bool start();
    void reset() { pending = false; }
    bool isPending() const;

private:
    bool pending = false;
    int answersAtStart = 0;
};
