// Tilt-to-pour and shake sprites: readings through the engine's accelerometer, the tilt
// steps and their reports, the tap pour, the shake thresholds and both hints.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Log.h"
#include "engine/input/Accelerometer.h"
#include "engine/input/EventDispatcher.h"
#include "game/ui/KWPourOutAccelerateSprite.h"
#include "game/ui/KWShakeAccelerateSprite.h"
#include "tests/game/ui/GameUiTestSupport.h"

namespace {

using gameuitest::GameUiTest;

// Hands the reading to the engine's shared accelerometer and not to a sprite, so a test also
// covers whether the sprite is listening. The defaults describe a device at rest lying flat, with
// 1 g on z alone.
void deliver(double x, double y = 0, double z = -1) {
    engine::Acceleration reading;
    reading.x = x, reading.y = y, reading.z = z;
    engine::Accelerometer::instance().deliver(reading);
}

// Keeps the rotation reports in order and counts the finishes apart from them, because the reading
// that ends a pour sends a finish and no rotation.
class PourRecorder : public KWPourOutAccelerateSpriteDelegate {
public:
    void didChangePourOutRotation(float rotation) override { rotations.push_back(rotation); }
    void didFinishPourOut(KWPourOutAccelerateSprite*) override { ++finished; }
    std::vector<float> rotations;
    int finished = 0;
};

class ShakeRecorder : public KWShakeAccelerateSpriteDelegate {
public:
    void didShakeSprite(KWShakeAccelerateSprite*) override { ++shakes; }
    int shakes = 0;
};

class AccelerateSpritesTest : public GameUiTest {
protected:
    void SetUp() override {
        GameUiTest::SetUp();
        addPicture("bottle.png", 40, 80);
        addPicture("zzgc_gj_zsjt.png", 20, 30);
        addPicture("zzgc_gj_jt_1.png", 20, 30);
        addPicture("zzgc_gj_jt_2.png", 20, 30);
    }
    // A pouring sprite at (320, 500) on the scene with the range [-90, 0].
    KWPourOutAccelerateSprite* addPourSprite(float start) {
        auto* sprite = KWPourOutAccelerateSprite::spriteWithFileName("bottle.png");
        // ASSERT_NE returns without a value and cannot be used in a function that returns a
        // pointer, so the helper uses EXPECT_NE.
        EXPECT_NE(sprite, nullptr);
        sprite->setPosition(320, 500);
        // The arguments are the start angle, then the lower and upper limits.
        sprite->setPourOutAngleRange(start, -90, 0);
        sprite->setDelegate(&pour);
        // Entering the stage is what makes the sprite listen to readings, so the range and
        // delegate are in place before it.
        scene->addChild(sprite);
        return sprite;
    }
    // The sprite is returned without a parent because the tests differ in whether they switch the
    // accelerometer on before or after it enters the stage.
    KWShakeAccelerateSprite* makeShakeSprite() {
        auto* sprite = KWShakeAccelerateSprite::spriteWithFileName("bottle.png");
        EXPECT_NE(sprite, nullptr);
        sprite->setPosition(200, 300);
        sprite->setDelegate(&shake);
        return sprite;
    }
    PourRecorder pour;
    ShakeRecorder shake;
};

TEST_F(AccelerateSpritesTest, TiltingFullyTurnsTwoDegreesPerReadingAndFinishesOneStepShort) {
    auto* sprite = addPourSprite(0);
    ASSERT_TRUE(engine::Accelerometer::instance().isEnabled());
    // Each reading turns the sprite by 2 degrees. Readings 1 to 43 report -2 to -86, and reading
    // 44 reaches -88 and finishes the pour.
    for (int i = 0; i < 44; ++i) deliver(-0.5);

    // The targets in these tests match x times 300 kept inside the range: -0.5 would give -150 and
    // is held at -90.
    EXPECT_FLOAT_EQ(sprite->getTargetAngle(), -90);
    ASSERT_EQ(pour.rotations.size(), 43u);  // the finishing reading sends no rotation report
    EXPECT_FLOAT_EQ(pour.rotations.front(), -2);
    EXPECT_FLOAT_EQ(pour.rotations.back(), -86);
    EXPECT_EQ(pour.finished, 1);
    EXPECT_FLOAT_EQ(sprite->getRotation(), -88);
    // Finishing switches off both inputs, so neither further tilting nor a tap can pour again.
    EXPECT_FALSE(sprite->getAccelerometerStatu());
    EXPECT_FALSE(sprite->isTouchEnabled());

    deliver(-0.5);
    EXPECT_EQ(pour.rotations.size(), 43u);
    EXPECT_EQ(pour.finished, 1);
}

// From -1 the steps run -3, -5 and so on to -89, so the angle never equals -88 or -90. The finish
// therefore has to come from a comparison with the limit and not from an exact match.
TEST_F(AccelerateSpritesTest, AnOddStartAngleStillFinishesThePour) {
    auto* sprite = addPourSprite(-1);
    // The bound of 60 keeps a pour that never finishes from looping forever; 44 readings are
    // enough.
    for (int i = 0; i < 60 && pour.finished == 0; ++i) deliver(-0.5);
    EXPECT_EQ(pour.finished, 1);
    EXPECT_FLOAT_EQ(sprite->getRotation(), -89);
    EXPECT_FLOAT_EQ(pour.rotations.back(), -87);
}

TEST_F(AccelerateSpritesTest, TargetFollowsOnlyClearTiltChangesAndTheSpriteTurnsBackUp) {
    auto* sprite = addPourSprite(0);
    // Twenty steps of 2 degrees reach -40, halfway down, which leaves room to turn in both
    // directions.
    for (int i = 0; i < 20; ++i) deliver(-0.5);
    ASSERT_FLOAT_EQ(sprite->getRotation(), -40);

    deliver(-0.25);  // -75 is within 20 of -90: the target stays, the sprite goes on down
    EXPECT_FLOAT_EQ(sprite->getTargetAngle(), -90);
    EXPECT_FLOAT_EQ(sprite->getRotation(), -42);

    deliver(-0.1);  // -30 differs by 60: the new target is above, so it turns back up
    EXPECT_FLOAT_EQ(sprite->getTargetAngle(), -30);
    // The step goes up from -42, so the report is -40.
    EXPECT_FLOAT_EQ(pour.rotations.back(), -40);

    deliver(0.4);  // a right tilt leaves the target but still steps and reports
    EXPECT_FLOAT_EQ(sprite->getTargetAngle(), -30);
    EXPECT_FLOAT_EQ(pour.rotations.back(), -38);

    // Four steps lead from -38 to -30, and the remaining readings show that the sprite stays near
    // the target instead of running past it.
    for (int i = 0; i < 10; ++i) deliver(0.4);
    EXPECT_NEAR(sprite->getRotation(), -30, 2.0f);  // rests within one step of the target
    // Reaching a target other than the pour limit does not count as a finished pour.
    EXPECT_EQ(pour.finished, 0);
}

TEST_F(AccelerateSpritesTest, ReadingsAreIgnoredOffStageOrWithAnotherOrientation) {
    auto* sprite = addPourSprite(0);
    // Removal gives up the parent's reference, so this one keeps the sprite alive until it is
    // added again.
    engine::RefPtr<KWPourOutAccelerateSprite> held(sprite);
    sprite->removeFromParentAndCleanup(true);
    deliver(-0.5);
    EXPECT_TRUE(pour.rotations.empty());

    // Entering the stage a second time resumes listening, and the next reading gives the first
    // report.
    scene->addChild(sprite);
    deliver(-0.5);
    EXPECT_EQ(pour.rotations.size(), 1u);

    sprite->setPourOutOrientationEnum(static_cast<PourOutOrientationEnum>(1));
    sprite->setPourOutAngleRange(5, -10, 10);  // ignored in this orientation
    deliver(-0.5);
    EXPECT_EQ(pour.rotations.size(), 1u);
    // The angle is still -2 from the earlier reading: neither the ignored start angle 5 nor the
    // last reading moved the sprite.
    EXPECT_FLOAT_EQ(sprite->getRotation(), -2);
}

TEST_F(AccelerateSpritesTest, TapInsideTipsToThePourAngleAndReportsAtTheEnd) {
    auto* sprite = addPourSprite(-45);
    tap(500, 900);  // outside: claimed but nothing happens
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);

