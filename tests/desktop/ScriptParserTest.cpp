// The script language: every command's arguments, comments and quoting, and errors that
// name their line.
#include <gtest/gtest.h>

#include "desktop/script/Script.h"

namespace {

using desktop::CommandKind;
using desktop::Script;
using desktop::ScriptError;

// Parses text that the caller expects to be valid. A parse error is recorded as a non-fatal
// failure showing the first error, and the script is still returned, so callers must check the
// command count before they index into it.
Script parseOk(const std::string& text) {
    Script script;
    std::vector<ScriptError> errors = desktop::parseScript(text, "t.script", &script);
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : desktop::formatScriptError("t.script", errors[0]));
    return script;
}

// One valid line and the fields the parser must fill from it. The text of selector terms is left
// to SelectorsKeepEveryTerm; here only their number counts.
struct GoodCase {
    const char* line;
    CommandKind kind;
    // Compared exactly, element by element, so a fraction such as 0.1f must parse to the very same
    // float as the literal.
    std::vector<float> numbers;
    size_t selectors;
    const char* name;
    // What follows the name: "expect-setting coins 50" gives the name "coins" and the single
    // argument "50", kept as text and not put into numbers.
    std::vector<std::string> args;
};

// Each row is parsed as a script of its own with no newline at the end, so the end of the text
// must close a line too. The quoted rows show that "" still counts as an argument and that a #
// inside quotes starts no comment.
TEST(ScriptParser, ParsesEveryCommandWithItsArguments) {
    const GoodCase cases[] = {
        {"wait 1.5", CommandKind::Wait, {1.5f}, 0, "", {}},
        {"tap 10 -20.5", CommandKind::Tap, {10, -20.5f}, 0, "", {}},
        {"drag 1 2 3 4 0.25", CommandKind::Drag, {1, 2, 3, 4, 0.25f}, 0, "", {}},
        {"tap-node class=Sprite,tag=3", CommandKind::TapNode, {}, 1, "", {}},
        {"drag-node tag=1 picture=a.png 2", CommandKind::DragNode, {2}, 2, "", {}},
        {"key back", CommandKind::KeyBack, {}, 0, "back", {}},
        {"tilt 0.1 -0.2 -1", CommandKind::Tilt, {0.1f, -0.2f, -1}, 0, "", {}},
        {"background", CommandKind::Background, {}, 0, "", {}},
        {"foreground", CommandKind::Foreground, {}, 0, "", {}},
        {"call PubShareService.didCompleteVideo", CommandKind::Call, {}, 0, "PubShareService.didCompleteVideo", {}},
        {"call A.b 1 \"two words\" \"\"", CommandKind::Call, {}, 0, "A.b", {"1", "two words", ""}},
        {"screenshot out/a.png", CommandKind::Screenshot, {}, 0, "out/a.png", {}},
        {"dump /tmp/d.json", CommandKind::Dump, {}, 0, "/tmp/d.json", {}},
        {"expect-scene KM_HallScene", CommandKind::ExpectScene, {}, 0, "KM_HallScene", {}},
        {"expect-node picture=x.png", CommandKind::ExpectNode, {}, 1, "", {}},
        {"expect-no-node tag=7", CommandKind::ExpectNoNode, {}, 1, "", {}},
        {"expect-setting coins 50", CommandKind::ExpectSetting, {}, 0, "coins", {"50"}},
        {"expect-setting name \"a b # c\"", CommandKind::ExpectSetting, {}, 0, "name", {"a b # c"}},
        {"expect-host-call showAD false", CommandKind::ExpectHostCall, {}, 0, "showAD", {"false"}},
        {"expect-host-call loadAD", CommandKind::ExpectHostCall, {}, 0, "loadAD", {}},
    };
    for (const GoodCase& c : cases) {
        SCOPED_TRACE(c.line);
        Script script = parseOk(c.line);
        // Fatal on purpose: the next line reads commands[0], which does not exist if the row
        // failed to parse.
        ASSERT_EQ(script.commands.size(), 1u);
        const desktop::ScriptCommand& command = script.commands[0];
        EXPECT_EQ(command.kind, c.kind);
        EXPECT_EQ(command.numbers, c.numbers);
        // For "drag-node tag=1 picture=a.png 2" this is 2, while the trailing 2 goes into numbers.
        EXPECT_EQ(command.selectors.size(), c.selectors);
        EXPECT_EQ(command.name, c.name);
        EXPECT_EQ(command.args, c.args);
        EXPECT_EQ(command.line, 1);
    }
}

