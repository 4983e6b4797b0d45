// What every text-showing node answers: its text, so menus, dumps and selectors can treat
// labels alike whatever draws them.
#pragma once

#include <string>

namespace engine {

class LabelProtocol {
public:
    virtual ~LabelProtocol() = default;
    // UTF-8. Setting the text already shown changes nothing.
    virtual void setString(const std::string& text) = 0;
    virtual const std::string& getString() const = 0;
};

}  // namespace engine