    tap(320, 500);
    // Both inputs go off at the tap itself, before the tipping animation ends, so no reading can
    // turn the sprite in the meantime.
    EXPECT_FALSE(sprite->isTouchEnabled());
    EXPECT_FALSE(sprite->getAccelerometerStatu());
    EXPECT_EQ(sprite->getSpritePourOutMode(), kPourOutModePoured);
    // The two waits bracket the animation: it is still running after 0.4 s and has reported by 0.5
    // s.
    step(gametest::framesIn(0.4f));
    EXPECT_EQ(pour.finished, 0);
    step(gametest::framesIn(0.1f));
    EXPECT_EQ(pour.finished, 1);
    EXPECT_FLOAT_EQ(sprite->getRotation(), -90);

    tap(320, 500);  // the tap listener is gone
    deliver(-0.5);
    // Waits longer than one whole tipping, so a second pour started by the tap would have reported
    // by now.
    step(gametest::framesIn(0.6f));
    EXPECT_EQ(pour.finished, 1);
    // The animated pour reports only its end; rotation reports come from tilt readings.
    EXPECT_TRUE(pour.rotations.empty());
}

TEST_F(AccelerateSpritesTest, PourHintSwingsOnTheParentAndGoesWithTheSprite) {
    auto* sprite = addPourSprite(0);
    sprite->startAccelerateTipAction();
    // The reference keeps the hint alive after it leaves the scene, so its parent can still be
    // asked for.
    engine::RefPtr<engine::Sprite> tip(sprite->getTipSprite());
    ASSERT_TRUE(tip);
    EXPECT_EQ(tip->getParent(), scene);
    EXPECT_EQ(tip->getLocalZOrder(), 15);
    EXPECT_EQ(tip->getPosition(), sprite->getPosition());

    // The hint swings one degree per frame: 40 frames reach -40, and 10 frames of the way back
    // give -30.
    step(40);
    EXPECT_FLOAT_EQ(tip->getRotation(), -40);
    step(10);
    EXPECT_FLOAT_EQ(tip->getRotation(), -30);

    sprite->startAccelerateTipAction();  // a restart leaves no stale hint behind
    EXPECT_EQ(tip->getParent(), nullptr);
    engine::RefPtr<engine::Sprite> second(sprite->getTipSprite());
    // The hint is a child of the scene, not of the sprite, so it has to be taken away separately
    // when the sprite goes. The sprite pointer is not used after this line.
    sprite->removeFromParentAndCleanup(true);
    step(1);
    EXPECT_EQ(second->getParent(), nullptr);
}

