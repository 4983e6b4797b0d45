// The settings store against real files: round trips, conversions, damaged files and a
// writer killed in the middle of flushing.
#include "engine/services/SettingsStore.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/services/FileUtils.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

using engine::SettingsStore;

namespace {

// Runs the settings store against real files in temporary directories and checks what a second
// store, or the raw bytes, show afterwards. Values are set on one store, flushed, and read back by
// a new one on the same path, so memory cannot hide a fault in the file. Damaged, oversized or
// unreadable files must be renamed with a numbered suffix while the store starts empty and stays
// usable. The last test kills a writing child process again and again and compares whole
// snapshots, so that a mix of two value sets cannot pass.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

// Replaces the whole content, and binary mode keeps bytes such as \r exactly as given.
void writeFile(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

// Every key with its value as text and its type-revealing reads, for whole-store comparison.
std::map<std::string, std::string> snapshot(const SettingsStore& store) {
    std::map<std::string, std::string> values;
    for (const std::string& key : store.getAllKeys()) values[key] = store.valueAsText(key).value_or("<none>");
    return values;
}

// Built with format: GCC 12 at -O3 warns falsely on "s" + std::to_string(t).
std::string indexed(char prefix, size_t index) { return engine::format("%c%zu", prefix, index); }

// Some keys imitate the file's own syntax, such as its header, its end line and an entry line, so
// they survive only if separators are escaped. The key with a zero byte passes its length, 8,
// because a plain literal would stop after "nul".
const std::vector<std::string>& oddKeys() {
    static const std::vector<std::string> keys = {
        "plain", "", " ", "with space", "tab\tin", "new\nline", "cr\rlf\n", "quote\"'",
        "back\\slash", "\\n not a newline", "\\", std::string("nul\0byte", 8), "\x01\x1f\x7f",
        "\xff\xfe raw", "ключ ✓", "=", "end", "end\t0", "b\tx\ty", "morvane-settings 1",
    };
    return keys;
}

class SettingsStoreTest : public ::testing::Test {
protected:
    TempDir dir;
    // Initialised from dir, so dir has to stay declared above it.
    std::string path = dir.file("settings.txt");
};

TEST_F(SettingsStoreTest, EveryTypeRoundTripsThroughTheFileWithOddKeysAndValues) {
    const std::vector<std::string> texts = {
        "", "a\nb\r\nc", "\"quoted\" and 'single'", "\\x41 stays literal", std::string("\0\0", 2),
        "tab\there", "trailing backslash\\", "\xe2\x9c\x93 utf-8", "\xc3\x28 invalid utf-8",
    };
    const std::vector<int> ints = {0, -1, 1, INT_MAX, INT_MIN, 42};
    // Holds the extremes as well as negative zero, infinity and 1e-45f, which rounds to the
    // smallest float above zero, so a text form that drops digits or the sign shows up.
    const std::vector<float> floats = {0.1f, -0.0f, FLT_MIN, FLT_MAX, 1e-45f, INFINITY, 3.0f};
    const std::vector<double> doubles = {0.1, -0.0, 5e-324, DBL_MAX, -HUGE_VAL, 1720000000.0, 1.0 / 3};

    {
        SettingsStore store(path);
        size_t i = 0;
        for (const std::string& key : oddKeys()) {
            // The switch uses i before the increment and the values use it after. The first key,
            // "plain", has i = 0 and gets a string, namely texts[1]; the fifth gets a bool with i
            // = 5, which is false.
            switch (i++ % 5) {
                case 0: store.setStringForKey(key, texts[i % texts.size()]); break;
                case 1: store.setIntegerForKey(key, ints[i % ints.size()]); break;
                case 2: store.setFloatForKey(key, floats[i % floats.size()]); break;
                case 3: store.setDoubleForKey(key, doubles[i % doubles.size()]); break;
                case 4: store.setBoolForKey(key, i % 2 == 0); break;
            }
        }
        // One key per odd value as well, so every value is written at least once.
        for (size_t t = 0; t < texts.size(); ++t) store.setStringForKey(indexed('s', t), texts[t]);
        for (size_t t = 0; t < ints.size(); ++t) store.setIntegerForKey(indexed('i', t), ints[t]);
        for (size_t t = 0; t < floats.size(); ++t) store.setFloatForKey(indexed('f', t), floats[t]);
        for (size_t t = 0; t < doubles.size(); ++t) store.setDoubleForKey(indexed('d', t), doubles[t]);
        store.setDoubleForKey("nan", NAN);
        ASSERT_TRUE(store.flush());
    }

    SettingsStore reread(path);
    // 20 odd keys, 9 texts, 6 ints, 7 floats, 7 doubles and the NaN make 50. The sum holds only
    // while no odd key equals an indexed one such as "s0".
    ASSERT_EQ(reread.getAllKeys().size(), oddKeys().size() + texts.size() + ints.size() +
                                              floats.size() + doubles.size() + 1);
    for (const std::string& key : oddKeys()) EXPECT_TRUE(reread.hasKey(key)) << "key " << key;
    for (size_t t = 0; t < texts.size(); ++t)
        EXPECT_EQ(reread.getStringForKey(indexed('s', t), "missing"), texts[t]);
    for (size_t t = 0; t < ints.size(); ++t)
        EXPECT_EQ(reread.getIntegerForKey(indexed('i', t), 7), ints[t]);
    for (size_t t = 0; t < floats.size(); ++t) {
        // The default 7 is in none of the value lists, so a missing or unconvertible entry cannot
        // pass for the stored value.
        float value = reread.getFloatForKey(indexed('f', t), 7);
        EXPECT_EQ(value, floats[t]);
        // -0.0 compares equal to 0.0, so the sign needs its own check.
        EXPECT_EQ(std::signbit(value), std::signbit(floats[t]));
    }
    for (size_t t = 0; t < doubles.size(); ++t) {
        double value = reread.getDoubleForKey(indexed('d', t), 7);
        EXPECT_EQ(value, doubles[t]);
        EXPECT_EQ(std::signbit(value), std::signbit(doubles[t]));
    }
    // NaN is unequal even to itself, so only isnan can confirm it.
    EXPECT_TRUE(std::isnan(reread.getDoubleForKey("nan", 0)));

    // Loading must leave the file as it was, so a further store finds the same content. The
    // snapshots compare text, which also works for the NaN.
    SettingsStore first(path);
    EXPECT_EQ(snapshot(first), snapshot(reread));
}

TEST_F(SettingsStoreTest, TypedReadsConvertBetweenStoredTypes) {
    SettingsStore store(path);
    store.setIntegerForKey("int3", 3);
    store.setIntegerForKey("int0", 0);
    store.setIntegerForKey("intNeg", -5);
    store.setBoolForKey("true", true);
    store.setBoolForKey("false", false);
    store.setDoubleForKey("d2.9", 2.9);
    store.setDoubleForKey("dNeg2.9", -2.9);
    store.setDoubleForKey("dHuge", 1e20);
    // Kept out of the table below, where comparing NaN with EXPECT_EQ would fail even for a
    // correct read.
    store.setDoubleForKey("dNan", NAN);
    store.setDoubleForKey("d3", 3.0);
    store.setFloatForKey("f0.5", 0.5f);
    store.setStringForKey("s12", "12");
    store.setStringForKey("s3.5", "3.5");
    store.setStringForKey("sTrue", "true");
    store.setStringForKey("sWord", "abc");
    store.setStringForKey("sSpaced", " 12");

    // One row gives the expected result of every typed read of a key. An int or double of 99 means
    // that the conversion was refused and the caller's default came back. For example "dHuge" is
    // true as a bool but does not fit an int, so it reads as 99 there, and "sTrue" reads as the
    // integer 1 but has no double.
    struct Case {
        const char* key;
        bool asBool;
        int asInt;
        double asDouble;
        // Empty only for a key that is not stored; a stored value of any type has a text.
        std::optional<std::string> asText;
    };
    // Defaults used below: bool false -> marked by asBool when unconvertible, int 99, double 99.
    const Case cases[] = {
        {"int3", true, 3, 3.0, "3"},
        {"int0", false, 0, 0.0, "0"},
        {"intNeg", true, -5, -5.0, "-5"},
        {"true", true, 1, 1.0, "true"},
        {"false", false, 0, 0.0, "false"},
        {"d2.9", true, 2, 2.9, "2.9"},
        {"dNeg2.9", true, -2, -2.9, "-2.9"},
        {"dHuge", true, 99, 1e20, "1e+20"},
        {"d3", true, 3, 3.0, "3"},
        {"f0.5", true, 0, 0.5, "0.5"},
        {"s12", false, 12, 12.0, "12"},
        {"s3.5", false, 3, 3.5, "3.5"},
        {"sTrue", true, 1, 99.0, "true"},
        {"sWord", false, 99, 99.0, "abc"},
        {"sSpaced", false, 99, 99.0, " 12"},
        {"missing", false, 99, 99.0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(store.getBoolForKey(c.key, false), c.asBool);
        EXPECT_EQ(store.getIntegerForKey(c.key, 99), c.asInt);
        EXPECT_EQ(store.getDoubleForKey(c.key, 99.0), c.asDouble);
        // Covers the float read with the double column. The cast rounds values such as 2.9, hence
        // the comparison with a small tolerance.
        EXPECT_FLOAT_EQ(store.getFloatForKey(c.key, 99.0f), static_cast<float>(c.asDouble));
        EXPECT_EQ(store.valueAsText(c.key), c.asText);
        EXPECT_EQ(store.getStringForKey(c.key, "dflt"), c.asText.value_or("dflt"));
    }
    // A NaN has no integer; unconvertible text keeps a true default too.
    EXPECT_EQ(store.getIntegerForKey("dNan", 99), 99);
    EXPECT_TRUE(store.getBoolForKey("sWord", true));
    EXPECT_TRUE(store.getBoolForKey("missing", true));
}

TEST_F(SettingsStoreTest, OnlyFlushedChangesReachTheFile) {
    SettingsStore store(path);
    store.setIntegerForKey("kept", 1);
    store.setIntegerForKey("removed", 2);
    store.setStringForKey("replaced", "old");
    ASSERT_TRUE(store.flush());

    store.removeKey("removed");
    store.setStringForKey("replaced", "new");
    store.setIntegerForKey("unflushed", 3);
    // A second store sees only the file, so the removal, the new text and the added key must all
    // be absent from it.
    EXPECT_EQ(snapshot(SettingsStore(path)),
              (std::map<std::string, std::string>{{"kept", "1"}, {"removed", "2"}, {"replaced", "old"}}));

    // Reload drops what was never flushed.
    store.reload();
    EXPECT_FALSE(store.hasKey("unflushed"));
    EXPECT_EQ(store.getStringForKey("replaced"), "old");

    // The reload brought back "removed" and the old text, so both edits have to be made again
    // before the flush.
    store.removeKey("removed");
    store.setStringForKey("replaced", "new");
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(snapshot(SettingsStore(path)),
              (std::map<std::string, std::string>{{"kept", "1"}, {"replaced", "new"}}));

    store.removeAllKeys();
    ASSERT_TRUE(store.flush());
    EXPECT_TRUE(SettingsStore(path).getAllKeys().empty());
    // The flush of an empty store keeps the file, and no temporary file stays beside it.
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"settings.txt"});
}

TEST_F(SettingsStoreTest, DefaultStoreLivesInTheWritableDirectory) {
    engine::FileUtils& files = engine::FileUtils::instance();
    // The file utilities are shared by the process, so the old directory is put back at the end.
    // The checks in between are EXPECTs, which do not return early and skip that step.
    std::string previous = files.getWritablePath();
    files.setWritablePath(dir.file("writable"));
    SettingsStore store;
    store.setBoolForKey("App_first_launch", true);
    EXPECT_TRUE(store.flush());
    EXPECT_EQ(store.getFilePath(), dir.file("writable/settings.txt"));
    EXPECT_TRUE(SettingsStore(dir.file("writable/settings.txt")).getBoolForKey("App_first_launch"));
    files.setWritablePath(previous);
}

TEST_F(SettingsStoreTest, FailedFlushKeepsValuesAndReportsFalse) {
    // A regular file in the place of a directory makes every write below it fail, even for a user
    // whom permission bits would not stop.
    writeFile(dir.file("plainfile"), "x");
    SettingsStore store(dir.file("plainfile/settings.txt"));
    store.setIntegerForKey("coins", 50);
    engine::LogCapture log;
    EXPECT_FALSE(store.flush());
    EXPECT_TRUE(log.contains("flush"));
    EXPECT_EQ(store.getIntegerForKey("coins"), 50);
}

// Every way a file can be damaged: each strict prefix of a good file, and hand-made faults.
TEST_F(SettingsStoreTest, DamagedFileIsMovedAsideAndTheStoreStartsEmpty) {
    std::string good;
    {
        SettingsStore store(path);
        store.setStringForKey("name\nwith\\escapes", "va\tlue");
        store.setIntegerForKey("My_Coins", 120);
        store.setDoubleForKey("TORVALE_BONUS_PRE_SAVE_TIME", 1720000000.5);
        ASSERT_TRUE(store.flush());
        good = readFile(path);
    }
    std::vector<std::string> damaged;
    // Starts with the empty file, which counts as damaged too, and ends with the content short of
    // its last byte.
    for (size_t length = 0; length < good.size(); ++length) damaged.push_back(good.substr(0, length));
    // Each entry breaks one rule of the format: a known version and type letter, complete escapes,
    // values that parse and fit (99999999999 is beyond INT_MAX), an end count equal to the
    // entries, no duplicate keys, no extra fields and nothing after the end line.
    damaged.insert(damaged.end(), {
        "garbage",
        "morvane-settings 2\nend\t0\n",
        "morvane-settings 1\nq\tkey\tvalue\nend\t1\n",
        "morvane-settings 1\ns\tkey\tbad\\qescape\nend\t1\n",
        "morvane-settings 1\ns\tkey\tcut\\x4\nend\t1\n",
        "morvane-settings 1\ni\tkey\t12x\nend\t1\n",
        "morvane-settings 1\ni\tkey\t99999999999\nend\t1\n",
        "morvane-settings 1\nb\tkey\tyes\nend\t1\n",
        "morvane-settings 1\ns\tkey\tv\nend\t2\n",
        "morvane-settings 1\ns\tkey\tv\ns\tkey\tw\nend\t2\n",
        "morvane-settings 1\ns\tkey\tv\textra\nend\t1\n",
        "morvane-settings 1\nend\t0\ns\tkey\tv\n",
        good + good,
    });

    for (const std::string& content : damaged) {
        SCOPED_TRACE(::testing::PrintToString(content));
        // A new directory for each case keeps the suffix at 1; in a shared one the number would
        // grow with every damaged file.
        TempDir caseDir;
        std::string casePath = caseDir.file("settings.txt");
        writeFile(casePath, content);
        engine::LogCapture log;
        SettingsStore store(casePath);
        EXPECT_TRUE(store.getAllKeys().empty());
        EXPECT_TRUE(log.contains("corrupt"));
        // The damaged file is renamed, not copied, and loading alone does not create a new
        // settings file.
        EXPECT_EQ(caseDir.entries(), std::vector<std::string>{"settings.txt.corrupt-1"});
        EXPECT_EQ(readFile(casePath + ".corrupt-1"), content);
    }

    // A store recovered from damage writes a fresh file; later damage gets the next name.
    writeFile(path, "garbage one");
    SettingsStore store(path);
    EXPECT_EQ(store.getIntegerForKey("My_Coins", -1), -1);
    store.setIntegerForKey("My_Coins", 5);
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(SettingsStore(path).getIntegerForKey("My_Coins"), 5);
    writeFile(path, "garbage two");
    // Reload handles damage as the constructor does. The 5 held in memory is dropped along with
    // the unreadable file, and the older .corrupt-1 is not overwritten.
    store.reload();
    EXPECT_FALSE(store.hasKey("My_Coins"));
    EXPECT_EQ(readFile(path + ".corrupt-1"), "garbage one");
    EXPECT_EQ(readFile(path + ".corrupt-2"), "garbage two");
}

// Legacy lines: what older builds wrote, an end line with the count alone.
std::string legacyFile(const std::string& entries, size_t count) {
    // Each entry must bring its own newline, and the count is taken as given.
    // legacyFile("i\tkey\t7\n", 1) gives the header line, the entry and "end\t1\n", with no
    // checksum after the count.
    return "morvane-settings 1\n" + entries + "end\t" + std::to_string(count) + "\n";
}

TEST_F(SettingsStoreTest, OnlyWhatTheStoreWritesIsReadAndAChangedDigitIsCaught) {
    const std::string good = "i\tMy_Coins\t120\n";
    // An older build's file still loads, and the next flush adds the checksum.
    writeFile(path, legacyFile("b\tApp_first_launch\tfalse\n" + good, 2));
    {
        engine::LogCapture log;
        SettingsStore store(path);
        EXPECT_EQ(store.getIntegerForKey("My_Coins"), 120);
        EXPECT_FALSE(store.getBoolForKey("App_first_launch", true));
        EXPECT_FALSE(log.contains("corrupt"));
        // Changes a value so that the flush has something to write.
        store.setIntegerForKey("My_Coins", 121);
        ASSERT_TRUE(store.flush());
    }
    std::string written = readFile(path);
    // The tab after the count shows that a third field now follows, which the legacy end line
    // lacks.
    ASSERT_NE(written.find("\nend\t2\t"), std::string::npos) << written;
    EXPECT_EQ(SettingsStore(path).getIntegerForKey("My_Coins"), 121);

    std::string flipped = written;
    // Turns 121 into 721, still a well-formed integer in a well-formed line, so only the checksum
    // can tell.
    flipped[flipped.find("121")] = '7';
    // The legacy files carry no checksum, so their form alone must get them refused: a number
    // counts only in the exact spelling the store writes, 0 and not -0, 7 and not 007. One bad
    // entry refuses the whole file. The literal after \x01 is split because the f of "first" would
    // otherwise be read as a further hex digit.
    const std::vector<std::string> refused = {
        flipped,                                                    // a changed digit
        legacyFile("b\tApp\x01" "first_launch\tfalse\n", 1),        // raw control byte in a key
        legacyFile("s\tkey\tva\x7flue\n", 1),                       // raw 0x7f
        legacyFile("i\tkey\t-0\n", 1),
        legacyFile("i\tkey\t007\n", 1),
        legacyFile("i\tkey\t+7\n", 1),
        legacyFile("d\tkey\t1e0\n", 1),
        legacyFile("f\tkey\t0.10\n", 1),
        legacyFile("s\tkey\t\\x41\n", 1),                           // an escape the encoder never uses
        legacyFile("s\tkey\t\\x0A\n", 1),                           // upper-case hex
        legacyFile("s\tb\t1\ns\ta\t2\n", 2),                        // keys out of order
        "morvane-settings 1\n" + good + "end\t01\n",
        "morvane-settings 1\n" + good + "end\t1\t\n",
        "morvane-settings 1\n" + good + "end\t1\t00000000\n",
    };
    for (const std::string& content : refused) {
        SCOPED_TRACE(::testing::PrintToString(content));
        TempDir caseDir;
        const std::string casePath = caseDir.file("settings.txt");
        writeFile(casePath, content);
        engine::LogCapture log;
        SettingsStore store(casePath);
        EXPECT_TRUE(store.getAllKeys().empty());
        EXPECT_TRUE(log.contains("corrupt"));
        EXPECT_EQ(readFile(casePath + ".corrupt-1"), content);
    }
}

TEST_F(SettingsStoreTest, AFileTooLargeToBeOursIsMovedAsideUnread) {
    struct Case {
        const char* name;
        // Creates the oversized file at the given path, which does not exist yet.
        std::function<void(const std::string&)> make;
    };
    const Case cases[] = {
        // Sparse: no disk is used, and a whole read would hold 2 GiB.
        {"2 GiB", [](const std::string& p) { writeFile(p, ""), std::filesystem::resize_file(p, 2ull << 30); }},
        {"one byte over the cap",
         [](const std::string& p) { writeFile(p, ""), std::filesystem::resize_file(p, SettingsStore::kMaxFileBytes + 1); }},
        // Reports no size and never ends.
        {"a device", [](const std::string& p) { std::filesystem::create_symlink("/dev/zero", p); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir caseDir;
        const std::string casePath = caseDir.file("settings.txt");
        c.make(casePath);
        engine::LogCapture log;
        SettingsStore store(casePath);
        EXPECT_EQ(store.getIntegerForKey("My_Coins", 3), 3);
        EXPECT_TRUE(log.contains("too large")) << c.name;
        // Checks the names only. Reading the moved file back, as the damage tests do, would never
        // end for the link to /dev/zero.
        EXPECT_EQ(caseDir.entries(), std::vector<std::string>{"settings.txt.corrupt-1"});
        // The path is free again after the move, so this flush creates an ordinary file and does
        // not write through the old link.
        store.setIntegerForKey("My_Coins", 4);
        ASSERT_TRUE(store.flush());
        EXPECT_EQ(SettingsStore(casePath).getIntegerForKey("My_Coins"), 4);
    }
}

TEST_F(SettingsStoreTest, UnreadableFileIsMovedAsideToo) {
    std::filesystem::create_directory(path);  // reading a directory fails
    engine::LogCapture log;
    SettingsStore store(path);
    EXPECT_FALSE(store.hasKey("anything"));
    EXPECT_TRUE(log.contains("unreadable"));
    // The directory is renamed whole. Left in place, it would block the flush below, since a file
    // cannot replace a directory.
    EXPECT_TRUE(std::filesystem::is_directory(path + ".corrupt-1"));
    store.setIntegerForKey("My_Level", 2);
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(SettingsStore(path).getIntegerForKey("My_Level"), 2);
}

// Two full value sets with different keys, types and sizes (large enough that a write takes
// a while, so kills land inside writes).
void fillSet(SettingsStore& store, bool second) {
    // Clears the other set first, so a key that only one set has cannot linger in the next.
    store.removeAllKeys();
    for (int i = 0; i < 100; ++i) {
        // Keys 0, 7, 14 and so on up to 98 get a line break and a quote, so escaped keys are part
        // of the kill test as well.
        std::string key = "key" + std::to_string(i) + (i % 7 == 0 ? "\nodd\"" : "");
        // Values grow from 203 to 302 characters, about 25 kB in all, and end in three characters
        // that test the escaping.
        store.setStringForKey(key, std::string(200 + i, second ? 'b' : 'a') + "\n\\\"");
    }
    store.setIntegerForKey("My_Coins", second ? 200 : 100);
    store.setDoubleForKey("time", second ? 2.5 : 1.5);
    store.setFloatForKey("volume", second ? 0.25f : 0.75f);
    store.setBoolForKey("flag", second);
    // Each set has 105 keys, so the count alone cannot tell them apart, but this key can.
    store.setStringForKey(second ? "onlyInSecond" : "onlyInFirst", "x");
}

// A writer killed at any moment, flushing on the main thread or through the background
// writer (whose queue a kill may cut short), leaves one whole value set or the other.
class SettingsKillTest : public SettingsStoreTest, public ::testing::WithParamInterface<bool> {};

// Runs the test once with each kind of flush; false is the main thread.
INSTANTIATE_TEST_SUITE_P(FlushKinds, SettingsKillTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Background" : "MainThread";
                         });

TEST_P(SettingsKillTest, KillDuringFlushLeavesTheOldOrTheNewValues) {
    const bool background = GetParam();
    std::map<std::string, std::string> first;
    std::map<std::string, std::string> second;
    {
        // Used only in memory to get both expected snapshots. It is never flushed, and the check
        // of the directory's entries below relies on that.
        SettingsStore store(dir.file("scratch.txt"));
        fillSet(store, true);
        second = snapshot(store);
        fillSet(store, false);
        first = snapshot(store);
    }
    {
        // Puts the first set on disk, so even the earliest kill finds a complete old file to fall
        // back on.
        SettingsStore store(path);
        fillSet(store, false);
        ASSERT_TRUE(store.flush());
    }

    // The fixed seed gives the same delays on every run, though where a kill lands still depends
    // on scheduling.
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> delayMicros(0, 6000);
    // Taken before the fork. The child compares it with its current parent and leaves the loop if
    // the test process has died.
    const pid_t parent = ::getpid();
    int sawFirst = 0;
    int sawSecond = 0;
    long flushes = 0;
    for (int round = 0; round < 80; ++round) {
        // The child sends one byte through this pipe for each turn of its loop.
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeFds[0]);
            SettingsStore store(path);
            // Alternates the sets so that every flush has new values to write, until the kill ends
            // the loop.
            for (bool useSecond = true; ::getppid() == parent; useSecond = !useSecond) {
                fillSet(store, useSecond);
                // In the background case the byte below says only that the values were queued, so
                // a kill can come before they are written.
                if (background)
                    store.flushInBackground();
                else if (!store.flush())
                    ::_exit(2);
                char done = 'x';
                // The child leaves through _exit, which runs no destructors and no test teardown;
                // those belong to the parent process.
                if (::write(pipeFds[1], &done, 1) != 1) ::_exit(3);
            }
            ::_exit(0);
        }
        ::close(pipeFds[1]);
        char done;
        // Waits for the first byte, so the delay starts once the child is really flushing. The
        // parent's own write end is closed by now, so a child that died early gives a read of 0
        // and not a hang.
        ASSERT_EQ(::read(pipeFds[0], &done, 1), 1) << "the writer never finished a flush";
        ::usleep(static_cast<useconds_t>(delayMicros(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        // Waits until the child is gone, so nothing writes to the file while the reader below
        // loads it.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ::fcntl(pipeFds[0], F_SETFL, O_NONBLOCK);
        char drained[4096];
        ssize_t more = ::read(pipeFds[0], drained, sizeof drained);
        // Counts the byte read before the kill plus those still in the pipe: 3 left over make 4.
        // An empty pipe or a failed read adds nothing.
        flushes += 1 + (more > 0 ? more : 0);
        ::close(pipeFds[0]);
        // An exit code here means that the child stopped before the kill: 2 for a failed flush, 3
        // for a failed write to the pipe.
        ASSERT_TRUE(WIFSIGNALED(status)) << "writer exited on its own with " << WEXITSTATUS(status);

        engine::LogCapture log;
        SettingsStore reader(path);
        std::map<std::string, std::string> found = snapshot(reader);
        // The whole maps are compared, so a file with values from both sets, or with keys missing,
        // matches neither.
        ASSERT_TRUE(found == first || found == second)
            << "round " << round << ": " << found.size() << " keys";
        (found == first ? sawFirst : sawSecond)++;
        ASSERT_FALSE(log.contains("corrupt"));
        // The killed writer's temporary file, if any, is cleared away on load.
        EXPECT_EQ(dir.entries(), std::vector<std::string>{"settings.txt"});
    }
    // Recorded and not asserted, because timing decides how often each set is found.
    RecordProperty("sawFirst", sawFirst);
    RecordProperty("sawSecond", sawSecond);
    RecordProperty("flushes", static_cast<int>(flushes));
}

}  // namespace
