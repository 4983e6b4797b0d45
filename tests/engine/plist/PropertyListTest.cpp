// The property-list reader: every value type, the XML around it, typed reads, and refusal of
// malformed or oversized documents.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/services/FileUtils.h"
#include "engine/services/PropertyList.h"

using engine::LogCapture;
using engine::parsePropertyList;
using engine::PlistValue;

namespace {

std::string wrap(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n" +
           body + "\n</plist>\n";
}

}  // namespace

TEST(PropertyList, ReadsEveryValueTypeInNestedContainers) {
    // Eleven keys. Among them are both spellings of an empty element (`<true/>` and
    // `<false></false>`), base64 spread over indented lines, and containers inside containers.
    const std::string doc = wrap(R"(<dict>
    <key>name</key><string>heart &amp; &lt;soul&gt; &quot;x&quot; &apos;y&apos;</string>
    <key>count</key><integer>-42</integer>
    <key>big</key><integer>9007199254740993</integer>
    <key>ratio</key><real>0.25</real>
    <key>exp</key><real>-1.5e3</real>
    <key>on</key><true/>
    <key>off</key><false></false>
    <key>blob</key><data>
        TWFu
        IGlz
    </data>
    <key>when</key><date>2024-05-01T10:00:00Z</date>
    <key>empty</key><string/>
    <key>list</key>
    <array>
        <integer>1</integer>
        <array><string>deep</string><dict/></array>
        <dict><key>k</key><real>2</real></dict>
        <array/>
    </array>
</dict>)");
    auto root = parsePropertyList(doc, "types.plist");
    ASSERT_TRUE(root.has_value());
    ASSERT_TRUE(root->isDict());
    EXPECT_EQ(root->size(), 11u);
    EXPECT_EQ(root->valueForKey("name").asString(), "heart & <soul> \"x\" 'y'");
    EXPECT_EQ(root->valueForKey("count").type(), PlistValue::Type::Integer);
    EXPECT_EQ(root->valueForKey("count").asInt(), -42);
    // The number is 2^53 + 1, the first positive integer a double cannot hold. Read by way of a
    // double it would come back as 9007199254740992.
    EXPECT_EQ(root->valueForKey("big").asInt(), 9007199254740993);  // not squeezed through a double
    EXPECT_EQ(root->valueForKey("ratio").type(), PlistValue::Type::Real);
    EXPECT_DOUBLE_EQ(root->valueForKey("ratio").asDouble(), 0.25);
    EXPECT_DOUBLE_EQ(root->valueForKey("exp").asDouble(), -1500.0);
    EXPECT_EQ(root->valueForKey("on").type(), PlistValue::Type::Boolean);
    EXPECT_TRUE(root->valueForKey("on").asBool());
    // The fallback is the opposite of the stored value, so a false here proves that the element
    // was read and not defaulted.
    EXPECT_FALSE(root->valueForKey("off").asBool(true));
    // Fatal on null, because the next check dereferences the pointer.
    ASSERT_NE(root->valueForKey("blob").bytes(), nullptr);
    // The two pieces join to "TWFuIGlz", which decodes to the six bytes of "Man is". The
    // indentation and line breaks between them must not count as base64.
    EXPECT_EQ(*root->valueForKey("blob").bytes(), (PlistValue::Bytes{'M', 'a', 'n', ' ', 'i', 's'}));
    // A date is read back as the text it was written with.
    EXPECT_EQ(root->valueForKey("when").asString(), "2024-05-01T10:00:00Z");
    EXPECT_EQ(root->valueForKey("empty").type(), PlistValue::Type::String);
    // An empty string is still a value, so the fallback must not replace it.
    EXPECT_EQ(root->valueForKey("empty").asString("fallback"), "");

    const PlistValue& list = root->valueForKey("list");
    ASSERT_TRUE(list.isArray());
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list.at(0).asInt(), 1);
    EXPECT_EQ(list.at(1).at(0).asString(), "deep");
    EXPECT_TRUE(list.at(1).at(1).isDict());
    EXPECT_EQ(list.at(1).at(1).size(), 0u);
    EXPECT_FLOAT_EQ(list.at(2).valueForKey("k").asFloat(), 2.0f);
    EXPECT_TRUE(list.at(3).isArray());
    // An index past the end, a missing key and a key asked of an array all give a null value.
    // Callers can therefore chain lookups and test only the last result.
    EXPECT_TRUE(list.at(99).isNull());
    EXPECT_TRUE(root->valueForKey("missing").isNull());
    EXPECT_TRUE(list.valueForKey("name").isNull());  // a key on an array
}

