// File utilities on a real package tree: search order, absolute names, refused escapes,
// reads of missing files, and atomic writes into the writable directory.
#include "engine/services/FileUtils.h"

#include "engine/core/Log.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using engine::FileUtils;

namespace {

void writeFile(const std::string& path, const std::string& content) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // Binary mode keeps bytes such as line ends unchanged on platforms that would translate them,
    // so contents can be compared exactly.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

// Reads with the standard library and not with FileUtils, so checks on written files do not depend
// on the code being tested. A missing file gives an empty string.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The copies of a.txt each contain the name of their folder, so the text read back tells
        // which search path won. only-hd.txt has no second copy and shows whether later paths are
        // tried.
        writeFile(root + "a.txt", "root a");
        writeFile(root + "ipad/a.txt", "ipad a");
        writeFile(root + "hd/a.txt", "hd a");
        writeFile(root + "hd/only-hd.txt", "only hd");
        writeFile(root + "Configs/JSON/appconfig.json", "{}");
        // Next to the package, one level above its root: the target for names that try to climb
        // out.
        writeFile(dir.file("secret.txt"), "outside the package");
        writeFile(dir.file("extra/a.txt"), "extra a");
        files.setPackageRoot(root.substr(0, root.size() - 1));  // the separator is added
        files.setWritablePath(writable);
    }

    // Must stay the first member: root and writable are built from it in declaration order, and it
    // is destroyed last, after files.
    TempDir dir;
    std::string root = dir.file("pkg/");
    std::string writable = dir.file("writable/");
    FileUtils files;
};

TEST_F(FileUtilsTest, SearchPathsAreTriedInOrderThenTheRoot) {
    EXPECT_EQ(files.getPackageRoot(), root);
    EXPECT_EQ(files.fullPathForFilename("a.txt"), root + "a.txt");

    files.addSearchPath("ipad");
    // Search paths are stored with a closing separator, whether or not they were given one.
    EXPECT_EQ(files.getSearchPaths(), std::vector<std::string>{"ipad/"});
    EXPECT_EQ(files.getStringFromFile("a.txt"), "ipad a");

    files.addSearchPath("hd/");  // appended: ipad still wins
    EXPECT_EQ(files.getStringFromFile("a.txt"), "ipad a");
    EXPECT_EQ(files.getStringFromFile("only-hd.txt"), "only hd");
    // No search path contains this file, so the lookup falls through to the package root.
    EXPECT_EQ(files.fullPathForFilename("Configs/JSON/appconfig.json"), root + "Configs/JSON/appconfig.json");

    files.addSearchPath("hd", true);  // already present: no second entry, order unchanged
    EXPECT_EQ(files.getSearchPaths(), (std::vector<std::string>{"ipad/", "hd/"}));
    // Removal matches the stored "hd/" although the name is given without the separator. Only
    // after it can the front flag take effect, since it applies to new entries.
    files.removeSearchPath("hd");
    files.addSearchPath("hd", true);
    EXPECT_EQ(files.getSearchPaths(), (std::vector<std::string>{"hd/", "ipad/"}));
    EXPECT_EQ(files.getStringFromFile("a.txt"), "hd a");

    files.setSearchPaths({dir.file("extra"), "ipad"});  // absolute search paths are used as given
    EXPECT_EQ(files.fullPathForFilename("a.txt"), dir.file("extra/a.txt"));
    // The new list replaced the old one, so hd is no longer searched, and the root has no file of
    // this name directly in it.
    EXPECT_EQ(files.fullPathForFilename("only-hd.txt"), "");

    // An empty list is valid: the root itself is not an entry and is still tried.
    files.setSearchPaths({});
    EXPECT_EQ(files.getStringFromFile("a.txt"), "root a");
}

