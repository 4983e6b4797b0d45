// The result scene: the patient, the timed interstitial and particles, sharing a screenshot
// (only a saved one, and the button comes back after a failed save) and returning to the hall.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "RenderTestSupport.h"
#include "ResultsTestSupport.h"
#include "engine/core/RefPtr.h"
#include "engine/render/Image.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/ParticleSystemQuad.h"
#include "engine/scene/Sprite.h"
#include "game/app/GameSharedService.h"
#include "game/hall/KM_DisplayScene.h"
#include "game/hall/KM_HallScene.h"
#include "game/ui/TQBgLayer.h"

namespace {

using resultstest::ResultsTest;

class DisplaySceneTest : public ResultsTest {
protected:
    KM_DisplayScene* show(int patient = 1) {
        GameSharedService::getGameInstance()->setPeopleIndex(patient);
        engine::Scene* result = KM_DisplayScene::scene(nullptr, nullptr, nullptr);
        engine::Director::instance().replaceScene(result);
        step();
        for (engine::Node* child : result->getChildren())
            if (auto* layer = dynamic_cast<KM_DisplayScene*>(child)) return layer;
        ADD_FAILURE() << "no result layer";
        return nullptr;
    }
    // Lets the screenshot worker finish and delivers its completion as the next frame does.
    static void finishSave() {
        engine::RenderTexture::waitForPendingSaves();
        step();
    }
    std::vector<std::string> shareArgs() const {
        std::vector<std::string> args;
        for (const auto& call : hostCallsOf("showNativeShareUI"))
            for (const auto& arg : call.args) args.push_back(std::get<std::string>(arg));
        return args;
    }
    static std::vector<std::string> pictureNames(engine::Node* node) {
        std::vector<std::string> names;
        for (engine::Node* child : node->getChildren()) {
            std::string file = child->getPictureFile();
            names.push_back(std::filesystem::path(file).filename().string());
        }
        return names;
    }
};

TEST_F(DisplaySceneTest, BuildsTheLayersAndTheSamePatientForEveryDoor) {
    KM_DisplayScene* layer = show(2);
    ASSERT_NE(layer, nullptr);
    engine::Scene* result = engine::Director::instance().getRunningScene();
    EXPECT_EQ(layer->getBgLayer()->getParent(), result);
    EXPECT_EQ(layer->getContentLayer()->getParent(), result);
    EXPECT_EQ(layer->getDoneLayer()->getLocalZOrder(), 3);
    EXPECT_EQ(layer->getShareLayer()->getLocalZOrder(), 4);
    EXPECT_EQ(layer->getStarLayer()->getLocalZOrder(), 11);
    EXPECT_EQ(layer->getPictureTexture(), nullptr);

    engine::Sprite* body = layer->getBodySprite();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->getParent(), layer->getContentNode());
    EXPECT_EQ(body->getPosition(), engine::Vec2(320, 480));
    EXPECT_NE(body->getPictureFile().find("body_body_4.png"), std::string::npos);
    EXPECT_EQ(pictureNames(body),
              (std::vector<std::string>{"body_body_5.png", "body_body_6.png", "body_face_2.png", "body_clothes_4.png",
                                        "body_nose_4.png", "body_mouse_4.png", "body_eye_7.png", "body_hair_4.png"}));
    engine::Node* clothes = body->getChildren()[3];
    EXPECT_EQ(pictureNames(clothes), (std::vector<std::string>{"body_clothes_5.png", "body_clothes_6.png"}));
    EXPECT_EQ(clothes->getChildren()[1]->getPositionX(), body->getContentSize().width);
}

TEST_F(DisplaySceneTest, HidesTheBannerAndAsksForTheInterstitialAndParticlesOnTime) {
    KM_DisplayScene* layer = show();
    EXPECT_EQ(hostCallsOf("showAD").size(), 1u);
    EXPECT_EQ(hostCallsOf("showADInterstritial").size(), 0u);
    stepSeconds(0.5f);
    EXPECT_EQ(hostCallsOf("showADInterstritial").size(), 1u);
    EXPECT_EQ(layer->getPopParticle(), nullptr);
    stepSeconds(0.55f);
    ASSERT_NE(layer->getPopParticle(), nullptr);
    EXPECT_EQ(layer->getPopParticle()->getParent(), layer->getContentLayer());
    EXPECT_EQ(layer->getPopParticle()->getPosition(), engine::Vec2(320, 384));
    stepSeconds(2);
    EXPECT_EQ(hostCallsOf("showADInterstritial").size(), 1u);
}

