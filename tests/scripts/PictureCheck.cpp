// Checks screenshots that script tests wrote: each must decode at the frame's size and show
// a scene, not a blank frame. A picture of one colour (a black frame above all), one that is
// all but black, or one with next to no distinct colours fails; with --distinct so do two
// pictures with the same pixels (the script moved between them).
//   morvane_picture_check [--size WxH] [--distinct] FILE...
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/Image.h"

namespace {

// A scene of placeholder art has dozens of colours once its edges are antialiased; a
// blank or failed frame has one or two.
constexpr size_t kMinDistinctColours = 16;
// Share of the frame that one colour may fill, and that black may fill: a dark scene may be
// mostly black, but something of it must show.
constexpr double kMaxOneColourShare = 0.99;
constexpr double kMaxBlackShare = 0.99;

bool isBlack(uint32_t rgba) { return (rgba >> 24) < 8 && ((rgba >> 16) & 0xFF) < 8 && ((rgba >> 8) & 0xFF) < 8; }

std::string checkPicture(const engine::Image& image, int width, int height) {
    if (image.empty()) return "does not decode";
    if (width > 0 && (image.width() != width || image.height() != height)) {
        return "is " + std::to_string(image.width()) + "x" + std::to_string(image.height()) + ", expected " +
               std::to_string(width) + "x" + std::to_string(height);
    }
    std::unordered_map<uint32_t, size_t> counts;
    size_t black = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const uint32_t rgba = image.pixelAt(x, y) | 0xFF;  // alpha aside
            ++counts[rgba];
            if (isBlack(rgba)) ++black;
        }
    }
    const double total = double(image.width()) * double(image.height());
    size_t most = 0;
    for (const auto& [colour, count] : counts) most = count > most ? count : most;
    char stats[160];
    std::snprintf(stats, sizeof stats, " (%zu colours, %.1f%% one colour, %.1f%% black)", counts.size(),
                  100.0 * double(most) / total, 100.0 * double(black) / total);
    if (counts.size() < kMinDistinctColours) return std::string("has too few colours to show a scene") + stats;
    if (double(most) / total > kMaxOneColourShare) return std::string("is nearly one colour") + stats;
    if (double(black) / total > kMaxBlackShare) return std::string("is nearly all black") + stats;
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    int width = 0, height = 0;
    bool distinct = false;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--size") == 0 && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%dx%d", &width, &height) != 2) {
                std::fprintf(stderr, "picture check: bad size '%s'\n", argv[i]);
                return 2;
            }
        } else if (std::strcmp(argv[i], "--distinct") == 0) {
            distinct = true;
        } else {
            files.emplace_back(argv[i]);
        }
    }
    if (files.empty()) {
        std::fprintf(stderr, "usage: morvane_picture_check [--size WxH] [--distinct] FILE...\n");
        return 2;
    }
    int failures = 0;
    std::vector<engine::Image> images;
    for (const std::string& file : files) {
        images.push_back(engine::Image::loadFile(file));
        const std::string problem = checkPicture(images.back(), width, height);
        if (!problem.empty()) {
            std::fprintf(stderr, "picture check: %s %s\n", file.c_str(), problem.c_str());
            ++failures;
        } else {
            std::printf("picture check: %s shows a scene\n", file.c_str());
        }
    }
    for (size_t i = 0; distinct && i < images.size(); ++i) {
        for (size_t j = i + 1; j < images.size(); ++j) {
            if (!images[i].empty() && images[i].width() == images[j].width() &&
                images[i].height() == images[j].height() && images[i].pixels() == images[j].pixels()) {
                std::fprintf(stderr, "picture check: %s and %s show the same frame\n", files[i].c_str(),
                             files[j].c_str());
                ++failures;
            }
        }
    }
    return failures == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}
