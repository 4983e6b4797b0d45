// The mouth preparation scene. For now it shows its background and a button back to the hall; the
// treatment itself comes later.
#pragma once

#include "game/operations/OperationStandInLayer.h"

class KM_MouthOperationReadyScene : public OperationStandInLayer {
public:
    // A new scene: the cover background "ui_nose.jpg" under the scene layer.
    static engine::Scene* scene() { return sceneWithLayer<KM_MouthOperationReadyScene>("ui_nose.jpg", "KM_MouthOperationReadyScene"); }
    static KM_MouthOperationReadyScene* create() { return engine::createAutoreleased<KM_MouthOperationReadyScene>(); }

protected:
    KM_MouthOperationReadyScene() = default;
    template <class T, class... Args>
    friend T* engine::createAutoreleased(Args&&... args);
    friend class OperationStandInLayer;
};