TEST(PropertyList, SkipsCommentsInstructionsCdataAndDoctypeSubsets) {
    // The document starts with a UTF-8 byte order mark. The DOCTYPE's entity value holds a quoted
    // '>', so a reader that skipped to the first '>' would resume in the middle of the
    // declaration. The first and third comments in the plist hold markup that must not be read as
    // elements.
    const std::string doc =
        "\xEF\xBB\xBF<?xml version='1.0'?>\n"
        "<!-- leading comment -->\n"
        "<!DOCTYPE plist [ <!ENTITY x \"a > b\"> ]>\n"
        "<plist version='1.0'>\n"
        "<!-- before <dict> -->\n"
        "<dict>\n"
        "  <!-- <key>ghost</key><string>no</string> -->\n"
        "  <key>a<!-- inside a key -->b</key>\n"
        "  <!-- between key and value -->\n"
        "  <string><![CDATA[<raw> & text]]> plus &#65;&#x42;&#x20AC;&#x1F600;</string>\n"
        "  <key>spaced</key><string>  keeps  spaces \n</string>\n"
        "</dict>\n"
        "<!-- after -->\n"
        "</plist>\n"
        "<!-- trailing --> \n";
    auto root = parsePropertyList(doc);
    ASSERT_TRUE(root.has_value());
    // Only "ab" and "spaced" count, because the ghost pair sits inside a comment.
    EXPECT_EQ(root->size(), 2u);
    EXPECT_FALSE(root->hasKey("ghost"));
    // The key's text on both sides of its comment joins into "ab". The CDATA part keeps its angle
    // brackets and ampersand as they are and runs on into the normal text. The references 65 and
    // 0x42 give A and B, 0x20AC becomes three UTF-8 bytes and 0x1F600 becomes four.
    EXPECT_EQ(root->valueForKey("ab").asString(), "<raw> & text plus AB\xE2\x82\xAC\xF0\x9F\x98\x80");
    // Unlike the whitespace between elements, spaces and line breaks inside a string belong to the
    // value.
    EXPECT_EQ(root->valueForKey("spaced").asString(), "  keeps  spaces \n");
}

TEST(PropertyList, AcceptsABareRootAnEmptyPlistAndRepeatedKeys) {
    // The plist element is optional: a value may itself be the root.
    auto bare = parsePropertyList("<array><integer>7</integer></array>");
    ASSERT_TRUE(bare.has_value());
    EXPECT_EQ(bare->at(0).asInt(), 7);

    // An empty plist is a success holding a null value, which callers can tell from a refusal
    // because a refusal holds no value at all. Whitespace alone counts as empty too.
    for (const char* empty : {"<plist/>", "<plist version=\"1.0\"></plist>", "<plist>\n</plist>"}) {
        auto root = parsePropertyList(empty);
        ASSERT_TRUE(root.has_value()) << empty;
        EXPECT_TRUE(root->isNull()) << empty;
    }

    auto repeated = parsePropertyList(wrap("<dict><key>k</key><integer>1</integer><key>k</key><integer>2</integer></dict>"));
    ASSERT_TRUE(repeated.has_value());
    // The second value replaces the first under the same key, so the size stays 1 and the last one
    // written wins.
    EXPECT_EQ(repeated->size(), 1u);
    EXPECT_EQ(repeated->valueForKey("k").asInt(), 2);
}

