// Image menu item from picture files.
#include "engine/scene/MenuItemImage.h"

#include "engine/core/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"

namespace engine {

namespace {

// Null for an empty name; null with a log line for a picture that cannot be loaded.
Sprite* optionalSprite(const std::string& file, const char* look) {
    if (file.empty()) return nullptr;
    Sprite* sprite = Sprite::create(file);
    if (!sprite) logWarning("MenuItemImage: no %s picture '%s'; going without", look, file.c_str());
    return sprite;
}

}  // namespace

bool MenuItemImage::init() { return MenuItemSprite::init(nullptr, nullptr, nullptr); }

bool MenuItemImage::init(const std::string& normal, const std::string& selected) {
    // The empty disabled name becomes a null sprite, so the item goes on showing its normal
    // picture while disabled.
    return init(normal, selected, std::string());
}

bool MenuItemImage::init(const std::string& normal, const std::string& selected, const std::string& disabled) {
    // The normal picture is loaded first: if it fails, init() returns before the other two files
    // are tried and before the base sets anything up.
    Sprite* normalSprite = normal.empty() ? nullptr : Sprite::create(normal);
    if (!normalSprite) {
        logWarning("MenuItemImage: no normal picture '%s'", normal.c_str());
        return false;
    }
    // A null from optionalSprite() just leaves that slot empty, and updateImagesVisibility() falls
    // back to the normal picture for that state.
    return MenuItemSprite::init(normalSprite, optionalSprite(selected, "selected"),
                                optionalSprite(disabled, "disabled"));
}

bool MenuItemImage::init(const std::string& normal, const std::string& selected, MenuCallback callback) {
    return init(normal, selected, std::string(), std::move(callback));
}

bool MenuItemImage::init(const std::string& normal, const std::string& selected, const std::string& disabled,
                         MenuCallback callback) {
    // The pictures come first, so a failed load returns without storing the call-back. The
    // overload with a target keeps the same order.
    if (!init(normal, selected, disabled)) return false;
    setCallback(std::move(callback));
    return true;
}

bool MenuItemImage::init(const std::string& normal, const std::string& selected, Ref* target,
                         SEL_MenuHandler selector) {
    return init(normal, selected, std::string(), target, selector);
}

bool MenuItemImage::init(const std::string& normal, const std::string& selected, const std::string& disabled,
                         Ref* target, SEL_MenuHandler selector) {
    if (!init(normal, selected, disabled)) return false;
    setTarget(target, selector);
    return true;
}

void MenuItemImage::setNormalSpriteFrame(const std::string& frameName) {
    // The name is looked up first and a null result stops here, so the current picture stays. A
    // found frame goes to the overload taking a frame object, which makes a new sprite, replaces
    // the normal image and takes over its size.
    if (SpriteFrame* frame = SpriteFrameCache::instance().getSpriteFrameByName(frameName))
        setNormalSpriteFrame(frame);
}

void MenuItemImage::setSelectedSpriteFrame(const std::string& frameName) {
    // Also works on an item created without a selected picture: the empty slot is filled, and the
    // new sprite shows at once if the item is enabled and pressed.
    if (SpriteFrame* frame = SpriteFrameCache::instance().getSpriteFrameByName(frameName))
        setSelectedSpriteFrame(frame);
}

void MenuItemImage::setDisabledSpriteFrame(const std::string& frameName) {
    // The new sprite becomes visible straight away when the item is already disabled; otherwise it
    // stays hidden until then.
    if (SpriteFrame* frame = SpriteFrameCache::instance().getSpriteFrameByName(frameName))
        setDisabledSpriteFrame(frame);
}

}  // namespace engine
