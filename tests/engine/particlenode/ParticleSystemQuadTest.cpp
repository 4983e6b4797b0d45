// The particle node: loading definition files (embedded picture or picture file), stepping
// through the director, position types, auto-removal and drawing headless.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "RenderTestSupport.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/director/Director.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/ParticleSystemQuad.h"
#include "engine/scene/Scene.h"

using namespace engine;
using enginetest::pixelNear;

namespace {

constexpr float kFrame = 1.0f / 60;
const std::string kFixtures = MORVANE_PARTICLENODE_FIXTURES;

// Still particles that live long: where they are drawn is where they were born.
ParticleDefinition stillDefinition(float duration, float lifespan) {
    // At 30 births a second a lifespan of 0.3 s keeps about 9 particles alive, so the limit of 30
    // does not hold back the emission in these tests.
    ParticleDefinition d;
    d.maxParticles = 30;
    d.duration = duration;
    d.lifespan = lifespan;
    d.emissionRate = 30;
    d.startSize = 6;
    d.finishSize = ParticleDefinition::kSameSizeAsStart;
    return d;
}

// Runs each test in a fresh scene. The director and the texture cache are shared by the whole
// process, so both are emptied before and after; a texture left by another test could otherwise
// hide a failed load.
class ParticleSystemQuadTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::instance().reset();
        TextureCache::instance().removeAllTextures();
        scene = Scene::create();
        Director::instance().runWithScene(scene);
        // Lets the director take up the scene without any time passing.
        Director::instance().step(0);
    }
    void TearDown() override {
        Director::instance().reset();
        TextureCache::instance().removeAllTextures();
    }
    void steps(int frames) {
        for (int i = 0; i < frames; ++i) Director::instance().step(kFrame);
    }
    Image drawScene() {
        // Visits the scene directly and not through the director, so taking a picture does not
        // advance the particles.
        return enginetest::drawFrame([&](Renderer& r) { scene->visit(r, AffineTransform::identity()); });
    }

    // Not owned here; the director holds the running scene.
    Scene* scene = nullptr;
};

}  // namespace

TEST_F(ParticleSystemQuadTest, EmbeddedPictureIsDecodedAndDrawnAroundTheEmitter) {
    ASSERT_NE(enginetest::sharedRenderer(), nullptr);
    ParticleSystemQuad* system = ParticleSystemQuad::create(kFixtures + "/embedded.plist");
    ASSERT_NE(system, nullptr);
    ASSERT_NE(system->getTexture(), nullptr) << "the embedded gzip + base64 picture was not used";
    EXPECT_EQ(system->getTexture()->getPixelsWide(), 8);
    // GL_SRC_ALPHA, GL_ONE on straight colours is GL_ONE, GL_ONE on premultiplied ones.
    const BlendFunc additive{1, 1};
    EXPECT_EQ(system->getBlendFunc(), additive);
    EXPECT_EQ(system->getPosition(), Vec2(32, 32)) << "the file's source position places the node";
    scene->addChild(system);
    steps(30);
    EXPECT_GT(system->getParticleCount(), 5u);

    // White particles over the green picture, 12 units wide, centred on the emitter.
    Image frame = drawScene();
    // A 12 unit square centred on (32, 32) spans 26 to 38 both ways, so (36, 28) is inside and x =
    // 45 outside. Many particles overlap here, but adding green to green stops at 255 and the
    // other channels add nothing, so the colour stays exact.
    EXPECT_TRUE(pixelNear(frame, 32, 32, packRgba(0, 255, 0, 255)));
    EXPECT_TRUE(pixelNear(frame, 36, 28, packRgba(0, 255, 0, 255)));
    EXPECT_TRUE(pixelNear(frame, 45, 32, packRgba(0, 0, 0, 255)));
    EXPECT_TRUE(pixelNear(frame, 5, 5, packRgba(0, 0, 0, 255)));
}

