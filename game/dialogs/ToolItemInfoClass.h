// One tool of an operation as the tools book lists it: its icon, the coins it earns and a
// used flag that the book itself never reads.
#pragma once

#include <string>

#include "engine/core/Ref.h"

class ToolItemInfoClass : public engine::Ref {
public:
    // A record with an empty icon name, 0 coins and the flag clear.
    static ToolItemInfoClass* create();
    ~ToolItemInfoClass() override = default;

    std::string getFileNameStr() const { return fileNameStr; }
    void setFileNameStr(const std::string& name) { fileNameStr = name; }
    int getWinCoins() const { return winCoins; }
    void setWinCoins(int coins) { winCoins = coins; }
    bool getIsToolUsed() const { return isToolUsed; }
    void setIsToolUsed(bool used) { isToolUsed = used; }

    bool init() { return true; }

protected:
    ToolItemInfoClass() = default;
    template <class T, class... Args>
    friend T* engine::createAutoreleased(Args&&... args);

private:
    std::string fileNameStr;
    int winCoins = 0;
    bool isToolUsed = false;
};
