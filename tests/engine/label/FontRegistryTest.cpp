// Font name resolution: aliases, package faces, system fallbacks, and failures.
#include <gtest/gtest.h>

#include "LabelTestSupport.h"
#include "engine/core/Log.h"
#include "engine/render/detail/FontRegistry.h"
#include "engine/render/detail/TextLayout.h"

using namespace engine;

namespace {

// Checks how a font name becomes a loaded face: through aliases, faces in the package, system
// folders and finally a default, with null only when no face exists at all. Faces are shared, so
// most checks compare pointers and use the face's name, a file path, to tell which file was
// picked. A log capture shows which lookups are quiet and which report a problem, and how often.
// Tests that change the system folders use a registry of their own, the others share the singleton
// after setting up a temporary package.
size_t countContaining(const LogCapture& log, const std::string& fragment) {
    size_t n = 0;
    // The comparison adds 1 or 0, so this counts matching lines and not how often the text occurs
    // in them.
    for (const std::string& line : log.lines()) n += line.find(fragment) != std::string::npos;
    return n;
}

}  // namespace

TEST(FontRegistry, SystemNamesMapToRegularOrBoldFacesAndAreShared) {
    labeltest::TempPackage package;
    FontRegistry& registry = FontRegistry::instance();
    LogCapture log;
    FontFace* helvetica = registry.faceForName("Helvetica");
    FontFace* bold = registry.faceForName("Helvetica-Bold");
    ASSERT_NE(helvetica, nullptr);
    ASSERT_NE(bold, nullptr);
    EXPECT_EQ(helvetica->getName(), labeltest::kSystemRegular);
    EXPECT_EQ(bold->getName(), labeltest::kSystemBold);
    EXPECT_EQ(registry.faceForName(""), helvetica) << "the empty name is the default face";
    EXPECT_EQ(registry.faceForName("Marker Felt"), helvetica);
    // Two different names end at the same file and must give the same pointer.
    EXPECT_EQ(registry.faceForName("Arial"), helvetica) << "one face file is loaded once";
    EXPECT_EQ(registry.faceForName("arial-boldmt"), bold) << "case and hyphens do not matter";
    ASSERT_NE(registry.faceForName("Verdana"), nullptr);
    EXPECT_EQ(registry.faceForName("Verdana")->getName(), labeltest::kDejaVuRegular) << "a wide name keeps a wide face";
    // The capture began before the first lookup, so this covers every name above, the empty one
    // and "Marker Felt" included.
    EXPECT_TRUE(log.lines().empty()) << "known names resolve quietly";
}

TEST(FontRegistry, HelveticaWidthNamesStepDownToDejaVuWhenLiberationIsMissing) {
    labeltest::TempPackage package;
    struct Case {
        std::vector<std::string> directories;
        const char* regular;
        const char* bold;
    };
    // The first case offers both font folders, the second only DejaVu, so the same names have to
    // step down to the wider faces.
    const Case cases[] = {
        {{labeltest::kLiberationDirectory, labeltest::kDejaVuDirectory}, labeltest::kSystemRegular,
         labeltest::kSystemBold},
        {{labeltest::kDejaVuDirectory}, labeltest::kDejaVuRegular, labeltest::kDejaVuBold},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.directories.front());
        // A fresh registry for each case, so no face found with the previous folders can be
        // reused. The folders are set before the first lookup.
        FontRegistry registry;
        registry.setSystemFontDirectories(c.directories);
        LogCapture log;
        FontFace* bold = registry.faceForName("Helvetica-Bold");
        FontFace* regular = registry.faceForName("Helvetica");
        ASSERT_NE(bold, nullptr);
        ASSERT_NE(regular, nullptr);
        EXPECT_EQ(bold->getName(), c.bold);
        EXPECT_EQ(regular->getName(), c.regular);
        EXPECT_EQ(registry.faceForName("Futura-Bold"), bold) << "unknown bold names share the bold substitute";
        // Counts only lines about Helvetica, because the lookup of the unknown "Futura-Bold" may
        // log a line of its own.
        EXPECT_EQ(countContaining(log, "Helvetica"), 0u) << "the step down is quiet";
    }
}