TEST_F(ParticleSystemQuadTest, TextureFileIsFoundBesideTheDefinition) {
    ASSERT_NE(enginetest::sharedRenderer(), nullptr);
    ParticleSystemQuad* system = ParticleSystemQuad::create(kFixtures + "/textured.plist");
    ASSERT_NE(system, nullptr);
    ASSERT_NE(system->getTexture(), nullptr);
    EXPECT_NE(system->getTexture()->getSourceName().find("spark.png"), std::string::npos);
    // Comparing pointers, not contents: loading the same path again must return the very texture
    // the node uses.
    EXPECT_EQ(system->getTexture(), TextureCache::instance().addImage(kFixtures + "/spark.png"))
        << "the picture is shared through the texture cache";
    EXPECT_EQ(system->getBlendFunc(), BlendFunc::premultiplied());
    scene->addChild(system);
    steps(10);
    Image frame = drawScene();
    EXPECT_TRUE(pixelNear(frame, 32, 32, packRgba(0, 0, 255, 255)));
}

TEST_F(ParticleSystemQuadTest, MissingOrMalformedDefinitionsGiveNull) {
    enginetest::TempDir dir;
    // The first file is malformed, as its dict is never closed. The second is well formed but has
    // an array where the definition's dictionary belongs.
    std::ofstream(dir.file("broken.plist")) << "<plist><dict><key>maxParticles</key></plist>";
    std::ofstream(dir.file("array.plist")) << "<plist><array><real>1</real></array></plist>";
    for (const std::string& file : {dir.file("missing.plist"), dir.file("broken.plist"), dir.file("array.plist")}) {
        // A new capture for each file, so a line logged for one cannot stand in for a silent
        // failure of the next.
        LogCapture log;
        EXPECT_EQ(ParticleSystemQuad::create(file), nullptr) << file;
        EXPECT_FALSE(log.lines().empty()) << file << " failed without a log line";
    }
}

TEST_F(ParticleSystemQuadTest, FinishedSystemRemovesItselfWhenAsked) {
    RefPtr<Node> holder = Node::create();
    scene->addChild(holder);
    // Emits for 0.2 s; the last particles die 0.3 s later.
    ParticleSystemQuad* removing = ParticleSystemQuad::createWithDefinition(stillDefinition(0.2f, 0.3f));
    ASSERT_NE(removing, nullptr);
    removing->setAutoRemoveOnFinish(true);
    holder->addChild(removing);
    // Same timing without the auto-removal, as the control. The RefPtr lets the test look at this
    // one after it has finished, while `removing` must not be used once its parent has dropped it.
    RefPtr<ParticleSystemQuad> staying = ParticleSystemQuad::createWithDefinition(stillDefinition(0.2f, 0.3f));
    scene->addChild(staying);

    // 6 frames are 0.1 s, half of the emission time. The 60 that follow bring the total to 1.1 s,
    // well past the end at 0.5 s.
    steps(6);
    EXPECT_GT(removing->getParticleCount(), 0u);
    EXPECT_TRUE(removing->isActive());
    steps(60);
    // Not held by anyone but its parent, the node is gone now; ASan would catch a later use.
    EXPECT_EQ(holder->getChildrenCount(), 0u);
    EXPECT_TRUE(staying->isFinished());
    EXPECT_EQ(staying->getParent(), scene) << "without auto-remove a finished system stays";

    // A reset brings the finished one back to life.
    staying->resetSystem();
    EXPECT_TRUE(staying->isActive());
    steps(3);
    EXPECT_GT(staying->getParticleCount(), 0u);
}

TEST_F(ParticleSystemQuadTest, StopAndDurationControlTheEmission) {
    // The duration of -1 emits without end, so only stopSystem can finish this system.
    RefPtr<ParticleSystemQuad> system = ParticleSystemQuad::createWithDefinition(stillDefinition(-1, 0.25f));
    scene->addChild(system);
    steps(10);
    EXPECT_TRUE(system->isActive());
    // Stopping ends the births, not the particles: those alive live out their 0.25 s. That is 15
    // frames, so the 30 below are enough for the count to reach zero.
    system->stopSystem();
    size_t alive = system->getParticleCount();
    EXPECT_GT(alive, 0u);
    steps(30);
    EXPECT_EQ(system->getParticleCount(), 0u);
    EXPECT_TRUE(system->isFinished());

    system->resetSystem();
    system->setDuration(0.1f);
    // 12 frames are 0.2 s, twice the new duration, which has replaced the endless one set at
    // creation.
    steps(12);
    EXPECT_FALSE(system->isActive()) << "the new duration ended the emission";
}

