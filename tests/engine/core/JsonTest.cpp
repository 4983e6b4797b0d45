// The strict JSON reader: hostile text is refused without crashing, values and members read back.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Json.h"

using engine::Json;

TEST(Json, RefusesHostileTextWithoutCrashing) {
    Json root;
    // A parser that recurses for each bracket would run out of stack on this text unless it limits
    // the depth.
    EXPECT_FALSE(Json::parse(std::string(100000, '['), root)) << "nesting is capped";
    // The compiler turns this escape into a real byte 1, whereas the raw string below leaves its
    // escape for the parser to read.
    EXPECT_FALSE(Json::parse("{\"a\":\"\x01\"}", root)) << "raw control character";
    EXPECT_FALSE(Json::parse(R"({"a":"\ud800"})", root)) << "lone surrogate";
    EXPECT_FALSE(Json::parse("01", root));
    EXPECT_FALSE(Json::parse("[1] x", root)) << "trailing text";
    // The two quotes bring the text to two bytes over the limit.
    std::string huge = "\"" + std::string(Json::kMaxTextBytes, 'a') + "\"";
    EXPECT_FALSE(Json::parse(huge, root)) << "length is capped";
    // None of the refused texts may leave a partly built value behind.
    EXPECT_TRUE(root.isNull());
}

TEST(Json, ReadsValuesAndMembersInOrder) {
    Json root;
    ASSERT_TRUE(Json::parse(R"({"a":"\u00e9\ud83d\ude00","b":1e999,"c":-0.5,"d":[true,null,7]})", root));
    // The surrogate pair d83d de00 joins into the single code point U+1F600, which takes four
    // bytes in UTF-8.
    EXPECT_EQ(root.findMember("a")->getString(), "\xC3\xA9\xF0\x9F\x98\x80");
    EXPECT_TRUE(root.findMember("b")->isNumber());
    // 1e999 exceeds the range of a double but is still valid JSON, so it is accepted as a number
    // and must not pass for an integer.
    EXPECT_FALSE(root.findMember("b")->isInt());
    EXPECT_DOUBLE_EQ(root.findMember("c")->getDouble(), -0.5);
    const Json* d = root.findMember("d");
    ASSERT_TRUE(d && d->isArray());
    ASSERT_EQ(d->getArray().size(), 3u);
    EXPECT_TRUE(d->getArray()[0].getBool());
    EXPECT_TRUE(d->getArray()[1].isNull());
    EXPECT_EQ(d->getArray()[2].getInt(), 7);
    ASSERT_EQ(root.getMembers().size(), 4u);
    EXPECT_EQ(root.getMembers()[3].first, "d");
    EXPECT_EQ(root.findMember("zz"), nullptr);
}