TEST(PropertyList, TypedReadsConvertWhereAuthorsDiffer) {
    // Expected results of the four typed reads for one element. The numeric reads pass -1 as their
    // fallback, so -1 in those columns means the text is not a number: "YES" is a usable boolean
    // but reads as -1 both times.
    struct Case {
        const char* element;
        int64_t asInt;
        double asDouble;
        const char* asString;
        bool asBool;
    } cases[] = {
        {"<string>1.5</string>", 1, 1.5, "1.5", true},
        {"<string> 12 </string>", 12, 12.0, " 12 ", true},
        {"<string>+3</string>", 3, 3.0, "+3", true},
        {"<string>-2.75e1</string>", -27, -27.5, "-2.75e1", true},
        {"<string>0</string>", 0, 0.0, "0", false},
        {"<string>YES</string>", -1, -1.0, "YES", true},
        {"<string>false</string>", -1, -1.0, "false", false},
        {"<string>twelve</string>", -1, -1.0, "twelve", false},
        {"<real>2.9</real>", 2, 2.9, "2.9", true},
        {"<real>-2.9</real>", -2, -2.9, "-2.9", true},
        {"<real>0.1</real>", 0, 0.1, "0.1", true},
        {"<real>1e300</real>", INT64_MAX, 1e300, "1e+300", true},
        {"<integer>5</integer>", 5, 5.0, "5", true},
        {"<integer>0</integer>", 0, 0.0, "0", false},
        {"<true/>", 1, 1.0, "true", true},
        {"<false/>", 0, 0.0, "false", false},
    };
    for (const Case& c : cases) {
        // The explicit std::string is needed because two character pointers cannot be added.
        auto root = parsePropertyList(wrap(std::string("<dict><key>v</key>") + c.element + "</dict>"));
        ASSERT_TRUE(root.has_value()) << c.element;
        const PlistValue& v = root->valueForKey("v");
        // Fractions are cut towards zero, not rounded down: -2.75e1 is -27.5 and gives -27, and
        // 2.9 gives 2. A real beyond the 64-bit range stops at the limit, so 1e300 gives
        // INT64_MAX.
        EXPECT_EQ(v.asInt(-1), c.asInt) << c.element;
        EXPECT_DOUBLE_EQ(v.asDouble(-1), c.asDouble) << c.element;
        // A string keeps its text untouched, so " 12 " still has its spaces although it reads as
        // the number 12. A real is written in a short form: 0.1 gives "0.1", not a long run of
        // digits.
        EXPECT_EQ(v.asString("?"), c.asString) << c.element;
        // Strings that are not booleans or numbers take the fallback; check with both.
        bool boolFallbackFree = v.asBool(true) == v.asBool(false);
        // Reads with opposite fallbacks agree only when the value itself decides the answer, and
        // only then is the expected boolean compared. "twelve" returns whichever fallback it is
        // given, so it takes the other branch, which fails if a different element ever gets there.
        if (boolFallbackFree) EXPECT_EQ(v.asBool(), c.asBool) << c.element;
        else EXPECT_STREQ(c.element, "<string>twelve</string>");
    }
    // Containers and bytes are not scalars: every typed read falls back.
    auto root = parsePropertyList(wrap("<array><dict/><array/><data>TWFu</data></array>"));
    ASSERT_TRUE(root.has_value());
    // The fallbacks are values that none of the three elements suggests, so a match shows that the
    // fallback was used. The data element decodes to real bytes and still has no number, text or
    // boolean reading.
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(root->at(i).asInt(9), 9);
        EXPECT_FLOAT_EQ(root->at(i).asFloat(9.5f), 9.5f);
        EXPECT_EQ(root->at(i).asString("fb"), "fb");
        EXPECT_TRUE(root->at(i).asBool(true));
    }
}