// The hints are placed on the sprite's parent, so without one both calls create nothing and log
// the reason.
TEST_F(AccelerateSpritesTest, HintsWithoutAParentShowNothing) {
    engine::LogCapture log;
    auto* pourSprite = KWPourOutAccelerateSprite::spriteWithFileName("bottle.png");
    auto* shakeSprite = makeShakeSprite();
    pourSprite->startAccelerateTipAction();
    shakeSprite->startAccelerateTipAction();
    EXPECT_EQ(pourSprite->getTipSprite(), nullptr);
    EXPECT_EQ(shakeSprite->getFirstTipSprite(), nullptr);
    EXPECT_TRUE(log.contains("hint needs the sprite on a parent"));
    EXPECT_EQ(KWPourOutAccelerateSprite::spriteWithFileName("missing.png"), nullptr);
}

TEST_F(AccelerateSpritesTest, ShakeReportsEveryFrameWhileAnAxisReachesOneAndAHalfG) {
    auto* sprite = makeShakeSprite();
    scene->addChild(sprite);
    // Switched on only after the sprite is on the stage; in the reverse order it hears nothing, as
    // the next test shows.
    sprite->setAccelerometerEnabled(true);
    ASSERT_TRUE(engine::Accelerometer::instance().isEnabled());

    struct Case {
        double x, y, z;
        int reportsIn3Frames;
    };
    // The size of each axis counts on its own, whatever its sign: 1.5 and -1.5 reach the threshold
    // and 1.49 does not. Gravity alone, -1 on z, stays below it.
    const Case cases[] = {
        {0.2, 0.3, -1.6, 3}, {0.2, 0.3, -1.0, 0}, {1.5, 0, 0, 3},
        {0, -1.5, 0, 3},     {0, 0, 1.49, 0},     {-2.0, 0, -1, 3},
    };
    for (const Case& c : cases) {
        shake.shakes = 0;
        // One reading yields three reports over three frames, because the sprite keeps the last
        // reading and checks it again on each frame.
        deliver(c.x, c.y, c.z);
        step(3);
        EXPECT_EQ(shake.shakes, c.reportsIn3Frames) << c.x << "," << c.y << "," << c.z;
    }

    // Leaves a reading above the threshold in place, so the silence that follows is due to the
    // switch and not to a weak value.
    deliver(0, 0, -2);
    sprite->setAccelerometerEnabled(false);
    shake.shakes = 0;
    step(3);
    EXPECT_EQ(shake.shakes, 0);
}

