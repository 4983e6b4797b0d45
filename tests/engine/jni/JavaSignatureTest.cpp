// Which JNI signatures the bridge accepts and how a call's arguments are checked.
#include "engine/services/detail/JavaSignature.h"

#include <gtest/gtest.h>

namespace {

using engine::JavaArgs;
using engine::JavaType;
using engine::detail::checkJavaCall;
using engine::detail::parseJavaSignature;

// Checks the two steps a call's signature goes through: parsing the JNI text into parameter and
// return types, and comparing a call's arguments and wanted result with them. The parser yields
// nothing for text it does not accept, while the check answers with a reason, or an empty string
// when the call fits.
TEST(JavaSignature, ParsesTheSupportedTypes) {
    auto parsed = parseJavaSignature("(ILjava/lang/String;Ljava/lang/String;Z)F");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->parameters, (std::vector<JavaType>{JavaType::Int, JavaType::String,
                                                         JavaType::String, JavaType::Bool}));
    EXPECT_EQ(parsed->returnType, JavaType::Float);

    const std::pair<const char*, JavaType> returns[] = {
        {"()V", JavaType::Void}, {"()Z", JavaType::Bool}, {"()I", JavaType::Int},
        {"()F", JavaType::Float}, {"()Ljava/lang/String;", JavaType::String}};
    for (const auto& [text, type] : returns) {
        auto r = parseJavaSignature(text);
        ASSERT_TRUE(r) << text;
        EXPECT_TRUE(r->parameters.empty()) << text;
        EXPECT_EQ(r->returnType, type) << text;
    }
}

TEST(JavaSignature, RejectsMalformedAndUnsupportedSignatures) {
    // The whole text has to match, so a missing return type, a second one or a stray space is
    // enough to fail. Void is refused as a parameter, and so is float, although "()F" is accepted
    // as a return type.
    const char* rejected[] = {
        "", "V", "()", "(", ")V", "(I", "(I)", "()VV", "(V)V", "(F)V", "(J)V", "()J",
        "(Ljava/lang/Object;)V", "(Ljava/lang/String)V", "([I)V", "()[Ljava/lang/String;",
        " ()V", "()V ",
    };
    // Printed in quotes so that the empty text and those with spaces can be told apart in a
    // failure.
    for (const char* text : rejected) EXPECT_FALSE(parseJavaSignature(text)) << '"' << text << '"';
}

TEST(JavaSignature, ChecksArgumentsAndResultAgainstTheSignature) {
    const char* sig = "(ILjava/lang/String;Ljava/lang/String;I)V";
    // An empty answer means the call fits. The empty string argument still counts as a string.
    EXPECT_EQ(checkJavaCall(sig, JavaArgs{1, std::string(), std::string("m"), 3600}, JavaType::Void), "");

    struct Case {
        const char* name;
        const char* signature;
        JavaArgs args;
        JavaType returnType;
        const char* fragment;
    } cases[] = {
        {"too few", sig, JavaArgs{1}, JavaType::Void, "takes 4 arguments, the call passes 1"},
        {"too many", "()V", JavaArgs{true}, JavaType::Void, "takes 0 arguments"},
        {"bool for int", "(I)V", JavaArgs{true}, JavaType::Void, "argument 1 is boolean"},
        {"int for String", "(Ljava/lang/String;)V", JavaArgs{7}, JavaType::Void,
         "argument 1 is int, the signature wants String"},
        {"wrong result", "()Z", JavaArgs{}, JavaType::String, "returns boolean"},
        {"unsupported", "(J)V", JavaArgs{1}, JavaType::Void, "unsupported signature"},
    };
    for (const auto& c : cases) {
        std::string why = checkJavaCall(c.signature, c.args, c.returnType);
        // Looks only for the telling part of the message, so the wording around it may change. The
        // full text is printed on failure.
        EXPECT_NE(why.find(c.fragment), std::string::npos) << c.name << ": " << why;
    }
}

}  // namespace
