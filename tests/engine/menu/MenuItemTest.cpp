// The item kinds: image items and their replaceable pictures, label items, toggles.
#include <filesystem>
#include <string>
#include <vector>

#include "MenuTestSupport.h"
#include "engine/core/Log.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/MenuItemLabel.h"
#include "engine/scene/MenuItemToggle.h"

using namespace engine;
using namespace menutest;

namespace {

// Exercises the menu item kinds by changing their state and replacing or removing their pictures,
// then checking what is visible, how big the item is and which call-backs ran. SetUp saves four
// coloured PNG files into a folder named after the test, and tests load them by path or use plain
// blocks instead. The texture cache is shared by the process, so it is emptied before and after
// each test. Tests that need time or taps go through the scene and Director that MenuFixture
// prepares.
class MenuItemTest : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        // A repeated run can use the same paths again, so textures left from before must not
        // answer for the new files.
        TextureCache::instance().removeAllTextures();
        // The test's name in the path keeps tests that run side by side from writing into one
        // folder.
        dir = std::filesystem::temp_directory_path() /
              ("engine-menu-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        normal = picture("normal.png", 30, 20, packRgba(255, 0, 0, 255));
        pressed = picture("pressed.png", 30, 20, packRgba(0, 255, 0, 255));
        disabled = picture("disabled.png", 30, 20, packRgba(0, 0, 255, 255));
        // Differs from the others in both width and height, so a size taken from the wrong picture
        // shows.
        wide = picture("wide.png", 50, 10, packRgba(255, 255, 255, 255));
    }
    void TearDown() override {
        TextureCache::instance().removeAllTextures();
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
        // The base fixture is torn down last, mirroring SetUp, where it comes first.
        MenuFixture::TearDown();
    }
    // Saves a plain picture and returns its full path. It uses EXPECT because the ASSERT macros
    // need a function returning void, so the path comes back even if saving failed.
    std::string picture(const std::string& name, int w, int h, uint32_t rgba) {
        std::string path = (dir / name).string();
        EXPECT_TRUE(Image(w, h, rgba).savePng(path));
        return path;
    }
    // Which of the three images shows (n, s, d or - for none).
    static std::string shown(const MenuItemSprite* item) {
        std::string s;
        if (item->getNormalImage() && item->getNormalImage()->isVisible()) s += "n";
        if (item->getSelectedImage() && item->getSelectedImage()->isVisible()) s += "s";
        if (item->getDisabledImage() && item->getDisabledImage()->isVisible()) s += "d";
        return s.empty() ? "-" : s;
    }

    std::filesystem::path dir;
    std::string normal, pressed, disabled, wide;
};

TEST_F(MenuItemTest, ImageItemShowsOnlyThePictureOfItsState) {
    RefPtr<MenuItemImage> item = MenuItemImage::create(normal, pressed, disabled);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getContentSize(), Size(30, 20));
    EXPECT_EQ(item->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(item->getPictureFile(), normal);
    EXPECT_EQ(shown(item), "n");
    item->selected();
    EXPECT_EQ(shown(item), "s");
    item->unselected();
    EXPECT_EQ(shown(item), "n");
    item->setEnabled(false);
    EXPECT_EQ(shown(item), "d");
    item->setEnabled(true);
    EXPECT_EQ(shown(item), "n");

    // Without the optional looks the normal picture stands in.
    RefPtr<MenuItemImage> plain = MenuItemImage::create(normal, "");
    ASSERT_NE(plain, nullptr);
    plain->selected();
    EXPECT_EQ(shown(plain), "n");
    plain->setEnabled(false);
    EXPECT_EQ(shown(plain), "n");
}

TEST_F(MenuItemTest, ContentSizeFollowsTheNormalPictureWhenReplaced) {
    RefPtr<MenuItemImage> item = MenuItemImage::create(normal, pressed, [](Ref*) {});
    ASSERT_NE(item, nullptr);
    item->setNormalImage(Sprite::create(wide));
    EXPECT_EQ(item->getContentSize(), Size(50, 10));
    EXPECT_EQ(item->getPictureFile(), wide);
    // The new normal picture and the pressed one; a leftover would make it 3.
    EXPECT_EQ(item->getChildrenCount(), 2u) << "the old normal picture is gone";
    // Replacing the selected picture leaves the size alone and keeps the state's look.
    item->selected();
    item->setSelectedImage(Sprite::create(normal));
    EXPECT_EQ(item->getContentSize(), Size(50, 10));
    EXPECT_EQ(shown(item), "s");
    item->setDisabledImage(Sprite::create(disabled));
    // The selected state is still on here, yet the disabled picture wins.
    item->setEnabled(false);
    EXPECT_EQ(shown(item), "d");
}

