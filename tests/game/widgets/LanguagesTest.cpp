// The language table: which file a device language reads, the entry format, lookups that
// fall back to the key, and missing, empty or malformed files.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/services/FileUtils.h"
#include "game/ui/TQLanguages.h"
#include "tests/game/support/GameTestEnvironment.h"

namespace {

using TQSupports::TQLanguages;

// Points the package root at a temporary folder of its own for each test, so a test decides
// exactly which language files exist.
class LanguagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = gametest::makeTempDir("morvane-languages");
        ASSERT_FALSE(root.empty());
        engine::FileUtils::instance().setPackageRoot(root.string());
        engine::Director::instance().setCurrentLanguage("en");
    }
    void TearDown() override {
        engine::Director::instance().setCurrentLanguage("en");
        engine::FileUtils::instance().setPackageRoot("");
        // The table is shared by the whole process, so it is reloaded after language and root are
        // restored; otherwise the entries of this test would reach the next one.
        TQLanguages::curLanguages()->resetCurrentLanguage();
        gametest::removeTempDir(root);
    }
    void write(const std::string& name, const std::string& text) {
        // Binary mode keeps the bytes exactly as given, which the case with zero bytes needs. The
        // temporary stream closes at the end of the statement, so the file is complete before the
        // table is reloaded.
        std::ofstream(root / name, std::ios::binary) << text;
    }
    // Switches the device language and reloads the table.
    TQLanguages* reload(const std::string& language) {
        engine::Director::instance().setCurrentLanguage(language);
        TQLanguages* table = TQLanguages::curLanguages();
        table->resetCurrentLanguage();
        return table;
    }
    std::filesystem::path root;
};

TEST_F(LanguagesTest, EntryFormatCases) {
    struct Case {
        std::string text;
        const char* key;
        std::optional<std::string> value;  // none: not stored
    };
    // A semicolon ends an entry even inside quotes: "one;two" is cut to "one", the rest is
    // dropped, and "after" is still read. Spaces inside quotes are kept, a repeated key takes its
    // last value, and the final semicolon may be missing. An empty value is not stored at all.
    const Case cases[] = {
        {"\"title\" = \"Hello\";", "title", "Hello"},
        {"\"title\"=\"Hi\";\n\n  remark without quotes\n\"next\" = \"N\";", "next", "N"},
        {"\"cut\" = \"one;two\";\"after\" = \"A\";", "cut", "one"},
        {"\"cut\" = \"one;two\";\"after\" = \"A\";", "after", "A"},
        {"\"empty\" = \"\";", "empty", std::nullopt},
        {"\"bare\" = ;", "bare", std::nullopt},
        {"\"joined\"\"value\";", "joined", std::nullopt},
        {"\"twice\" = \"first\";\n\"twice\" = \"second\";", "twice", "second"},
        {"\" spaced key \" = \" spaced value \";", " spaced key ", " spaced value "},
        {"\"last\" = \"no semicolon\"", "last", "no semicolon"},
        {"\"" + std::string(TQLanguages::kMaxEntryBytes, 'x') + "\" = \"v\";\"ok\" = \"fine\";", "ok",
         "fine"},
    };
    for (const Case& c : cases) {
        const auto entries = TQLanguages::parseEntries(c.text, nullptr);
        const auto found = entries.find(c.key);
        if (c.value) {
            // Has to stop the test when the key is absent, because the next line dereferences the
            // iterator.
            ASSERT_NE(found, entries.end()) << c.text;
            EXPECT_EQ(found->second, *c.value) << c.text;
        } else {
            EXPECT_EQ(found, entries.end()) << c.text;
        }
    }
    int skipped = 0;
    // The key alone fills the byte limit, so quotes and value push the entry over it. It counts as
    // one skipped entry, and parsing goes on with the next.
    const auto entries = TQLanguages::parseEntries(
        "\"" + std::string(TQLanguages::kMaxEntryBytes, 'x') + "\" = \"v\";\"ok\" = \"fine\";", &skipped);
    EXPECT_EQ(entries.size(), 1u);
    EXPECT_EQ(skipped, 1);
}