TEST(ScriptParser, SkipsCommentsAndBlankLinesAndKeepsLineNumbers) {
    // Counted by line: 1 comment, 2 empty, 3 wait, 4 only a tab, 5 tap ending in a carriage
    // return, 6 comment. Skipped lines must still advance the count, and the carriage return must
    // not become part of the last number.
    Script script = parseOk("# a script\n\n  wait 1   # one second\n\t\ntap 1 2\r\n#tap 3 4\n");
    ASSERT_EQ(script.commands.size(), 2u);
    EXPECT_EQ(script.commands[0].line, 3);
    // The source has lost its indentation, the trailing comment and the blanks before it.
    EXPECT_EQ(script.commands[0].source, "wait 1");
    EXPECT_EQ(script.commands[1].line, 5);
    EXPECT_EQ(script.commands[1].kind, CommandKind::Tap);
}

TEST(ScriptParser, SelectorsKeepEveryTerm) {
    Script script = parseOk("tap-node class=Sprite,picture=demo/ball.png,tag=-4\n");
    // at() throws when the command or selector is absent, which fails the test instead of reading
    // past the end of a vector.
    const desktop::NodeSelector& selector = script.commands.at(0).selectors.at(0);
    ASSERT_EQ(selector.terms.size(), 3u);
    EXPECT_EQ(selector.terms[0].kind, desktop::SelectorTerm::Kind::Class);
    EXPECT_EQ(selector.terms[0].text, "Sprite");
    EXPECT_EQ(selector.terms[1].kind, desktop::SelectorTerm::Kind::Picture);
    EXPECT_EQ(selector.terms[1].text, "demo/ball.png");
    EXPECT_EQ(selector.terms[2].kind, desktop::SelectorTerm::Kind::Tag);
    // A tag is held as a number in its own field, sign included, whereas class and picture terms
    // use text.
    EXPECT_EQ(selector.terms[2].tag, -4);
}

struct BadCase {
    const char* line;
    const char* fragment;  // part of the message
};

// The limit rows are in seconds: 90000 is over the 86400 of a day. The limit covers the duration
// of a drag as well as a wait.
TEST(ScriptParser, ReportsEachBadLineWithItsNumber) {
    const BadCase cases[] = {
        {"jump 1", "unknown command \"jump\""},
        {"wait", "expects 1 argument"},
        {"wait 1 2", "expects 1 argument"},
        {"wait soon", "\"soon\" is not a number"},
        {"wait -1", "cannot be negative"},
        {"wait nan", "is not a number"},
        {"tap 1", "expects 2 arguments"},
        {"drag 1 2 3 4 -0.5", "cannot be negative"},
        {"wait 1e30", "cannot exceed a day"},
        {"drag-node tag=1 tag=2 90000", "cannot exceed a day"},
        {"tap-node sprite", "not key=value"},
        {"tap-node colour=red", "unknown selector key \"colour\""},
        {"expect-node tag=x", "is not an integer"},
        {"expect-node class=A,", "not key=value"},
        {"key home", "only \"key back\""},
        {"call didCompleteVideo", "is not Class.method"},
        {"call .x", "is not Class.method"},
        {"expect-setting key", "expects 2 arguments"},
        {"screenshot", "expects 1 argument"},
        {"expect-scene \"\"", "cannot be empty"},
        {"call A.b \"open", "not closed"},
        {"call A.b \"x\"y", "followed by a blank"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.line);
        Script script;
        std::vector<ScriptError> errors = desktop::parseScript(std::string("wait 1\n") + c.line + "\n", "f.script", &script);
        // One mistake must give exactly one error, without follow-up errors from the same line.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].line, 2);
        EXPECT_NE(errors[0].message.find(c.fragment), std::string::npos) << errors[0].message;
        // rfind with position 0 can match only at the very start, so this tests for the prefix
        // "f.script:2: ".
        EXPECT_EQ(desktop::formatScriptError("f.script", errors[0]).rfind("f.script:2: ", 0), 0u);
        // Only "wait 1" is left: a bad line adds no half-filled command.
        EXPECT_EQ(script.commands.size(), 1u);
    }
}

TEST(ScriptParser, CollectsAllErrorsOfAFile) {
    Script script;
    std::vector<ScriptError> errors = desktop::parseScript("wait x\ntap 1 2\nfly\n", "f", &script);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].line, 1);
    EXPECT_EQ(errors[1].line, 3);
    EXPECT_EQ(script.commands.size(), 1u);
}

}  // namespace
