// The celebration after an operation's last step: a cheer and four flapping balloons that
// rise through the screen at staggered times while touches for the scene are held back.
#pragma once

#include "engine/scene/Layer.h"
#include "game/dialogs/UI_CheerfulBalloonDelegate.h"

namespace TQUI {
class TQPopLayer;
}

class UI_CheerfulBalloon : public engine::Layer {
public:
    static UI_CheerfulBalloon* create();
    bool init() override;

    void setCheerfulBalloonDelegate(UI_CheerfulBalloonDelegate* delegate) { cheerfulBalloonDelegate = delegate; }

    // End of one balloon's flight: the balloon goes; after the fourth the delegate is told
    // and the touch blocker is removed (with or without a delegate).
    void cheerfulBalloonActionEndCallback(engine::Node* balloon);

    static constexpr int kBalloonCount = 4;
    // The blocker while the balloons fly; null once they have all left.
    TQUI::TQPopLayer* getPopLayer() const { return popLayer; }
    int getFinishedCount() const { return finishedCount; }

protected:
    UI_CheerfulBalloon() = default;
    template <class T, class... Args>
    friend T* engine::createAutoreleased(Args&&... args);

private:
    float layoutScale = 1.0f;
    TQUI::TQPopLayer* popLayer = nullptr;  // child of this layer until the last balloon leaves
    int finishedCount = 0;
    UI_CheerfulBalloonDelegate* cheerfulBalloonDelegate = nullptr;  // the scene; not owned
};
