// The modal dialog frame: fade and growth, placements, touch blocking, opening rules.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/Layer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Sprite.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/AudioSilentBackend.h"
#include "game/dialogs/UI_DialogDelegates.h"
#include "game/dialogs/UI_DialogFrame.h"
#include "game/ui/TQPopLayer.h"
#include "tests/game/ui/GameUiTestSupport.h"

namespace {

using gameuitest::BehindLayer;
using gameuitest::GameUiTest;

// A small dialog in the way the game's dialogs are written: the frame, a delegate, and a
// close handler that takes the delegate into a local before removing the dialog.
class SampleDialog : public engine::Layer {
public:
    // Returns an autoreleased dialog, or null when initialisation fails, in which case the
    // half-built object is deleted here. A caller must add the dialog to a parent or hold it in a
    // RefPtr to keep it beyond the autorelease.
    static SampleDialog* create(UI_ClosePlacement placement) {
        auto* dialog = new (std::nothrow) SampleDialog();
        if (dialog && dialog->initWithPlacement(placement)) {
            dialog->autorelease();
            return dialog;
        }
        delete dialog;
        return nullptr;
    }
    virtual bool initWithPlacement(UI_ClosePlacement placement) {
        if (!engine::Layer::init()) return false;
        delegate = nullptr;
        UI_DialogFrameParams params;
        params.panelImage = "ui_tck_3.png";
        params.closePlacement = placement;
        // The handler captures the bare dialog pointer. It is used by the close item inside the
        // dialog's own tree, so a press reaches it while the dialog is attached.
        params.onClose = [this](engine::Ref*) { closeCallback(); };
        // A failed build makes initialisation fail, and create then returns null.
        return UI_DialogFrame::build(this, params, frame);
    }
    void setCongratulationsDelegate(UI_CongratulationsDelegate* value) { delegate = value; }
    void closeCallback() {
        UI_DialogFrame::playButtonSound();
        UI_CongratulationsDelegate* informed = delegate;
        // This may drop the last reference to the dialog, so from here on only the local is used
        // and no member is read. The owner is told last, when the dialog has already left the
        // scene.
        removeFromParentAndCleanup(true);
        if (informed) informed->closeCongratulationsAlert();
    }

