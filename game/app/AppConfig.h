// The remote-configuration facade: start-up hands it the app version and return from the
// background asks it to refresh. For now the calls only log; the fetching comes later.
#pragma once

#include <string>

class AppConfig {
public:
    static AppConfig* getInstance();

    // Keeps the version and asks for a refresh.
    void doGetConfig(const std::string& appVersion) const;
    void refreshConfig() const;

private:
    AppConfig() = default;
};
