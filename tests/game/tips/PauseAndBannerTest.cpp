// The pause menu's three buttons and the simple level-up banner's timing and report.
#include <filesystem>
#include <string>
#include <vector>

#include "RenderTestSupport.h"
#include "TipsTestSupport.h"
#include "engine/core/RefPtr.h"
#include "engine/render/Image.h"
#include "engine/scene/Layer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Sprite.h"
#include "game/app/GameSettingsKeys.h"
#include "game/dialogs/UI_PauseMenuLayer.h"
#include "game/dialogs/UI_SimpleLevelUpDialog.h"
#include "game/ui/KWImageLabelSpriteFormated.h"

namespace {

using tipstest::TipsTest;

// Checks the pause menu by what its buttons leave behind (sounds, host calls and the saved
// picture) and the level-up banner by its position over time, its removal and its report. Owner
// adds nothing of its own: it just gives the menu a delegate that is not null, so that one loop
// can run the same presses with and without one. The banner's delegate does record, because there
// the moment of the call matters as well as the number of calls.
class Owner : public UI_PauseMenuDelegate {};

class PauseMenuTest : public TipsTest {
protected:
    // Flattens the arguments of the recorded share calls in call order, so two calls with two
    // strings become four entries. std::get throws if an argument is not a string.
    std::vector<std::string> shareArgs() const {
        std::vector<std::string> args;
        for (const auto& call : hostCallsOf("showNativeShareUI"))
            for (const auto& arg : call.args) args.push_back(std::get<std::string>(arg));
        return args;
    }
};

TEST_F(PauseMenuTest, HomeStaysShareSharesEveryTimeBackCloses) {
    engine::Renderer* renderer = enginetest::sharedRenderer();
    ASSERT_NE(renderer, nullptr);
    // The share picture needs a renderer, and the fixture starts without one; its teardown takes
    // this one out again.
    engine::Director::instance().setRenderer(renderer);
    // The screen under the menu: what the shared picture shows.
    engine::LayerColor* backdrop = engine::LayerColor::create(engine::Color4B(200, 30, 30, 255));
    ASSERT_NE(backdrop, nullptr);
    // Below zero, so that the menu, added at the default order, lies above it.
    scene->addChild(backdrop, -1);
    Owner owner;
    for (UI_PauseMenuDelegate* delegate : {static_cast<UI_PauseMenuDelegate*>(&owner),
                                           static_cast<UI_PauseMenuDelegate*>(nullptr)}) {
        const std::string what = delegate ? "with a delegate" : "without";
        // The host calls are cleared for the second pass, but the sounds are not, which is why
        // they are counted from a starting value.
        bridge->clearRecordedCalls();
        const int before = sounds();
        engine::RefPtr<UI_PauseMenuLayer> menu(UI_PauseMenuLayer::create(delegate));
        ASSERT_NE(menu, nullptr);
        scene->addChild(menu.get());
        step(20);
        // Home above share, 10 apart.
        const engine::MenuItemImage* home = menu->getHomeItem();
        const engine::MenuItemImage* share = menu->getShareItem();
        // The positions are centres, so the distance is half of both heights plus the gap: heights
        // of 60 and 80 would give 70 + 10 = 80.
        EXPECT_FLOAT_EQ(home->getPositionY() - share->getPositionY(),
                        (home->getContentSize().height + share->getContentSize().height) / 2 + 10);

        tapNode(menu->getHomeItem());
        EXPECT_EQ(menu->getParent(), scene) << what;
        EXPECT_EQ(sounds(), before + 1) << what;

        tapNode(menu->getShareItem(), 2);
        // The second press waits until the first save has ended and one more frame has run, so
        // that both presses get a save and a share call of their own.
        engine::RenderTexture::waitForPendingSaves();
        step();
        tapNode(menu->getShareItem(), 3);
        engine::RenderTexture::waitForPendingSaves();
        step();
        const std::string path = dir + "/screen.png";
        // Both presses share the same path with an empty first string, so the list holds that pair
        // twice.
        EXPECT_EQ(shareArgs(), (std::vector<std::string>{"", path, "", path})) << what;
        EXPECT_TRUE(std::filesystem::exists(path)) << what;
        // The shared list is empty, so the picture is the screen under the menu, not a blank.
        const engine::Image picture = engine::Image::loadFile(path);
        // Stops the test before a pixel is read from an empty picture.
        ASSERT_GT(picture.width(), 0) << what;
        const uint32_t centre = picture.pixelAt(picture.width() / 2, picture.height() / 2);
        // The backdrop is opaque, so its pixel cannot be 0, while a picture that nothing was drawn
        // into would read 0 here.
        EXPECT_NE(centre, 0u) << what;
        EXPECT_TRUE(menu->isVisible()) << what;
        EXPECT_EQ(menu->getParent(), scene) << what;

        tapNode(menu->getBackItem(), 4);
        // The menu has already gone, so this press must add no sound: home, two shares and back
        // make the 4 below.
        menu->goBack(nullptr);
        EXPECT_EQ(menu->getParent(), nullptr) << what;
        EXPECT_EQ(sounds(), before + 4) << what;
    }
}

TEST_F(PauseMenuTest, AFailedSaveOpensNoShareSheet) {
    // No renderer: the save is refused.
    engine::RefPtr<UI_PauseMenuLayer> menu(UI_PauseMenuLayer::create(nullptr));
    scene->addChild(menu.get());
    menu->clickShareCallback(nullptr);
    // Gives a share call that comes a frame late the chance to show up before the list is read.
    step(2);
    EXPECT_TRUE(hostCallsOf("showNativeShareUI").empty());
    EXPECT_EQ(menu->getParent(), scene);
}

class RecordingBannerOwner : public KWSimpleLevelUpDialogDelegate {
public:
    void onSimpleLevelUpEnded() override {
        ++reports;
        // Taken at the moment of the call, since afterwards it could not be told whether the
        // removal or the report came first. Without a dialog it stays false, so a forgotten
        // pointer cannot pass for a removed banner.
        dialogGone = dialog && !dialog->getParent();
    }
    // Not owned; the test's RefPtr keeps the banner alive until after the report.
    UI_SimpleLevelUpDialog* dialog = nullptr;
    int reports = 0;
    bool dialogGone = false;
};

class SimpleLevelUpTest : public TipsTest {};

TEST_F(SimpleLevelUpTest, RisesStaysLeavesThenRemovesItselfAndReportsOnce) {
    RecordingBannerOwner owner;
    engine::RefPtr<UI_SimpleLevelUpDialog> banner(UI_SimpleLevelUpDialog::create());
    ASSERT_NE(banner, nullptr);
    owner.dialog = banner.get();
    banner->setLevelUpDialogDelegate(&owner);
    scene->addChild(banner.get(), 100);
    engine::Layer* layer = banner->getBannerLayer();
    // Starts one and a half design heights below its resting place, at y = -1440.
    EXPECT_EQ(layer->getPosition(), engine::Vec2(0, -1.5f * 960));

    stepSeconds(0.4f);
    EXPECT_NEAR(layer->getPositionY(), 0, 0.01f);
    EXPECT_EQ(banner->getBlackLayer()->getOpacity(), 150);
    // 0.4 + 1.4 = 1.8 s after the start the banner still rests. The next 0.4 s make 2.2 s, when it
    // is leaving but still on the scene, and 0.1 s more with one extra frame see it gone.
    stepSeconds(1.4f);
    EXPECT_NEAR(layer->getPositionY(), 0, 0.01f);
    // Taps are swallowed and shorten nothing.
    tap(320, 480);
    stepSeconds(0.4f);
    EXPECT_EQ(banner->getParent(), scene);
    EXPECT_EQ(owner.reports, 0);
    stepSeconds(0.1f);
    step();
    EXPECT_EQ(banner->getParent(), nullptr);
    EXPECT_EQ(owner.reports, 1);
    EXPECT_TRUE(owner.dialogGone) << "removed before the report";
    // A second removal must not report again.
    banner->removeAlert();
    EXPECT_EQ(owner.reports, 1);
}

TEST_F(SimpleLevelUpTest, ShowsCurrentLevelNotThePlayerLevelAndGoesWithoutADelegate) {
    struct Case {
        int currentLevel;  // 0: never written
        std::vector<std::string> glyphs;
    };
    // Stays at 3 for both cases, so a banner that read this setting would show the wrong digit.
    writeSetting(GameKeys::My_Level, 3);
    // Picture numbers run one ahead of the digits: 1 is picture 2 and 0 is picture 1, so level 10
    // needs 2 and then 1. A level that was not written shows as 1. That case has to come first,
    // because the setting stays once the second case has written it.
    const Case cases[] = {{0, {"ui_fstd_lvsz_2.png"}}, {10, {"ui_fstd_lvsz_2.png", "ui_fstd_lvsz_1.png"}}};
    for (const Case& c : cases) {
        if (c.currentLevel) writeSetting(GameKeys::CURRENT_LEVEL, c.currentLevel);
        engine::RefPtr<UI_SimpleLevelUpDialog> banner(UI_SimpleLevelUpDialog::create());
        scene->addChild(banner.get());
        KWImageLabelSpriteFormated* label = banner->getLevelLabel();
        EXPECT_EQ(label->getParent(), banner->getLevelSprite());
        // Stops here on a different length, since the loop below indexes the glyphs by the
        // expected count.
        ASSERT_EQ(label->getGlyphs().size(), c.glyphs.size()) << c.currentLevel;
        for (size_t i = 0; i < c.glyphs.size(); ++i)
            EXPECT_TRUE(gametest::showsPicture(label->getGlyphs()[i].get(), c.glyphs[i])) << c.currentLevel;
        // No delegate was set, so the banner has to remove itself at the end of its time with
        // nobody to tell.
        stepSeconds(UI_SimpleLevelUpDialog::kBannerSeconds);
        step();
        EXPECT_EQ(banner->getParent(), nullptr) << c.currentLevel;
    }
}

}  // namespace