TEST_F(AccelerateSpritesTest, ShakeSwitchedOnBeforeTheStageNeverHearsAReading) {
    auto* sprite = makeShakeSprite();
    sprite->setAccelerometerEnabled(true);
    scene->addChild(sprite);
    // Turns the shared accelerometer on directly, so the missing reports cannot be explained by
    // the device being off.
    engine::Accelerometer::instance().setEnabled(true);
    deliver(0, 0, -2);
    step(3);
    EXPECT_EQ(shake.shakes, 0);
    // The status flag shows only that the sprite was switched on, not that readings reach it.
    EXPECT_TRUE(sprite->getAccelerometerStatu());
}

TEST_F(AccelerateSpritesTest, ShakeHintBobsThirtyUnitsAndStopHidesIt) {
    auto* sprite = makeShakeSprite();  // 40 x 80 at (200, 300)
    scene->addChild(sprite);
    sprite->startAccelerateTipAction();
    engine::Sprite* first = sprite->getFirstTipSprite();
    engine::Sprite* second = sprite->getSecondTipSprite();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->getParent(), scene);
    EXPECT_EQ(first->getLocalZOrder(), 2);
    // The hints stand 24 units to either side of the sprite's x of 200, and the second sits 16
    // higher.
    EXPECT_EQ(first->getPosition(), engine::Vec2(176, 300));
    EXPECT_EQ(second->getPosition(), engine::Vec2(224, 316));

    // Both move one unit per frame: 30 frames down take 300 to 270 and 316 to 286, and 10 frames
    // back up give 280.
    step(30);
    EXPECT_FLOAT_EQ(first->getPositionY(), 270);
    EXPECT_FLOAT_EQ(second->getPositionY(), 286);
    step(10);
    EXPECT_FLOAT_EQ(first->getPositionY(), 280);

    sprite->stopAccelerateTipAction();
    step(5);
    // Stopping hides the hints and freezes them where they are; they remain children of the scene.
    EXPECT_FALSE(first->isVisible());
    EXPECT_FALSE(second->isVisible());
    EXPECT_FLOAT_EQ(first->getPositionY(), 280);
    EXPECT_EQ(first->getParent(), scene);
}

}  // namespace
