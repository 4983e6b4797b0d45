// SDL message boxes for the desktop window.
#include "engine/platform/desktop/window/SdlMessageBoxBackend.h"

#include <SDL.h>

#include "engine/core/Log.h"

namespace engine {

// Shows modal SDL boxes that hold up the calling thread until answered. show logs the text before
// opening the box, so the message is kept even when SDL fails; askYesNo needs no instance and
// takes its parent window as an argument.
void SdlMessageBoxBackend::show(const std::string& text, const std::string& title) {
    logInfo("message box: [%s] %s", title.c_str(), text.c_str());
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), text.c_str(), parent_) != 0)
        logWarning("message box: SDL could not show it: %s", SDL_GetError());
}

bool SdlMessageBoxBackend::askYesNo(SDL_Window* parent, const std::string& text, const std::string& title) {
    enum : int { kNo = 0, kYes = 1 };
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kNo, "No"},
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, kYes, "Yes"},
    };
    SDL_MessageBoxData data{};
    data.flags = SDL_MESSAGEBOX_INFORMATION;
    data.window = parent;
    data.title = title.c_str();
    data.message = text.c_str();
    data.numbuttons = SDL_arraysize(buttons);
    data.buttons = buttons;
    // Neither button has the id -1, so a box closed without a press does not count as Yes.
    int pressed = -1;
    if (SDL_ShowMessageBox(&data, &pressed) != 0) {
        logWarning("message box: SDL could not ask \"%s\": %s", text.c_str(), SDL_GetError());
        return false;
    }
    return pressed == kYes;
}

}  // namespace engine