TEST_F(FileUtilsTest, ExistenceOfPackageAndAbsoluteNames) {
    files.addSearchPath("hd");
    struct Case {
        std::string name;
        bool file;
        bool directory;
        std::string fullPath;
    };
    // Resolved paths come back without "." parts and doubled separators. Directories resolve too
    // but are not files, and the empty name is neither, although joined to the root it would name
    // a directory. Absolute names are looked up as they are, even outside the package.
    const std::vector<Case> cases = {
        {"a.txt", true, false, root + "hd/a.txt"},
        {"./Configs//JSON/./appconfig.json", true, false, root + "Configs/JSON/appconfig.json"},
        {"Configs/JSON", false, true, root + "Configs/JSON"},
        {"missing.txt", false, false, ""},
        {"", false, false, ""},
        {dir.file("secret.txt"), true, false, dir.file("secret.txt")},
        {dir.file("extra"), false, true, dir.file("extra")},
        {dir.file("nothing-here.txt"), false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(files.isFileExist(c.name), c.file);
        EXPECT_EQ(files.isDirectoryExist(c.name), c.directory);
        EXPECT_EQ(files.fullPathForFilename(c.name), c.fullPath);
    }
}

TEST_F(FileUtilsTest, MissingFilesReadAsEmptyWithALogLine) {
    // The length is passed because the data has a zero byte in fourth place; without it the string
    // would end after "png". The bytes after it check that reading as text neither stops early nor
    // converts anything.
    std::string bytes("png\0\x01\xff\n", 7);
    writeFile(root + "Configs/Images/icon.png", bytes);
    std::vector<uint8_t> data = files.getDataFromFile("Configs/Images/icon.png");
    EXPECT_EQ(std::string(data.begin(), data.end()), bytes);
    EXPECT_EQ(files.getStringFromFile("Configs/Images/icon.png"), bytes);

    engine::LogCapture log;
    EXPECT_EQ(files.getStringFromFile("Configs/JSON/ccbconfig.json"), "");
    EXPECT_TRUE(log.contains("Configs/JSON/ccbconfig.json"));
    // Cleared before each read, so the name found in the log belongs to that read and not to an
    // earlier one.
    log.clear();
    EXPECT_TRUE(files.getDataFromFile("nothing.bin").empty());
    EXPECT_TRUE(log.contains("nothing.bin"));
    log.clear();
    EXPECT_EQ(files.getStringFromFile("Configs"), "");  // a directory is no file
    EXPECT_TRUE(log.contains("Configs"));
}

TEST_F(FileUtilsTest, RelativeNamesThatLeaveTheirBaseAreRefused) {
    // The second and fourth names start in a folder below the base and then climb one level too
    // many, so looking at the first part alone is not enough to refuse them.
    for (const char* name : {"../secret.txt", "Configs/../../secret.txt", "..", "hd/../../secret.txt"}) {
        SCOPED_TRACE(name);
        engine::LogCapture log;
        EXPECT_EQ(files.fullPathForFilename(name), "");
        EXPECT_FALSE(files.isFileExist(name));
        EXPECT_EQ(files.getStringFromFile(name), "");
        EXPECT_TRUE(log.contains("refusing"));
        // The writable directory lies beside the package, so the names ending in secret.txt would
        // reach the same outside file from there. Writing and removing have to refuse them as
        // well, and the content check after the loop confirms it.
        EXPECT_FALSE(files.writeStringToFile("x", name));
        EXPECT_FALSE(files.removeFile(name));
    }
    EXPECT_EQ(readFile(dir.file("secret.txt")), "outside the package");
    EXPECT_FALSE(std::filesystem::exists(dir.file("x")));
    // Climbing inside the base is fine.
    EXPECT_EQ(files.getStringFromFile("Configs/../a.txt"), "root a");
}

// A relative folder on the command line: resolved names come back absolute, so reading one
// again (as the texture cache does) does not join the root onto it twice.
TEST_F(FileUtilsTest, RelativeFoldersAreTakenAgainstTheCurrentDirectory) {
    std::error_code error;
    const std::filesystem::path before = std::filesystem::current_path();
    // The current directory belongs to the whole process, so it is restored before any check. That
    // also means both folders must have been made absolute when they were set, not when they are
    // used.
    std::filesystem::current_path(dir.path());
    files.setPackageRoot("pkg");
    // The path is tidied as well: "writable/.." cancels out and leaves data/ below the temporary
    // folder.
    files.setWritablePath("./writable/../data");
    std::filesystem::current_path(before, error);

    EXPECT_EQ(files.getPackageRoot(), root);
    const std::string resolved = files.fullPathForFilename("hd/a.txt");
    EXPECT_EQ(resolved, root + "hd/a.txt");
    // The resolved name is absolute, so it must be opened as it is, without searching or joining
    // the root again.
    EXPECT_EQ(files.getStringFromFile(resolved), "hd a");
    EXPECT_EQ(files.getWritablePath(), dir.file("data/"));
    EXPECT_TRUE(files.writeStringToFile("kept", "note.txt"));
    EXPECT_EQ(readFile(dir.file("data/note.txt")), "kept");
}

TEST_F(FileUtilsTest, WritablePathAlwaysEndsWithASeparatorAndExists) {
    EXPECT_EQ(files.getWritablePath(), writable);
    EXPECT_TRUE(std::filesystem::is_directory(writable));

    // Several levels are missing at once, so the whole chain has to be created.
    files.setWritablePath(dir.file("deep/er/path"));
    EXPECT_EQ(files.getWritablePath(), dir.file("deep/er/path/"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("deep/er/path")));

    files.setWritablePath(dir.file("slashed/"));
    EXPECT_EQ(files.getWritablePath(), dir.file("slashed/"));

    engine::LogCapture log;
    // An empty path is refused with a log line and the previous directory stays in force.
    files.setWritablePath("");
    EXPECT_EQ(files.getWritablePath(), dir.file("slashed/"));
    EXPECT_TRUE(log.contains("writable"));

    // Recreated when someone removed it.
    std::filesystem::remove_all(dir.file("slashed"));
    // Asking for the path is what recreates the directory, so this call has to come before the
    // check that it exists.
    EXPECT_EQ(files.getWritablePath(), dir.file("slashed/"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("slashed")));
}

TEST_F(FileUtilsTest, WritesReplaceFilesAtomicallyAndLeaveNoTemporaryFiles) {
    std::vector<uint8_t> bytes = {0, 1, 2, 255, '\n'};
    ASSERT_TRUE(files.writeStringToFile("first, longer content", "out.txt"));
    // Shorter than the first text on purpose: overwriting in place without truncating would leave
    // the old tail behind.
    ASSERT_TRUE(files.writeStringToFile("second", "out.txt"));
    ASSERT_TRUE(files.writeDataToFile(bytes, "data.bin"));
    // Writing no bytes is still a successful write and must produce a file.
    ASSERT_TRUE(files.writeDataToFile({}, "empty.bin"));
    EXPECT_EQ(readFile(writable + "out.txt"), "second");
    EXPECT_EQ(files.getDataFromFile(writable + "data.bin"), bytes);
    EXPECT_TRUE(files.isFileExist(writable + "empty.bin"));

    // Creates both levels. Writing does not create folders itself, as the failing write to
    // no-such-dir below shows, so this has to come before the icon is written.
    ASSERT_TRUE(files.createDirectory("icons/big"));
    ASSERT_TRUE(files.writeStringToFile("icon", "icons/big/x.png"));
    ASSERT_TRUE(files.writeStringToFile("absolute", writable + "abs.txt"));

    engine::LogCapture log;
    EXPECT_FALSE(files.writeStringToFile("x", "no-such-dir/out.txt"));
    EXPECT_FALSE(log.lines().empty());
    EXPECT_FALSE(files.writeStringToFile("x", ""));

    // Lists everything below the writable directory after good and failed writes alike, so a
    // forgotten temporary file would appear as an extra name.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(writable))
        names.push_back(std::filesystem::relative(entry.path(), writable).string());
    // Directory iteration has no defined order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"abs.txt", "data.bin", "empty.bin", "icons",
                                               "icons/big", "icons/big/x.png", "out.txt"}));

    EXPECT_TRUE(files.removeFile("out.txt"));
    // The file is already gone, and removing a missing file counts as failure.
    EXPECT_FALSE(files.removeFile("out.txt"));
    // The folder still holds big/x.png, so removal has to take the contents with it.
    EXPECT_TRUE(files.removeDirectory("icons"));
    EXPECT_FALSE(std::filesystem::exists(writable + "icons"));
    EXPECT_FALSE(files.removeDirectory("."));  // the writable directory itself is not a name inside it
    EXPECT_TRUE(std::filesystem::is_directory(writable));
}

}  // namespace
