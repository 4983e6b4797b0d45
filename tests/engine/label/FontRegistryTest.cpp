// Font name resolution: aliases, package faces, system fallbacks, and failures.
#include <gtest/gtest.h>

#include "LabelTestSupport.h"
#include "engine/core/Log.h"
#include "engine/render/FontRegistry.h"

using namespace engine;

namespace {

size_t countContaining(const LogCapture& log, const std::string& fragment) {
    size_t n = 0;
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
    EXPECT_EQ(registry.faceForName("Arial"), helvetica) << "one face file is loaded once";
    EXPECT_EQ(registry.faceForName("arial-boldmt"), bold) << "case and hyphens do not matter";
    EXPECT_TRUE(log.lines().empty()) << "known names resolve quietly";
}

TEST(FontRegistry, UnknownNamesLogOnceAndKeepTheirWeight) {
    labeltest::TempPackage package;
    FontRegistry& registry = FontRegistry::instance();
    LogCapture log;
    EXPECT_EQ(registry.faceForName("Zapfino"), registry.faceForName("Helvetica"));
    EXPECT_EQ(registry.faceForName("Zapfino"), registry.faceForName("Helvetica"));
    EXPECT_EQ(registry.faceForName("Futura-Bold"), registry.faceForName("Helvetica-Bold"));
    EXPECT_EQ(countContaining(log, "Zapfino"), 1u);
}

TEST(FontRegistry, BundledFacesInThePackageWinOverTheSystem) {
    labeltest::TempPackage package;
    package.copyIn(labeltest::kSystemBold, "fonts/DejaVuSans.ttf");  // a recognisable stand-in
    FontFace* face = FontRegistry::instance().faceForName("Helvetica");
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->getName(), package.path() + "/fonts/DejaVuSans.ttf");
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
    EXPECT_TRUE(title->hasGlyph(U'H'));
    EXPECT_TRUE(log.lines().empty());

    FontFace* regular = registry.faceForName("Helvetica");
    EXPECT_EQ(registry.faceForName("fonts/Missing.ttf"), regular);
    EXPECT_EQ(registry.faceForName("fonts/Missing.ttf"), regular);
    EXPECT_EQ(countContaining(log, "fonts/Missing.ttf"), 1u) << "a missing face is reported once";

    EXPECT_EQ(registry.faceForName("fonts/Broken.ttf"), regular);
    EXPECT_EQ(registry.faceForName("fonts/Broken.ttf"), regular);
    EXPECT_EQ(countContaining(log, "Broken.ttf"), 2u) << "one line from the reader, one from the registry";
}

TEST(FontRegistry, WithoutAnyFaceEveryNameYieldsNullAndOneLine) {
    labeltest::TempPackage package;
    FontRegistry registry;
    registry.setSystemFontDirectories({});
    LogCapture log;
    EXPECT_EQ(registry.faceForName("Helvetica"), nullptr);
    EXPECT_EQ(registry.faceForName("Arial"), nullptr);
    EXPECT_EQ(registry.fallbackFace(), nullptr);
    EXPECT_EQ(countContaining(log, "no default font face"), 1u);
}