TEST_F(MenuItemTest, MissingPicturesFailOnlyForTheNormalLook) {
    LogCapture log;
    // Without the normal picture there is no item, while a failed selected picture only leaves
    // that look empty.
    EXPECT_EQ(MenuItemImage::create((dir / "absent.png").string(), pressed), nullptr);
    RefPtr<MenuItemImage> item = MenuItemImage::create(normal, (dir / "absent.png").string(), disabled);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getSelectedImage(), nullptr);
    EXPECT_NE(item->getDisabledImage(), nullptr);
    EXPECT_TRUE(log.contains("absent.png"));
}

TEST_F(MenuItemTest, ImageItemCreatedWithATargetCallsItsHandler) {
    // Records the sender, so the test sees both that the handler ran and which item it was given.
    struct Target : Ref {
        void onTap(Ref* sender) { last = sender; }
        Ref* last = nullptr;
    };
    // Held by the pointer alone, so a failed assertion below still frees it.
    RefPtr<Target> target(new Target);
    // new leaves a count of 1 and the RefPtr makes it 2; this release brings it back to 1, owned
    // by the pointer.
    target->release();
    RefPtr<MenuItemImage> item =
        MenuItemImage::create(normal, pressed, disabled, target, menu_selector(Target::onTap));
    ASSERT_NE(item, nullptr);
    item->activate();
    EXPECT_EQ(target->last, item.get());
    // Cleared so that a call made while disabled could not hide behind the earlier one.
    target->last = nullptr;
    item->setEnabled(false);
    item->activate();
    EXPECT_EQ(target->last, nullptr) << "a disabled item runs nothing";
}

TEST_F(MenuItemTest, PicturesTakenOffTheItemAreForgottenNotTouched) {
    // Only the item holds its pictures: once they are off it they are freed, and a later
    // state change must not reach them (AddressSanitizer reports the use after free).
    RefPtr<MenuItemSprite> item = MenuItemSprite::create(block(30, 20), block(30, 20), block(30, 20));
    ASSERT_NE(item, nullptr);
    // Drops the pool's references to the blocks, leaving the item as their owner; without it a
    // removed picture would live on and a stale pointer would go unnoticed.
    AutoreleasePool::instance().drain();
    item->getSelectedImage()->removeFromParent();
    EXPECT_EQ(item->getSelectedImage(), nullptr);
    // With the selected picture gone, the item falls back to the normal one.
    item->selected();
    EXPECT_EQ(shown(item), "n");
    item->unselected();

    item->removeAllChildren();
    EXPECT_EQ(item->getNormalImage(), nullptr);
    EXPECT_EQ(item->getDisabledImage(), nullptr);
    // Both state changes run with no picture left to show or hide.
    item->setEnabled(false);
    item->selected();
    EXPECT_EQ(shown(item), "-");
    EXPECT_EQ(item->getPictureFile(), "");

    // A new picture takes the empty place as usual.
    item->setNormalImage(block(40, 10));
    item->setEnabled(true);
    EXPECT_EQ(shown(item), "n");
    EXPECT_EQ(item->getContentSize(), Size(40, 10));
}

TEST_F(MenuItemTest, ALabelTakenOffTheItemIsForgottenNotTouched) {
    RefPtr<MenuItemLabel> item = MenuItemLabel::create(block(60, 15), [](Ref*) {});
    ASSERT_NE(item, nullptr);
    // As with the pictures, the pool must let go so that removing the label really frees it.
    AutoreleasePool::instance().drain();
    item->removeAllChildren();
    EXPECT_EQ(item->getLabel(), nullptr);
    // Disabling, recolouring and enabling would each write to the label's colour, so each has to
    // cope with there being none.
    item->setEnabled(false);
    item->setDisabledColor(Color3B(1, 2, 3));
    item->setEnabled(true);
    {
        // The inner block ends the capture right after the one call whose message is wanted.
        LogCapture log;
        item->setString("gone");
        EXPECT_TRUE(log.contains("shows no text"));
    }
    Sprite* label = block(20, 5);
    item->setLabel(label);
    EXPECT_EQ(item->getLabel(), label);
    // Covers removal started by the label itself, where the item was not the one called.
    label->removeFromParent();
    EXPECT_EQ(item->getLabel(), nullptr);
}

