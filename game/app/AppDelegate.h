// The game's application delegate: brings the services up in a fixed order, fixes the design
// size, installs the overlay root and runs the title scene; handles background and return.
#pragma once

#include <cstdint>

#include "engine/core/Geometry.h"
#include "engine/core/RefPtr.h"
#include "engine/director/Application.h"
#include "game/app/AppGlobals.h"

class WeakListener;


class AppDelegate : public engine::Application {
public:
    // Seconds an app must have spent in the background before the return offers the
    // add-shortcut prompt again (strictly more than this).
    static constexpr int64_t kShortcutOfferMinBackgroundSeconds = 45;

    AppDelegate();
    ~AppDelegate() override;

    void initGLContextAttrs() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // Offers the add-shortcut prompt when more than 45 s passed since the app last went to
    // the background (always at launch); answers whether it offered.
    bool showAddShortcutDialog();

    int64_t getBackgroundTime() const { return backgroundTime; }
    bool getIsInBackground() const { return isInBackground; }
    WeakListener* getWeakListener() const { return weakListener.get(); }
    // Offers made since this delegate was created (diagnostics, tests).
    int getAddShortcutOfferCount() const { return addShortcutOfferCount; }

private:
    int64_t backgroundTime = 0;  // whole seconds since the epoch
    bool isInBackground = false;
    engine::RefPtr<WeakListener> weakListener;  // kept for the whole run
    int addShortcutOfferCount = 0;
};