TEST_F(LanguagesTest, JapaneseReadsJpAndAnyOtherLanguageReadsEn) {
    write("en.txt", "\"greeting\" = \"Hello\";");
    write("jp.txt", "\"greeting\" = \"こんにちは\";");
    EXPECT_STREQ(reload("ja")->valueForString("greeting"), "こんにちは");
    EXPECT_EQ(TQLanguages::curLanguages()->getCurrentLanguage(), TQLanguages::kLanguageJapanese);
    // There is no file for French, so the English table answers.
    EXPECT_STREQ(reload("fr")->valueForString("greeting"), "Hello");
    EXPECT_STREQ(reload("en")->valueForString("greeting"), "Hello");
}

TEST_F(LanguagesTest, UnknownKeyAnswersTheKeyItself) {
    write("en.txt", "\"known\" = \"Value\";\"blank\" = \"\";");
    TQLanguages* table = reload("en");
    const char* key = "unknown";
    // This compares addresses, not text: the table hands back the caller's own pointer, so the
    // result lives only as long as the key passed in.
    EXPECT_EQ(table->valueForString(key), key);
    const char* blank = "blank";
    // An entry with an empty value is never stored, so it is answered like an unknown key.
    EXPECT_EQ(table->valueForString(blank), blank);
    EXPECT_STREQ(table->valueForString("known"), "Value");
    // A null key gives an empty string and not null, so the result can be used as text.
    EXPECT_STREQ(table->valueForString(nullptr), "");
}

TEST_F(LanguagesTest, MissingEmptyOrMalformedFilesLogAndFallBackToKeys) {
    struct Case {
        std::optional<std::string> file;  // none: no en.txt at all
        const char* logged;
    };
    // The malformed row has three faults: no equals sign, no value, and an unclosed quote. The
    // last row passes its length of 17 because the text contains zero bytes, at which a plain
    // literal would end.
    const Case cases[] = {
        {std::nullopt, "en.txt not found"},
        {std::string(), "en.txt is empty"},
        {std::string("no quotes at all; just text;"), "holds no entries"},
        {std::string("\"a\"\"b\";\"c\" = ;\"unterminated"), "3 malformed"},
        {std::string("\0\0\xff\xfe garbage \"\0\";", 17), "holds no entries"},
    };
    for (const Case& c : cases) {
        // Clears the file of the previous row, so the row without a file really finds none.
        std::filesystem::remove(root / "en.txt");
        if (c.file) write("en.txt", *c.file);
        // A new capture for each row keeps a message from an earlier row from satisfying the
        // check.
        engine::LogCapture log;
        TQLanguages* table = reload("en");
        EXPECT_TRUE(log.contains(c.logged)) << c.logged;
        EXPECT_EQ(table->getEntryCount(), 0u) << c.logged;
        EXPECT_STREQ(table->valueForString("a"), "a");
    }
}

TEST_F(LanguagesTest, ResetDropsEntriesOfTheOldLanguage) {
    write("en.txt", "\"only_en\" = \"E\";");
    write("jp.txt", "\"only_jp\" = \"J\";");
    // Loads the English entries first, so that the switch has something to drop.
    reload("en");
    TQLanguages* table = reload("ja");
    EXPECT_STREQ(table->valueForString("only_jp"), "J");
    EXPECT_STREQ(table->valueForString("only_en"), "only_en");
}

TEST_F(LanguagesTest, ShippedFilesBothParse) {
    engine::FileUtils::instance().setPackageRoot(MORVANE_TEST_ASSETS);
    for (const char* language : {"en", "ja"}) {
        engine::LogCapture log;
        TQLanguages* table = reload(language);
        EXPECT_GE(table->getEntryCount(), 5u) << language;
        // Missing, empty or malformed files are logged, so silence means the shipped file was read
        // without complaint.
        EXPECT_FALSE(log.contains("TQLanguages")) << language;
        // A missing entry would return the key itself, so any other text shows that the file
        // translates it, in English too.
        EXPECT_STRNE(table->valueForString("Loading"), "Loading") << language;
    }
}

}  // namespace
