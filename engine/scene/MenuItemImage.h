// A menu item made from picture files: a sprite each for the normal, selected and disabled
// looks, loaded through the texture cache.
#pragma once

#include <string>

#include "engine/scene/MenuItemSprite.h"

namespace engine {

// A missing normal picture fails the creation (null, logged); a missing selected or
// disabled picture is logged and the item goes without that look. An empty name means
// "no picture for this look".
class MenuItemImage : public MenuItemSprite {
public:
    ENGINE_CREATE_FUNC(MenuItemImage)
    MenuItemImage() = default;

    using MenuItemSprite::init;
    // An empty item; give it pictures later with the setters.
    bool init() override;
    virtual bool init(const std::string& normal, const std::string& selected);
    virtual bool init(const std::string& normal, const std::string& selected, const std::string& disabled);
    virtual bool init(const std::string& normal, const std::string& selected, MenuCallback callback);
    virtual bool init(const std::string& normal, const std::string& selected, const std::string& disabled,
                      MenuCallback callback);
    virtual bool init(const std::string& normal, const std::string& selected, Ref* target,
                      SEL_MenuHandler selector);
    virtual bool init(const std::string& normal, const std::string& selected, const std::string& disabled,
                      Ref* target, SEL_MenuHandler selector);

    // Sprites of the frames, by frame object (see MenuItemSprite) or name through the
    // sprite frame cache; an unknown name changes nothing (the cache logs it).
    using MenuItemSprite::setNormalSpriteFrame;
    using MenuItemSprite::setSelectedSpriteFrame;
    using MenuItemSprite::setDisabledSpriteFrame;
    void setNormalSpriteFrame(const std::string& frameName);
    void setSelectedSpriteFrame(const std::string& frameName);
    void setDisabledSpriteFrame(const std::string& frameName);
};

}  // namespace engine