TEST(FontRegistry, HelveticaWidthFacesFitTheBoxesLaidOutForHelvetica) {
    labeltest::TempPackage package;
    // A countdown at size 25 in the 106-unit box of a badge: Helvetica Bold advances fit it.
    FontFace* bold = FontRegistry::instance().faceForName("Helvetica-Bold");
    ASSERT_NE(bold, nullptr);
    // Stops the test if another face was picked, since the width check below means something only
    // with this one.
    ASSERT_EQ(bold->getName(), labeltest::kSystemBold);
    TextStyle style;
    style.fontName = "Helvetica-Bold";
    style.fontSize = 25;
    style.dimensions = Size(106, 37.5f);
    style.hAlignment = TextHAlignment::Center;
    TextLayout layout = TextLayout::build("00:59:59", style);
    // A single line means the text fits the width of 106. With a wider face it could wrap into a
    // second line.
    EXPECT_EQ(layout.lines().size(), 1u);
}

TEST(FontRegistry, UnknownNamesLogOnceAndKeepTheirWeight) {
    labeltest::TempPackage package;
    FontRegistry& registry = FontRegistry::instance();
    LogCapture log;
    EXPECT_EQ(registry.faceForName("Zapfino"), registry.faceForName("Helvetica"));
    EXPECT_EQ(registry.faceForName("Zapfino"), registry.faceForName("Helvetica"));
    // The name is unknown, but its bold part still counts: it gets the bold substitute and not the
    // regular one.
    EXPECT_EQ(registry.faceForName("Futura-Bold"), registry.faceForName("Helvetica-Bold"));
    // The name was looked up twice and logged once.
    EXPECT_EQ(countContaining(log, "Zapfino"), 1u);
}

TEST(FontRegistry, BundledFacesInThePackageWinOverTheSystem) {
    labeltest::TempPackage package;
    package.copyIn(labeltest::kSystemBold, "fonts/LiberationSans-Regular.ttf");  // a recognisable stand-in
    FontFace* face = FontRegistry::instance().faceForName("Helvetica");
    ASSERT_NE(face, nullptr);
    // The copied file holds the bold face under the regular file name, so the name proves that the
    // package path was used and not the system's regular face.
    EXPECT_EQ(face->getName(), package.path() + "/fonts/LiberationSans-Regular.ttf");
}

TEST(FontRegistry, FaceFilesComeFromThePackageAndFallBackWhenMissingOrBroken) {
    labeltest::TempPackage package;
    package.copyIn(labeltest::kSystemBold, "fonts/Title Face.ttf");
    package.write("fonts/Broken.ttf", "this is not a font");
    FontRegistry& registry = FontRegistry::instance();
    LogCapture log;

    FontFace* title = registry.faceForName("fonts/Title Face.ttf");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getName(), package.path() + "/fonts/Title Face.ttf");
    // Shows that the face was really read from the file and can be asked for glyphs.
    EXPECT_TRUE(title->hasGlyph(U'H'));
    EXPECT_TRUE(log.lines().empty());

    FontFace* regular = registry.faceForName("Helvetica");
    // A missing face file gives the regular default, the same object as for "Helvetica", so the
    // caller still has a face to draw with.
    EXPECT_EQ(registry.faceForName("fonts/Missing.ttf"), regular);
    EXPECT_EQ(registry.faceForName("fonts/Missing.ttf"), regular);
    EXPECT_EQ(countContaining(log, "fonts/Missing.ttf"), 1u) << "a missing face is reported once";

    EXPECT_EQ(registry.faceForName("fonts/Broken.ttf"), regular);
    EXPECT_EQ(registry.faceForName("fonts/Broken.ttf"), regular);
    // Two lines in total after two lookups, so the second lookup does not try and report the
    // broken file again.
    EXPECT_EQ(countContaining(log, "Broken.ttf"), 2u) << "one line from the reader, one from the registry";
}

TEST(FontRegistry, WithoutAnyFaceEveryNameYieldsNullAndOneLine) {
    labeltest::TempPackage package;
    // A registry of its own, so taking away the system folders does not affect the shared one.
    FontRegistry registry;
    registry.setSystemFontDirectories({});
    LogCapture log;
    EXPECT_EQ(registry.faceForName("Helvetica"), nullptr);
    EXPECT_EQ(registry.faceForName("Arial"), nullptr);
    EXPECT_EQ(registry.fallbackFace(), nullptr);
    // Two names and the fallback were asked for, all without success, but the lack of a default
    // face is reported only once.
    EXPECT_EQ(countContaining(log, "no default font face"), 1u);
}