TEST_F(MenuItemTest, LabelItemGreysWhileDisabledAndTakesTheLabelsSize) {
    Sprite* label = block(60, 15);
    // Set before the item is made, so it is the colour to bring back later.
    label->setColor(Color3B(10, 200, 30));
    RefPtr<MenuItemLabel> item = MenuItemLabel::create(label, [](Ref*) {});
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getContentSize(), Size(60, 15));
    item->setDisabledColor(Color3B(1, 2, 3));
    item->setEnabled(false);
    EXPECT_EQ(label->getColor(), Color3B(1, 2, 3));
    // A second disable must not store the grey as the label's own colour; otherwise enabling would
    // restore 1, 2, 3.
    item->setEnabled(false);
    item->setEnabled(true);
    EXPECT_EQ(label->getColor(), Color3B(10, 200, 30));
    EXPECT_EQ(MenuItemLabel::create(nullptr), nullptr);
}

TEST_F(MenuItemTest, LabelItemZoomsWhilePressedAndComesBack) {
    RefPtr<MenuItemLabel> item = MenuItemLabel::create(block(60, 15));
    // The zoom plays over time, so the item joins the scene that the Director steps.
    scene->addChild(item);
    item->selected();
    // Ten frames let the zoom finish, so the check sees its end value and not one on the way.
    for (int i = 0; i < 10; ++i) Director::instance().step(kFrame);
    EXPECT_FLOAT_EQ(item->getScale(), 1.2f);
    item->unselected();
    for (int i = 0; i < 10; ++i) Director::instance().step(kFrame);
    EXPECT_FLOAT_EQ(item->getScale(), 1.0f);
}

TEST_F(MenuItemTest, ToggleCyclesOnEachTapAndReportsTheNewIndex) {
    // The sub-items would report here if their own call-backs ran; it has to stay empty.
    std::vector<Ref*> unused;
    MenuItem* off = recordingItem(20, 20, unused);
    // Each sub-item has its own size, so the toggle's size tells which one is selected.
    MenuItem* on = recordingItem(40, 30, unused);
    MenuItem* auto_ = recordingItem(10, 10, unused);
    std::vector<size_t> indices;
    // The list of items ends with nullptr, which marks where the variable arguments stop. The
    // call-back reads the index from the sender, so it records the value after the change.
    MenuItemToggle* toggle = MenuItemToggle::createWithCallback(
        [&indices](Ref* sender) { indices.push_back(static_cast<MenuItemToggle*>(sender)->getSelectedIndex()); },
        off, on, auto_, nullptr);
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->getSelectedItem(), off);
    EXPECT_EQ(toggle->getContentSize(), Size(20, 20));
    EXPECT_EQ(off->getParent(), toggle);

    // The menu's position is also where the taps go, so they keep hitting the toggle while its
    // size changes.
    Menu* menu = Menu::create(toggle, nullptr);
    menu->setPosition(100, 100);
    scene->addChild(menu);
    for (int i = 0; i < 4; ++i) tap(Vec2(100, 100));
    // Starting from 0 with three items, four taps give 1, 2, then back to 0, then 1.
    EXPECT_EQ(indices, (std::vector<size_t>{1, 2, 0, 1}));
    EXPECT_EQ(toggle->getSelectedItem(), on);
    EXPECT_EQ(toggle->getContentSize(), Size(40, 30));
    EXPECT_EQ(on->getParent(), toggle);
    // Off the tree but still kept by the toggle, which came back to it on the third tap.
    EXPECT_EQ(off->getParent(), nullptr) << "only the selected item is shown";
    EXPECT_TRUE(unused.empty()) << "sub-items do not run their own call-backs";

    toggle->setEnabled(false);
    // Disabling the toggle also reaches the selected sub-item, so that one can show its disabled
    // look.
    EXPECT_FALSE(on->isEnabled());
    toggle->activate();
    EXPECT_EQ(toggle->getSelectedIndex(), 1u);
    // Three items allow indices 0 to 2; 7 leaves the selection at 1.
    toggle->setSelectedIndex(7);
    EXPECT_EQ(toggle->getSelectedIndex(), 1u);
}

}  // namespace