    // Filled in by build with pointers to nodes of the dialog's tree, which is how the tests reach
    // the layers, the panel and the close item.
    UI_DialogFrame frame;
    UI_CongratulationsDelegate* delegate = nullptr;
};

// Keeps the notifications in order of arrival, so one comparison shows both which of them came and
// how often.
class RecordingOwner : public UI_CongratulationsDelegate {
public:
    void okCongratulationsAlert() override { calls.push_back("ok"); }
    void closeCongratulationsAlert() override { calls.push_back("close"); }
    std::vector<std::string> calls;
};

class DialogFrameTest : public GameUiTest {
protected:
    // The base set-up runs first because the pictures and the sound go into the package folder
    // under its root. The sizes chosen here, 400 x 300 for the panel and 60 x 60 for the button,
    // are the ones behind the positions worked out in the tests.
    void SetUp() override {
        GameUiTest::SetUp();
        addPicture("ui_tck_3.png", 400, 300);
        addPicture("ui_gban_1.png", 60, 60);
        addPicture("ui_gban_2.png", 60, 60);
        auto backend = std::make_unique<engine::SilentAudioBackend>();
        // The raw pointer has to be taken before the move, which hands ownership to the audio
        // engine. It is valid only until TearDown replaces the backend.
        audio = backend.get();
        engine::AudioEngine::instance().setBackend(std::move(backend));
        // The silent backend never decodes, so any file stands in for the sound.
        std::ofstream(root / "package" / "sub_button.mp3") << "sound";
    }
    void TearDown() override {
        // The audio engine is shared by the whole process, so the test's backend is removed before
        // the base fixture is taken down.
        engine::AudioEngine::instance().setBackend(nullptr);
        GameUiTest::TearDown();
    }
    engine::SilentAudioBackend* audio = nullptr;
};

TEST_F(DialogFrameTest, BlackLayerFadesTo150AndPanelGrowsFromPointThree) {
    SampleDialog* dialog = SampleDialog::create(UI_ClosePlacement::A);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(UI_DialogFrame::open(scene, dialog, 150));
    const UI_DialogFrame& f = dialog->frame;
    ASSERT_NE(f.popLayer, nullptr);
    ASSERT_NE(f.blackLayer, nullptr);
    ASSERT_NE(f.panel, nullptr);

    // The tree: dialog > pop layer (z 0, self-dismiss off) > black layer, then the panel.
    EXPECT_EQ(f.popLayer->getParent(), dialog);
    EXPECT_EQ(f.popLayer->getLocalZOrder(), 0);
    EXPECT_FALSE(f.popLayer->getIsSelfDismiss());
    const auto& layers = f.popLayer->getChildren();
    // Children of equal z are drawn in the order they were added, so this order is what puts the
    // panel on top of the black layer.
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_EQ(layers[0], f.blackLayer);
    EXPECT_EQ(layers[1], f.panel);

    EXPECT_EQ(f.blackLayer->getColor(), engine::Color3B(0, 0, 0));
    EXPECT_EQ(f.blackLayer->getOpacity(), 0);
    EXPECT_EQ(f.blackLayer->getContentSize(), engine::Size(640, 1136));
    EXPECT_EQ(f.blackLayer->getPosition(), engine::Vec2(0, 0));
    // The panel's centre sits at 45 percent of the height: 0.45 x 1136 = 511.2.
    EXPECT_EQ(f.panel->getPosition(), engine::Vec2(320, 0.45f * 1136));
    EXPECT_EQ(f.panel->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
    EXPECT_FLOAT_EQ(f.panel->getScaleX(), 0.3f);

    step(6);  // 0.1 s
    // Midway through, only bounds are checked, so the test does not depend on the exact curve of
    // the fade or the growth.
    EXPECT_GT(f.blackLayer->getOpacity(), 0);
    EXPECT_LT(f.blackLayer->getOpacity(), 150);
    EXPECT_GT(f.panel->getScaleX(), 0.3f);
    EXPECT_LT(f.panel->getScaleX(), 1.0f);
    step(6);  // 0.2 s: the panel is grown
    EXPECT_FLOAT_EQ(f.panel->getScaleX(), 1.0f);
    EXPECT_LT(f.blackLayer->getOpacity(), 150);
    step(6);  // 0.3 s: the black layer is at 150
    EXPECT_EQ(f.blackLayer->getOpacity(), 150);
    // Half a second more shows that the fade stops at its target.
    step(30);
    EXPECT_EQ(f.blackLayer->getOpacity(), 150);
    // The pop layer's own opacity does not dim its children.
    EXPECT_EQ(f.panel->getDisplayedOpacity(), 255);
}

TEST_F(DialogFrameTest, BlackLayerReachesTheTopOfTheDesignAreaWhenTheWindowIsTaller) {
    // The size has to change before create, because the frame's positions are worked out while the
    // dialog is built.
    kSizeDevice = engine::Size(640, 960);
    SampleDialog* dialog = SampleDialog::create(UI_ClosePlacement::A);
    ASSERT_NE(dialog, nullptr);
    // W x window height / window width = 1136; its top edge on y = 960.
    EXPECT_EQ(dialog->frame.blackLayer->getContentSize(), engine::Size(640, 1136));
    // The layer is 176 taller than the 960 area, so its origin lies at y = -176 and the surplus
    // hangs below the bottom edge.
    EXPECT_EQ(dialog->frame.blackLayer->getPosition(), engine::Vec2(0, 960 - 1136));
    // The panel follows the changed height: 0.45 x 960 = 432.
    EXPECT_EQ(dialog->frame.panel->getPosition(), engine::Vec2(320, 432));
}

TEST_F(DialogFrameTest, ClosePlacements) {
    struct Case {
        UI_ClosePlacement placement;
        engine::Vec2 expected;
    };
    // With these sizes, A gives (400 - 33, 300 - 30) = (367, 270) and B gives (400 - 27, 300 - 6)
    // = (373, 294).
    const Case cases[] = {
        {UI_ClosePlacement::A, engine::Vec2(400 - 60 * 0.55f, 300 - 60 * 0.5f)},
        {UI_ClosePlacement::B, engine::Vec2(400 - 60 * 0.45f, 300 - 60 * 0.1f)},
    };
    for (const Case& c : cases) {
        // The calculation is checked first alone and then on a built dialog, so a failure shows
        // whether the formula or its use is wrong.
        EXPECT_EQ(UI_DialogFrame::closePosition(c.placement, engine::Size(400, 300), engine::Size(60, 60)),
                  c.expected);
        SampleDialog* dialog = SampleDialog::create(c.placement);
        ASSERT_NE(dialog, nullptr);
        const UI_DialogFrame& f = dialog->frame;
        ASSERT_NE(f.closeItem, nullptr);
        EXPECT_EQ(f.closeItem->getPosition(), c.expected);
        EXPECT_EQ(f.closeMenu->getParent(), f.panel);
        // A menu at the panel's origin makes the item's coordinates the same as the panel's.
        EXPECT_EQ(f.closeMenu->getPosition(), engine::Vec2(0, 0));
        EXPECT_NE(f.closeItem->getPictureFile().find("ui_gban_1.png"), std::string::npos);
    }
    // Placement B overhangs the corner; A stays inside.
    EXPECT_GT(UI_DialogFrame::closePosition(UI_ClosePlacement::B, {400, 300}, {60, 60}).y + 30, 300);
    // The added 30 is half the button's height. For A the top edge comes to 270 + 30 = 300,
    // exactly the panel's edge, so equality has to be allowed; for B it comes to 324.
    EXPECT_LE(UI_DialogFrame::closePosition(UI_ClosePlacement::A, {400, 300}, {60, 60}).y + 30, 300);

    SampleDialog* none = SampleDialog::create(UI_ClosePlacement::None);
    EXPECT_EQ(none->frame.closeItem, nullptr);
}

TEST_F(DialogFrameTest, SceneBelowGetsNoTouchAndTheCloseButtonClosesAndInforms) {
    BehindLayer* behind = BehindLayer::create();
    scene->addChild(behind);
    // The dialog stores a plain pointer to its delegate, so the owner must still exist when the
    // close button is pressed.
    RecordingOwner owner;
    SampleDialog* dialog = SampleDialog::create(UI_ClosePlacement::A);
    dialog->setCongratulationsDelegate(&owner);
    UI_DialogFrame::openOnRunningScene(dialog, 150);
    // Twenty frames are more than the twelve the panel needs to grow. Until then its scale would
    // shift the button's place in the window.
    step(20);

    tap(100, 100);
    // The panel covers x from 120 to 520 and y from about 361 to 661, so both taps fall outside
    // it. They must neither reach the layer behind nor dismiss the dialog.
    tap(600, 1100, 2);
    EXPECT_EQ(behind->touches, 0);
    EXPECT_EQ(dialog->getParent(), scene);

    // The close button's centre in the window: panel lower-left + placement A.
    engine::Vec2 centre = dialog->frame.closeItem->convertToWorldSpace(
        engine::Vec2(dialog->frame.closeItem->getContentSize().width / 2,
                     dialog->frame.closeItem->getContentSize().height / 2));
    // Panel centre 320 less half its width 200 gives its left edge at 120; adding 400 - 33 puts
    // the button at x = 487. In the same way y is 361.2 + 270 = 631.2.
    EXPECT_NEAR(centre.x, 320 - 200 + 400 - 33, 0.01f);
    EXPECT_NEAR(centre.y, 0.45f * 1136 - 150 + 300 - 30, 0.01f);
    // Closing takes the dialog out of the scene, which could destroy it; the extra reference lets
    // the checks below still read it.
    engine::RefPtr<SampleDialog> keep(dialog);
    tap(centre.x, centre.y, 3);
    EXPECT_EQ(keep->getParent(), nullptr);
    EXPECT_EQ(owner.calls, std::vector<std::string>{"close"});
    EXPECT_EQ(keep->getNumberOfRunningActions(), 0u);
    auto effects = audio->callsOf("playEffect");
    ASSERT_EQ(effects.size(), 1u);
    std::string line = effects[0].toString();
    EXPECT_NE(line.find("sub_button.mp3"), std::string::npos) << line;
    EXPECT_NE(line.find("loop=0 pitch=1 pan=0 gain=1"), std::string::npos) << line;

    tap(100, 100, 4);
    // The same point that was blocked before now reaches the layer behind, so nothing of the
    // dialog goes on swallowing touches.
    EXPECT_EQ(behind->touches, 1);
}

TEST_F(DialogFrameTest, DialogWithoutDelegateClosesAndInformsNobody) {
    // The reference keeps the dialog readable after it has removed itself, so its missing parent
    // can be checked.
    engine::RefPtr<SampleDialog> dialog = SampleDialog::create(UI_ClosePlacement::B);
    UI_DialogFrame::open(scene, dialog.get(), 140);
    step();
    // Activating the item runs its handler directly, without depending on where the button lies or
    // on the panel having finished growing.
    dialog->frame.closeItem->activate();
    EXPECT_EQ(dialog->getParent(), nullptr);
}

TEST_F(DialogFrameTest, LaterDialogWithHigherZIsDrawnAndTouchedFirst) {
    SampleDialog* lower = SampleDialog::create(UI_ClosePlacement::A);
    SampleDialog* upper = SampleDialog::create(UI_ClosePlacement::A);
    UI_DialogFrame::open(scene, lower, 130, 100);
    UI_DialogFrame::open(scene, upper, 140);
    // The last argument of the first call, 100, becomes the dialog's tag in the scene.
    EXPECT_EQ(scene->getChildByTag(100), lower);
    const auto& order = scene->getChildren();
    EXPECT_EQ(order.back(), upper);
    step(20);
    engine::RefPtr<SampleDialog> keepLower(lower), keepUpper(upper);
    // (30, 30) is the middle of the 60 x 60 button. Both dialogs have the same layout, so the
    // point lies on the lower one's close button as well, and only the order of touch handling
    // decides which dialog closes.
    engine::Vec2 centre = upper->frame.closeItem->convertToWorldSpace(engine::Vec2(30, 30));
    tap(centre.x, centre.y);
    EXPECT_EQ(keepUpper->getParent(), nullptr);
    EXPECT_EQ(keepLower->getParent(), scene);
}

TEST_F(DialogFrameTest, NullCreateResultIsNotAdded) {
    size_t before = scene->getChildrenCount();
    engine::LogCapture log;
    // Both ways of opening accept the null that a failed create returns: they log it, answer false
    // and leave the scene's children as they were.
    EXPECT_FALSE(UI_DialogFrame::open(scene, nullptr, 150));
    EXPECT_FALSE(UI_DialogFrame::openOnRunningScene(nullptr, 130, 100));
    EXPECT_EQ(scene->getChildrenCount(), before);
    EXPECT_TRUE(log.contains("could not be created"));

    SampleDialog* orphan = SampleDialog::create(UI_ClosePlacement::A);
    // A missing parent is refused too, even though the dialog itself is valid.
    EXPECT_FALSE(UI_DialogFrame::open(nullptr, orphan, 150));
}

TEST_F(DialogFrameTest, MissingPanelPictureStillGivesAPanelToFillAndAClose) {
    // SetUp has already written this picture, so it is removed before the dialog is created and
    // looks for it.
    std::filesystem::remove(root / "package" / "ui_tck_3.png");
    engine::LogCapture log;
    SampleDialog* dialog = SampleDialog::create(UI_ClosePlacement::A);
    ASSERT_NE(dialog, nullptr);
    // A dialog adds its own contents to the panel, so a panel node has to exist even when there is
    // no picture to show.
    ASSERT_NE(dialog->frame.panel, nullptr);
    EXPECT_NE(dialog->frame.closeItem, nullptr);
    EXPECT_TRUE(log.contains("ui_tck_3.png"));
}

TEST_F(DialogFrameTest, FrameWithoutPanelOrBlackLayer) {
    engine::Layer* dialog = engine::Layer::create();
    UI_DialogFrameParams params;
    // No panel image is named either, so build has only the pop layer to make, and that layer
    // stays without children.
    params.blackLayer = false;
    UI_DialogFrame frame;
    ASSERT_TRUE(UI_DialogFrame::build(dialog, params, frame));
    EXPECT_NE(frame.popLayer, nullptr);
    EXPECT_EQ(frame.blackLayer, nullptr);
    EXPECT_EQ(frame.panel, nullptr);
    EXPECT_EQ(frame.popLayer->getChildrenCount(), 0u);
    // With no dialog to attach to, build answers false.
    EXPECT_FALSE(UI_DialogFrame::build(nullptr, params, frame));
}

}  // namespace