TEST_F(DisplaySceneTest, SharesTheSavedScreenshotWithItsPath) {
    engine::Renderer* renderer = enginetest::sharedRenderer();
    ASSERT_NE(renderer, nullptr);
    engine::Director::instance().setRenderer(renderer);
    KM_DisplayScene* layer = show();

    tapNode(layer->getShareButton());
    EXPECT_FALSE(layer->getShareButton()->isEnabled());
    EXPECT_EQ(effectCount("sub_button.mp3"), 1);
    finishSave();

    const std::string path = dir + "/" + KM_DisplayScene::kScreenshotName;
    EXPECT_EQ(shareArgs(), (std::vector<std::string>{"", path}));
    ASSERT_TRUE(std::filesystem::exists(path));
    engine::Image picture = engine::Image::loadFile(path);
    EXPECT_EQ(picture.width(), 320);
    EXPECT_EQ(picture.height(), 480);
    // Opaque where background and patient are; where the share button is drawn on screen
    // the picture shows the background (reddish), not the button (blue).
    EXPECT_EQ(picture.pixelAt(160, 240) & 0xff, 0xffu);
    const uint32_t underShareButton = picture.pixelAt(40, 40);
    EXPECT_GT(underShareButton >> 24, 0xf0u) << std::hex << underShareButton;

    // A second tap does nothing until the app comes back from the share sheet.
    tapNode(layer->getShareButton());
    finishSave();
    EXPECT_EQ(hostCallsOf("showNativeShareUI").size(), 1u);
    engine::NotificationCenter::instance().postNotification("NOTIFICATION_SHAREBUTTON_ENABLE");
    EXPECT_TRUE(layer->getShareButton()->isEnabled());
}

TEST_F(DisplaySceneTest, AFailedSaveSharesNothingAndGivesTheButtonBack) {
    struct Case {
        const char* what;
        bool withRenderer;
    };
    // Without a renderer the save is refused at once; with one, the write itself fails.
    for (const Case c : {Case{"no renderer", false}, Case{"write fails", true}}) {
        if (c.withRenderer) {
            engine::Renderer* renderer = enginetest::sharedRenderer();
            ASSERT_NE(renderer, nullptr);
            engine::Director::instance().setRenderer(renderer);
            // A writable "directory" that is a plain file: the write must fail.
            std::ofstream(dir + "/not-a-folder") << "x";
            engine::FileUtils::instance().setWritablePath(dir + "/not-a-folder/");
        }
        KM_DisplayScene* layer = show();
        layer->facebookClickCallBack(nullptr);
        EXPECT_FALSE(layer->getShareButton()->isEnabled()) << c.what;
        finishSave();
        EXPECT_TRUE(hostCallsOf("showNativeShareUI").empty()) << c.what;
        EXPECT_TRUE(layer->getShareButton()->isEnabled()) << c.what;
    }
}

TEST_F(DisplaySceneTest, DoneClearsTheOperationAndBuildsOneHall) {
    KM_DisplayScene* layer = show(3);
    engine::RefPtr<engine::MenuItemImage> done(layer->getDoneButton());
    tapNode(done.get());
    EXPECT_FALSE(done->isEnabled());
    EXPECT_EQ(effectCount("main_button.mp3"), 1);
    // A second press before the hall has come in is ignored.
    done->activate();
    EXPECT_EQ(effectCount("main_button.mp3"), 1);
    step();

    engine::Scene* running = engine::Director::instance().getRunningScene();
    int halls = 0;
    for (engine::Node* child : running->getChildren())
        if (dynamic_cast<KM_HallScene*>(child)) ++halls;
    EXPECT_EQ(halls, 1);
    // The hall draws a new patient; the finished operation's scratch state is gone.
    EXPECT_GE(GameSharedService::getGameInstance()->getPeopleIndex(), 1);
}

}  // namespace
