// A reward item of the mini-game side: its picture, its settings key and a box count.
#pragma once

#include <string>

#include "engine/core/Ref.h"

class MiniGamePropInfo : public engine::Ref {
public:
    // An empty record (box count 1), autoreleased.
    static MiniGamePropInfo* create();

    std::string getPicName() const { return picName; }
    void setPicName(const std::string& value) { picName = value; }
    std::string getKeyName() const { return keyName; }
    void setKeyName(const std::string& value) { keyName = value; }
    int getBoxNum() const { return boxNum; }
    void setBoxNum(int value) { boxNum = value; }

private:
    MiniGamePropInfo() = default;

    std::string picName;
    std::string keyName;
    int boxNum = 1;
};
