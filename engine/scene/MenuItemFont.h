// A label menu item with its own system-font label, in a font name and size shared by
// every item made afterwards unless given.
#pragma once

#include <string>

#include "engine/scene/MenuItemLabel.h"

namespace engine {

class MenuItemFont : public MenuItemLabel {
public:
    ENGINE_CREATE_FUNC(MenuItemFont)
    MenuItemFont() = default;

    using MenuItemLabel::init;
    virtual bool init(const std::string& text);
    virtual bool init(const std::string& text, MenuCallback callback);
    virtual bool init(const std::string& text, Ref* target, SEL_MenuHandler selector);

    // Defaults for items made later: "Helvetica", 32.
    static void setDefaultFontName(const std::string& name);
    static const std::string& getDefaultFontName();
    static void setDefaultFontSize(float size);
    static float getDefaultFontSize();
};

}  // namespace engine
