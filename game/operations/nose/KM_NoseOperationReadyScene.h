// The nose preparation scene. For now it shows its background and a button back to the hall; the
// treatment itself comes later.
#pragma once

#include "game/operations/OperationStandInLayer.h"

class KM_NoseOperationReadyScene : public OperationStandInLayer {
public:
    // A new scene: the cover background "ui_nose.jpg" under the scene layer.
    static engine::Scene* scene() { return sceneWithLayer<KM_NoseOperationReadyScene>("ui_nose.jpg", "KM_NoseOperationReadyScene"); }
    static KM_NoseOperationReadyScene* create() { return engine::createAutoreleased<KM_NoseOperationReadyScene>(); }

protected:
    KM_NoseOperationReadyScene() = default;
    template <class T, class... Args>
    friend T* engine::createAutoreleased(Args&&... args);
    friend class OperationStandInLayer;
};
