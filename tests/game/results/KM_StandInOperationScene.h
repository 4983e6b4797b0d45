// A two-tool operation for the ending tests: each tool button credits its tool in the tools
// book; after the second come the balloons, the congratulations dialog, the book's final
// page and the result scene, as after every real operation.
#pragma once

#include "engine/core/RefPtr.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Scene.h"
#include "game/dialogs/UI_DialogDelegates.h"
#include "game/ui/TQIAPScene.h"

class GameRefArray;
class UI_GameToolsResultDialog;

class KM_StandInOperationScene : public TQIAPScene,
                                 public UI_CheerfulBalloonDelegate,
                                 public UI_CongratulationsDelegate,
                                 public UI_GameToolsResultDialogDelegate {
public:
    static engine::Scene* scene();
    static KM_StandInOperationScene* create();
    bool init() override;

    // Tool 0 is at (0.3 W, 0.5 H), tool 1 at (0.7 W, 0.5 H); each earns kToolCoins[i].
    void useTool(int index);
    static constexpr int kToolCount = 2;
    static constexpr int kToolCoins[kToolCount] = {10, 20};

    void CheerfulBalloonActionEnd() override;
    void okCongratulationsAlert() override;
    void closeCongratulationsAlert() override;
    // Leaves for the result scene.
    void onAllToolsHavedUsed() override;

    UI_GameToolsResultDialog* getToolsBook() const { return toolsBook; }
    engine::MenuItem* getToolButton(int index) const;

protected:
    KM_StandInOperationScene() = default;
    template <class T, class... Args>
    friend T* engine::createAutoreleased(Args&&... args);

private:
    engine::RefPtr<GameRefArray> tools;  // kept for the book's whole life
    UI_GameToolsResultDialog* toolsBook = nullptr;  // child of this layer
    engine::MenuItem* toolButtons[kToolCount] = {nullptr, nullptr};
    bool toolUsed[kToolCount] = {false, false};
    int usedCount = 0;
    bool leaving = false;
};