TEST(PropertyList, RefusesMalformedDocumentsWithOneLineNamingFileAndReason) {
    // One malformed document and a fragment its log line must contain. A fault is reported where
    // the reader notices it: in "unclosed tag" the dict is never closed, so the `</plist>` that
    // wrap() adds is the tag blamed.
    struct Case {
        const char* name;
        // An owning string, since wrap() returns a temporary that a plain pointer would outlive.
        std::string doc;
        const char* reason;
    } cases[] = {
        {"unclosed tag", wrap("<dict><key>a</key><string>x</string>"), "</plist> closes <dict>"},
        {"unclosed document", "<plist><dict><key>a</key><string>x", "unclosed <string>"},
        {"wrong nesting", wrap("<array><dict></array></dict>"), "</array> closes <dict>"},
        {"mismatched leaf", wrap("<string>x</integer>"), "</integer> closes <string>"},
        {"key without value", wrap("<dict><key>a</key></dict>"), "has no value"},
        {"two keys", wrap("<dict><key>a</key><key>b</key><true/></dict>"), "has no value"},
        {"value without key", wrap("<dict><string>x</string></dict>"), "expects <key>"},
        {"text in dict", wrap("<dict>oops<key>a</key><true/></dict>"), "unexpected text"},
        {"element in string", wrap("<string>a<b>c</b></string>"), "element inside <string>"},
        {"unknown element", wrap("<dict><key>a</key><float>1</float></dict>"), "unknown element <float>"},
        {"bad integer", wrap("<integer>12abc</integer>"), "bad integer"},
        {"integer overflow", wrap("<integer>99999999999999999999</integer>"), "bad integer"},
        {"empty integer", wrap("<integer/>"), "bad integer"},
        {"bad real", wrap("<real>1.2.3</real>"), "bad real"},
        {"bad base64", wrap("<data>TW!u</data>"), "bad base64"},
        {"unknown entity", wrap("<string>&nbsp;</string>"), "unknown entity"},
        {"bare ampersand", wrap("<string>a & b</string>"), "entity"},
        {"bad char reference", wrap("<string>&#xD800;</string>"), "bad character reference"},
        {"null char reference", wrap("<string>&#0;</string>"), "bad character reference"},
        {"two roots", "<plist><true/><false/></plist>", "expected </plist>"},
        {"content after root", "<array/><array/>", "content after the root"},
        {"no root", "<?xml version=\"1.0\"?>\n<!-- nothing -->", "no root"},
        {"unterminated comment", wrap("<!-- <true/>"), "unterminated comment"},
        {"true with text", wrap("<true>yes</true>"), "unexpected text"},
        {"unquoted attribute", "<plist version=1.0><true/></plist>", "unquoted attribute"},
    };
    for (const Case& c : cases) {
        // A new capture for each document, so the count below covers this refusal alone.
        LogCapture log;
        EXPECT_FALSE(parsePropertyList(c.doc, "broken.plist").has_value()) << c.name;
        // Exactly one line per refusal: the reader must stop at the first fault and not report
        // what follows from it. The check is fatal because the first line is read next.
        ASSERT_EQ(log.lines().size(), 1u) << c.name;
        const std::string line = log.lines()[0];
        EXPECT_NE(line.find("broken.plist"), std::string::npos) << c.name << ": " << line;
        EXPECT_NE(line.find(c.reason), std::string::npos) << c.name << ": " << line;
    }
}

TEST(PropertyList, ReportsTheLineOfTheFault) {
    LogCapture log;
    // Lines count from 1: plist, dict and key take the first three, and the unknown element stands
    // on the fourth.
    EXPECT_FALSE(parsePropertyList("<plist>\n<dict>\n<key>a</key>\n<strin>x</strin>\n</dict>\n</plist>", "f").has_value());
    EXPECT_TRUE(log.contains("(line 4)")) << log.lines()[0];
}

TEST(PropertyList, CapsNestingDepthAndSize) {
    // Builds `depth` arrays one inside the other; nested(2) is two opening tags followed by two
    // closing ones.
    auto nested = [](int depth) {
        std::string s;
        for (int i = 0; i < depth; ++i) s += "<array>";
        for (int i = 0; i < depth; ++i) s += "</array>";
        return s;
    };
    // Together with the 65 below this pins the default limit from both sides: 64 levels are
    // accepted and one more is refused.
    EXPECT_TRUE(parsePropertyList(nested(64)).has_value());
    {
        LogCapture log;
        EXPECT_FALSE(parsePropertyList(nested(65), "deep.plist").has_value());
        EXPECT_TRUE(log.contains("deep.plist"));
        EXPECT_TRUE(log.contains("nesting deeper than 64"));
    }
    {
        // Far past any sane depth: refused without exhausting the stack.
        LogCapture log;
        EXPECT_FALSE(parsePropertyList(nested(200000)).has_value());
        // One line even for 200000 levels, because reading ends at the first array that goes too
        // deep.
        EXPECT_EQ(log.lines().size(), 1u);
    }
    engine::PlistLimits tight;
    // The root container counts as the first level. The dict and its array make two, which fits;
    // the dict inside that array is the third.
    tight.maxDepth = 2;
    EXPECT_TRUE(parsePropertyList("<dict><key>a</key><array/></dict>", "t", tight).has_value());
    LogCapture quiet;
    EXPECT_FALSE(parsePropertyList("<dict><key>a</key><array><dict/></array></dict>", "t", tight).has_value());

    std::string big = wrap("<string>" + std::string(1000, 'x') + "</string>");
    engine::PlistLimits small;
    // The limit covers the whole text, header included, and is inclusive: a document of exactly
    // maxBytes passes, and a limit one byte lower refuses it.
    small.maxBytes = big.size();
    EXPECT_TRUE(parsePropertyList(big, "big.plist", small).has_value());
    small.maxBytes = big.size() - 1;
    LogCapture log;
    EXPECT_FALSE(parsePropertyList(big, "big.plist", small).has_value());
    EXPECT_TRUE(log.contains("big.plist"));
    EXPECT_TRUE(log.contains("over the limit"));
    // The default cap is 16 MiB.
    std::string huge = wrap("<string>" + std::string(size_t{16} << 20, 'x') + "</string>");
    // The string's content alone is exactly 16 MiB, so the markup around it takes the document
    // past the cap.
    EXPECT_FALSE(parsePropertyList(huge).has_value());
}