TEST_F(ParticleSystemQuadTest, NothingHappensWhileTheNodeIsOffStage) {
    RefPtr<ParticleSystemQuad> system = ParticleSystemQuad::createWithDefinition(stillDefinition(-1, 1));
    // On the stage these 10 frames would give about 5 births at 30 a second, so a count of zero
    // means that no time reached the node.
    steps(10);
    EXPECT_EQ(system->getParticleCount(), 0u);
}

namespace {

// Both shifts are measured from the place of birth, so the second includes the first: a particle
// that follows both moves has (10, 0) and then (10, 10).
struct PositionCase {
    const char* label;
    ParticlePositionType type;
    Vec2 shiftAfterNodeMove;    // of a live particle in the world when the node moves by (10, 0)
    Vec2 shiftAfterParentMove;  // ... and then its parent by (0, 10)
};

// GoogleTest finds this by the type's namespace and prints the label for a failing case instead of
// the struct's raw bytes.
void PrintTo(const PositionCase& c, std::ostream* os) { *os << c.label; }

class ParticlePositionTypes : public ParticleSystemQuadTest, public ::testing::WithParamInterface<PositionCase> {};

}  // namespace

TEST_P(ParticlePositionTypes, DecidesWhatLiveParticlesFollow) {
    const PositionCase& c = GetParam();
    Node* parent = Node::create();
    parent->setScale(2);  // world shifts are not node-space shifts under a scaled parent
    scene->addChild(parent);
    ParticleSystemQuad* system = ParticleSystemQuad::createWithDefinition(stillDefinition(-1, 10));
    system->setPositionType(c.type);
    system->setPosition(20, 20);
    parent->addChild(system);
    steps(3);
    ASSERT_GT(system->getParticleCount(), 0u);
    // Particle positions are given in the system's own space, which moves with the node, so each
    // reading is converted to the world anew. With a lifespan of 10 s the first particle stays the
    // same one throughout.
    auto firstInWorld = [&] { return system->convertToWorldSpace(system->getParticlePosition(0)); };
    Vec2 born = firstInWorld();
    EXPECT_EQ(born, Vec2(40, 40));

    system->setPosition(25, 20);  // 10 world units, the parent doubles
    // The step gives the system the chance to make up for the node's move before the particle is
    // read again.
    steps(1);
    Vec2 afterNode = firstInWorld() - born;
    EXPECT_NEAR(afterNode.x, c.shiftAfterNodeMove.x, 1e-3) << c.label;
    EXPECT_NEAR(afterNode.y, c.shiftAfterNodeMove.y, 1e-3) << c.label;

    // The parent's position is not subject to its own scale, so this is 10 world units, unlike the
    // node's 5 above.
    parent->setPosition(0, 10);
    steps(1);
    Vec2 afterParent = firstInWorld() - born;
    EXPECT_NEAR(afterParent.x, c.shiftAfterParentMove.x, 1e-3) << c.label;
    EXPECT_NEAR(afterParent.y, c.shiftAfterParentMove.y, 1e-3) << c.label;
}

// Free particles stay fixed in the world, relative ones in the parent's space and grouped ones in
// the node's, hence no shift, the parent's alone, or both. The labels become part of the test
// names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Types, ParticlePositionTypes,
                         ::testing::Values(PositionCase{"free", ParticlePositionType::Free, {0, 0}, {0, 0}},
                                           PositionCase{"relative", ParticlePositionType::Relative, {0, 0}, {0, 10}},
                                           PositionCase{"grouped", ParticlePositionType::Grouped, {10, 0}, {10, 10}}),
                         [](const ::testing::TestParamInfo<PositionCase>& info) { return info.param.label; });
