// Font menu item: a system-font label made from the shared defaults.
#include "engine/scene/MenuItemFont.h"

#include "engine/scene/LabelTTF.h"

namespace engine {

namespace {
// Builds a text label in the current default font and hands it to MenuItemLabel. The name and size
// live in function-local statics shared by all font items, and init() reads them once, so a later
// change leaves existing items alone.
std::string& defaultFontName() {
    static std::string name = "Helvetica";
    return name;
}
float& defaultFontSize() {
    static float size = 32;
    return size;
}
}  // namespace

bool MenuItemFont::init(const std::string& text) {
    return MenuItemLabel::init(LabelTTF::create(text, defaultFontName(), defaultFontSize()));
}

bool MenuItemFont::init(const std::string& text, MenuCallback callback) {
    if (!init(text)) return false;
    setCallback(std::move(callback));
    return true;
}

bool MenuItemFont::init(const std::string& text, Ref* target, SEL_MenuHandler selector) {
    if (!init(text)) return false;
    setTarget(target, selector);
    return true;
}

void MenuItemFont::setDefaultFontName(const std::string& name) { defaultFontName() = name; }
// The reference is to the live default, so a caller that keeps it sees later changes; copy it to
// restore the name afterwards.
const std::string& MenuItemFont::getDefaultFontName() { return defaultFontName(); }
void MenuItemFont::setDefaultFontSize(float size) { defaultFontSize() = size; }
float MenuItemFont::getDefaultFontSize() { return defaultFontSize(); }

}  // namespace engine