TEST(PropertyList, WriterOutputReadsBackEqual) {
    PlistValue root = PlistValue::makeDict();
    // Markup characters, quotes and a line break: the writer must escape what XML would otherwise
    // read as tags or entities.
    root.setValueForKey("text", PlistValue("a <b> & c\n\"q\""));
    // Does not fit in 32 bits, so a narrowing step in the writer or the reader would show.
    root.setValueForKey("int", PlistValue(int64_t{-9000000000}));
    root.setValueForKey("real", PlistValue(0.1));
    // The smallest positive double. It and 0.1 survive only if the writer prints enough digits for
    // the reader to reach the same bits again.
    root.setValueForKey("tiny", PlistValue(5e-324));
    root.setValueForKey("yes", PlistValue(true));
    // Includes the byte 0 and the highest byte. Four bytes are not a multiple of three, so the
    // last base64 group is a partial one.
    root.setValueForKey("bytes", PlistValue(PlistValue::Bytes{0, 1, 2, 255}));
    PlistValue list = PlistValue::makeArray();
    list.append(PlistValue(1));
    list.append(PlistValue::makeDict());
    list.append(PlistValue::makeArray());
    root.setValueForKey("list", list);
    // An empty key is a legal key and must come back as an entry of its own.
    root.setValueForKey("", PlistValue("empty key"));

    auto back = parsePropertyList(engine::formatPropertyList(root));
    ASSERT_TRUE(back.has_value());
    // Compares the whole tree at once, so a lost entry or a changed value at any level fails here.
    EXPECT_EQ(*back, root);
    // Copies are deep: changing the copy leaves the original alone.
    PlistValue copy = root;
    // Appends inside the nested array, where a shallow copy would still share storage with the
    // original. The copy then has four items and the original keeps three.
    copy.mutableDict()->at("list").append(PlistValue(2));
    EXPECT_EQ(root.valueForKey("list").size(), 3u);
    EXPECT_EQ(copy.valueForKey("list").size(), 4u);
}

TEST(PropertyList, LoadsFilesAndReportsMissingOnes) {
    namespace fs = std::filesystem;
    // The process id keeps test processes running at the same time out of each other's directory.
    fs::path dir = fs::temp_directory_path() / ("plist_test_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::path file = dir / "config.plist";
    // The stream is a temporary, destroyed at the end of this statement. That flushes and closes
    // the file before it is loaded below.
    std::ofstream(file) << wrap("<dict><key>speed</key><real>3.5</real></dict>");
    auto root = engine::loadPropertyList(file.string());
    ASSERT_TRUE(root.has_value());
    EXPECT_FLOAT_EQ(root->valueForKey("speed").asFloat(), 3.5f);

    // A relative name goes through the package root.
    engine::FileUtils& files = engine::FileUtils::instance();
    // FileUtils is one shared instance, so the root is saved first and put back right after the
    // load. The restore comes before the fatal check, which would otherwise return from the test
    // and leave later tests with this temporary directory as their root.
    std::string previousRoot = files.getPackageRoot();
    files.setPackageRoot(dir.string());
    auto relative = engine::loadPropertyList("config.plist");
    files.setPackageRoot(previousRoot);
    ASSERT_TRUE(relative.has_value());
    EXPECT_EQ(*relative, *root);

    {
        LogCapture log;
        EXPECT_FALSE(engine::loadPropertyList((dir / "absent.plist").string()).has_value());
        EXPECT_EQ(log.lines().size(), 1u);
        EXPECT_TRUE(log.contains("absent.plist"));
    }
    engine::PlistLimits small;
    // Far below the file's size: the XML declaration alone is longer than 20 bytes. The size limit
    // thus applies to files as well as to text in memory.
    small.maxBytes = 20;
    LogCapture log;
    EXPECT_FALSE(engine::loadPropertyList(file.string(), small).has_value());
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains("over the limit"));
    fs::remove_all(dir);
}
