// Placeholder content: labelled outlined pictures, sine tones, small emitters, bitmap fonts.
#include "Generators.h"
#include "SkeletonAtlasGen.h"

#include "FileOutput.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace artgen {
namespace {

// Turns manifest entries into placeholder files. generateEntry picks a generator by kind; those
// defined here build their bytes in memory, store them with writeFileAtomic and return an empty
// string on success or a message on failure. Where an entry gives no colour or pitch, a hash of
// its path supplies one, so the same path gives the same result on any run. Text drawing shares
// one TextRenderer whose pixel size is lasting state: it must be set before measuring or drawing,
// and fitLines leaves it changed.
uint64_t fnv1a(const std::string& text) {
    uint64_t hash = 1469598103934665603ull;
    // Read as unsigned so that bytes above 127 hash alike whether char is signed or not. Default
    // colours and pitches hang on the result, so a change here alters them.
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

// Takes a hue in degrees below 360, saturation and value from 0 to 1. The largest channel gets c,
// the middle one x, and m lifts all three. For 30, 0.5, 0.8: c = 0.4, x = 0.2, m = 0.4, which
// gives 0.8, 0.6, 0.4 or the bytes 204, 153, 102.
Rgb fromHsv(double h, double s, double v) {
    double c = v * s;
    double x = c * (1.0 - std::fabs(std::fmod(h / 60.0, 2.0) - 1.0));
    double m = v - c;
    double r = 0, g = 0, b = 0;
    if (h < 60) r = c, g = x;
    else if (h < 120) r = x, g = c;
    else if (h < 180) g = c, b = x;
    else if (h < 240) g = x, b = c;
    else if (h < 300) r = x, b = c;
    else r = c, b = x;
    auto to8 = [](double value) { return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0, 1.0) * 255.0)); };
    return Rgb{to8(r + m), to8(g + m), to8(b + m)};
}

// A factor below 1 darkens and keeps the hue: 200 at 0.55 becomes 110. The clamp matters for
// factors above 1, where the cast to a byte would otherwise wrap.
Rgb scaled(Rgb color, double factor) {
    auto f = [&](uint8_t c) { return static_cast<uint8_t>(std::lround(std::clamp(c * factor, 0.0, 255.0))); };
    return Rgb{f(color.r), f(color.g), f(color.b)};
}

// The weights add up to 1, so the result runs from 0 for black to 1 for white; drawPicture
// compares it with 0.5 to choose dark or light ink.
double luminance(Rgb color) { return (0.299 * color.r + 0.587 * color.g + 0.114 * color.b) / 255.0; }

// "ui/button.ok.png" gives "button.ok". A name whose only dot comes first, such as ".png", is kept
// whole so that the stem is not empty.
std::string fileStem(const std::string& path) {
    size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

std::string fileName(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Text lines with the pixel size at which they fit their box; pixels is 0 when no size fitted or
// nothing was fitted.
struct Layout {
    std::vector<std::string> lines;
    int pixels = 0;
};

// The largest size at which `lines` fit a box, using widths measured at a reference size.
Layout fitLines(TextRenderer& text, std::vector<std::string> lines, int boxWidth, int boxHeight, int maxPixels) {
    constexpr int kReference = 64;
    text.setPixelSize(kReference);
    // Starts at 1 so that empty text does not divide by zero below.
    int widest = 1;
    for (const std::string& line : lines) widest = std::max(widest, text.measure(line));
    double lineRatio = text.lineHeight() / static_cast<double>(kReference);
    double byWidth = boxWidth * static_cast<double>(kReference) / widest;
    // Line height scales the same way: with a ratio of 1.2, two lines in a box 60 tall allow 60 /
    // 2.4 = 25.
    double byHeight = boxHeight / (lines.size() * lineRatio);
    int pixels = static_cast<int>(std::min({byWidth, byHeight, static_cast<double>(maxPixels)}));
    // Hinting can widen a line by a pixel or two at the final size; shrink until it fits.
    while (pixels > 0) {
        text.setPixelSize(pixels);
        int width = 0;
        for (const std::string& line : lines) width = std::max(width, text.measure(line));
        if (width <= boxWidth && static_cast<int>(lines.size()) * text.lineHeight() <= boxHeight) break;
        --pixels;
    }
    // The renderer stays at the last size tried, so a caller must set its own size again before it
    // measures or draws.
    return Layout{std::move(lines), pixels};
}

// Splits at the separator nearest the middle, or in the middle when there is none.
std::vector<std::string> splitInTwo(const std::string& name) {
    size_t best = std::string::npos;
    // Skips the first and last character, so a separator there can never leave one half empty.
    for (size_t i = 1; i + 1 < name.size(); ++i) {
        if (name[i] != '_' && name[i] != '-' && name[i] != ' ' && name[i] != '.') continue;
        // Both distances are doubled to avoid halving an odd length. In "gold_coin_icon", 14 long,
        // the separators at 4 and 9 score 6 and 4, so the split is "gold_coin_" and "icon". On a
        // tie the earlier separator stays.
        if (best == std::string::npos ||
            std::abs(static_cast<long>(i) * 2 - static_cast<long>(name.size())) <
                std::abs(static_cast<long>(best) * 2 - static_cast<long>(name.size())))
            best = i;
    }
    if (best == std::string::npos) {
        size_t middle = name.size() / 2;
        // Do not cut a UTF-8 sequence.
        while (middle > 0 && (static_cast<unsigned char>(name[middle]) & 0xC0) == 0x80) --middle;
        return {name.substr(0, middle), name.substr(middle)};
    }
    return {name.substr(0, best + 1), name.substr(best + 1)};
}

// Fits the name first, then the size line under it, and centres both as one block. For a 100 by
// 100 canvas with inset 5 the name gets a box 90 wide and 55 tall and at most 33 pixels; the
// remaining height leaves room for the size text.
void drawLabel(Canvas& canvas, TextRenderer& text, const std::string& name, int inset, Rgb color) {
    const int boxWidth = canvas.width - 2 * inset;
    const bool showSize = canvas.width >= 48 && canvas.height >= 40;
    const int nameHeight = static_cast<int>((canvas.height - 2 * inset) * (showSize ? 0.62 : 0.9));
    const int maxPixels = std::max(12, std::min(72, std::min(canvas.width, canvas.height) / 3));
    if (boxWidth < 8 || nameHeight < 6) return;

    Layout layout = fitLines(text, {name}, boxWidth, nameHeight, maxPixels);
    // Two lines are tried only when one line comes out under half the wanted size, and only for
    // names long enough to be worth cutting.
    if (name.size() > 6 && layout.pixels < maxPixels / 2) {
        Layout split = fitLines(text, splitInTwo(name), boxWidth, nameHeight, maxPixels);
        // The split must win by more than a quarter: against 12 pixels on one line it needs at
        // least 16, since 12 * 5 / 4 is 15.
        if (split.pixels > layout.pixels * 5 / 4) layout = std::move(split);
    }
    if (layout.pixels < 6) return;  // unreadable: a plain picture says more

    const std::string sizeText = std::to_string(canvas.width) + "x" + std::to_string(canvas.height);
    Layout sizeLayout;
    // The size text stays near half the name's size: a name at 33 pixels allows it 33 * 11 / 20 =
    // 18, within a fifth of the canvas height.
    if (showSize) sizeLayout = fitLines(text, {sizeText}, boxWidth, canvas.height / 5, std::max(6, layout.pixels * 11 / 20));
    const bool drawSize = showSize && sizeLayout.pixels >= 6;

    // The fitting calls above left the renderer at some other size, so the line heights are read
    // again at the sizes that will be drawn.
    text.setPixelSize(layout.pixels);
    const int lineHeight = text.lineHeight();
    int sizeLineHeight = 0;
    if (drawSize) {
        text.setPixelSize(sizeLayout.pixels);
        sizeLineHeight = text.lineHeight();
    }
    const int block = lineHeight * static_cast<int>(layout.lines.size()) + sizeLineHeight;
    int top = (canvas.height - block) / 2;

    text.setPixelSize(layout.pixels);
    for (const std::string& line : layout.lines) {
        int width = text.measure(line);
        // Text is placed by its baseline, hence the ascender added to the top of the line.
        text.draw(canvas, line, (canvas.width - width) / 2, top + text.ascender(), color);
        top += lineHeight;
    }
    if (drawSize) {
        // The name loop left top just below the last name line, where the size text starts, but
        // the renderer still has the name's size.
        text.setPixelSize(sizeLayout.pixels);
        int width = text.measure(sizeText);
        text.draw(canvas, sizeText, (canvas.width - width) / 2, top + text.ascender(), color);
    }
}

// A character picture (a digit of a number label): the text alone, as large as the box allows,
// so it reads at the small sizes such labels are drawn.
void drawGlyph(Canvas& canvas, TextRenderer& text, const std::string& glyph, int inset, Rgb color) {
    const int boxWidth = canvas.width - 2 * inset, boxHeight = canvas.height - 2 * inset;
    if (boxWidth < 3 || boxHeight < 3) return;
    // Digits stand on the baseline about 0.72 em tall: size by that height, not the line's.
    constexpr double kCapHeight = 0.72;
    // A box 40 tall starts at 40 / 0.72 = 55 pixels; the loop then goes down until the width fits
    // too.
    int pixels = static_cast<int>(boxHeight / kCapHeight);
    for (; pixels >= 4; --pixels) {
        text.setPixelSize(pixels);
        if (text.measure(glyph) <= boxWidth && pixels * kCapHeight <= boxHeight) break;
    }
    // The loop ran out without a fit, so the picture stays without text. After a break, the
    // renderer still has the chosen size and needs no new setting.
    if (pixels < 4) return;
    const int width = text.measure(glyph);
    // Centres the digit's height, not the line's: 55 pixels make it 40 tall, so on a canvas 44
    // tall the baseline is (44 + 40) / 2 = 42 and the digit spans 2 to 42.
    const int baseline = (canvas.height + static_cast<int>(std::lround(pixels * kCapHeight))) / 2;
    text.draw(canvas, glyph, (canvas.width - width) / 2, baseline, color);
}

// Shifts instead of copying memory, so the order is low byte first on any host: 22050 (0x5622) in
// four bytes is 22 56 00 00.
void appendLe(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// A white dot fading to transparent: the emitter's colours tint it.
Canvas particleTexture() {
    Canvas canvas(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // Half a pixel is added to measure from pixel centres, which makes the dot symmetrical
            // in an even-sized picture.
            double dx = (x + 0.5 - 16.0) / 16.0, dy = (y + 0.5 - 16.0) / 16.0;
            double d = std::sqrt(dx * dx + dy * dy);
            double alpha = std::clamp(1.0 - d, 0.0, 1.0);
            uint8_t* p = canvas.pixel(x, y);
            p[0] = p[1] = p[2] = 255;
            // Squaring makes the glow fall off faster than a straight ramp: halfway out, alpha is
            // 0.25 * 255, rounded to 64. The corners lie beyond distance 1 and stay at 0.
            p[3] = static_cast<uint8_t>(std::lround(alpha * alpha * 255.0));
        }
    return canvas;
}

// Four significant digits without trailing zeros: 200 / 255 becomes 0.7843 and -60 stays -60.
std::string plistReal(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.4g", value);
    return buffer;
}

// Works character by character, so the ampersands it adds are not escaped again. Single quotes can
// stay, because the values go into element text and not into attributes.
std::string xmlEscape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string writePng(const Canvas& canvas, const std::filesystem::path& path) {
    std::vector<uint8_t> bytes;
    std::string error;
    if (!encodePng(canvas, bytes, error)) return "PNG encoding failed: " + error;
    if (!writeFileAtomic(path, bytes, error)) return error;
    return "";
}

std::string generatePicture(const Entry& entry, GenerateContext& context) {
    // context.text may be null; the picture is then drawn without a label.
    Canvas canvas = drawPicture(entry, context.text);
    std::vector<uint8_t> bytes;
    std::string error;
    bool encoded = entry.jpeg ? encodeJpeg(canvas, 90, bytes, error) : encodePng(canvas, bytes, error);
    if (!encoded) return std::string(entry.jpeg ? "JPEG" : "PNG") + " encoding failed: " + error;
    if (!writeFileAtomic(context.outDir / entry.path, bytes, error)) return error;
    return "";
}

std::string generateParticle(const Entry& entry, GenerateContext& context) {
    Canvas texture = particleTexture();
    std::string textureName, textureData;
    // Embedded, the picture travels inside the plist as PNG, then gzip, then base64, and
    // textureName stays empty. Otherwise it becomes the entry's second output.
    if (entry.embedTexture) {
        std::vector<uint8_t> png, zipped;
        std::string error;
        if (!encodePng(texture, png, error)) return "PNG encoding failed: " + error;
        if (!gzipBytes(png, zipped)) return "gzip failed";
        textureData = base64(zipped);
    } else {
        std::string texturePath = entry.outputs()[1];
        textureName = fileName(texturePath);
        // Written before the plist, so a failed texture returns early and no new plist refers to
        // it. The plist gets the bare file name, without folders.
        if (std::string error = writePng(texture, context.outDir / texturePath); !error.empty()) return error;
    }
    std::string error;
    if (!writeFileAtomic(context.outDir / entry.path, makeParticlePlist(entry, textureName, textureData), error))
        return error;
    return "";
}

std::string generateBitmapFont(const Entry& entry, GenerateContext& context) {
    if (!context.text) return "no TrueType face to rasterise the bitmap font from";
    TextRenderer& text = *context.text;
    // Must come before rendering; the ascender and line height read further down also depend on
    // this size still being set.
    text.setPixelSize(entry.fontSize);
    const Rgb color = entry.hasColor ? entry.color : Rgb{255, 255, 255};
    constexpr int kPadding = 1;

    struct Placed {
        char32_t code;
        GlyphBitmap glyph;
        int x = 0, y = 0;
    };
    std::vector<Placed> glyphs;
    for (char32_t code = 32; code <= 126; ++code) {
        Placed placed{code, {}, 0, 0};
        // The 95 printable ASCII characters are all required: one missing glyph fails the whole
        // font.
        if (!text.renderGlyph(code, placed.glyph)) return "FreeType has no glyph for character " + std::to_string(code);
        glyphs.push_back(std::move(placed));
    }
    // Shelf packing into the narrowest power-of-two square page that holds every glyph.
    int page = 64, pageHeight = 0;
    // A pass that overflows starts again from the first glyph on a page twice as wide, overwriting
    // the positions of the last pass.
    for (;; page *= 2) {
        int x = kPadding, y = kPadding, shelf = 0;
        bool fits = true;
        for (Placed& placed : glyphs) {
            // On a page of 64, glyphs 20 wide sit at x 1, 22 and 43; a fourth would need 64 + 20 +
            // 1, so it goes to the next shelf, one padding pixel below the tallest glyph so far.
            if (x + placed.glyph.width + kPadding > page) {
                x = kPadding;
                y += shelf + kPadding;
                shelf = 0;
            }
            placed.x = x;
            placed.y = y;
            x += placed.glyph.width + kPadding;
            shelf = std::max(shelf, placed.glyph.height);
            if (y + shelf + kPadding > page) fits = false;
        }
        if (fits) {
            pageHeight = page;
            break;
        }
        if (page >= 4096) return "glyphs do not fit a 4096 page";
    }

    Canvas canvas(page, pageHeight);
    for (const Placed& placed : glyphs)
        for (int y = 0; y < placed.glyph.height; ++y)
            for (int x = 0; x < placed.glyph.width; ++x) {
                uint8_t* p = canvas.pixel(placed.x + x, placed.y + y);
                p[0] = color.r;
                p[1] = color.g;
                p[2] = color.b;
                // The glyph's shape lives in alpha alone; the colour is the same at any coverage,
                // so soft edges do not darken.
                p[3] = placed.glyph.coverage[static_cast<size_t>(y) * placed.glyph.width + x];
            }

    const std::string pagePath = entry.outputs()[1];
    // Distance from the top of a line to its baseline. The yoffset below is base minus the glyph's
    // top: with a base of 30 and a glyph reaching 22 above the baseline, it starts 8 pixels down.
    const int base = text.ascender();
    std::string fnt;
    char line[256];
    std::snprintf(line, sizeof line,
                  "info face=\"%s\" size=%d bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 "
                  "padding=0,0,0,0 spacing=%d,%d\n",
                  text.familyName().c_str(), entry.fontSize, kPadding, kPadding);
    fnt += line;
    std::snprintf(line, sizeof line, "common lineHeight=%d base=%d scaleW=%d scaleH=%d pages=1 packed=0\n",
                  text.lineHeight(), base, page, pageHeight);
    fnt += line;
    fnt += "page id=0 file=\"" + fileName(pagePath) + "\"\n";
    fnt += "chars count=" + std::to_string(glyphs.size()) + "\n";
    for (const Placed& placed : glyphs) {
        std::snprintf(line, sizeof line,
                      "char id=%u x=%d y=%d width=%d height=%d xoffset=%d yoffset=%d xadvance=%d page=0 chnl=15\n",
                      static_cast<unsigned>(placed.code), placed.x, placed.y, placed.glyph.width, placed.glyph.height,
                      placed.glyph.left, base - placed.glyph.top, placed.glyph.advance);
        fnt += line;
    }
    // The page picture goes out before the text that names it, so a failure here leaves the old
    // description in place.
    if (std::string error = writePng(canvas, context.outDir / pagePath); !error.empty()) return error;
    std::string error;
    if (!writeFileAtomic(context.outDir / entry.path, fnt, error)) return error;
    return "";
}

std::string generateCopy(const Entry& entry, GenerateContext& context, std::vector<std::string>& warnings) {
    // A Copy source is looked up under filesDir; a CopySystem source is used as the path it is.
    std::filesystem::path source =
        entry.kind == EntryKind::Copy ? context.filesDir / entry.source : std::filesystem::path(entry.source);
    std::vector<uint8_t> bytes;
    if (!readFile(source, bytes)) {
        // A system file may be absent on this machine, so that counts as success with a warning
        // and no output is written. A missing Copy source is an error.
        if (entry.kind == EntryKind::CopySystem) {
            warnings.push_back("line " + std::to_string(entry.line) + ": system file " + source.string() +
                               " is missing; " + entry.path + " is left out of the package");
            return "";
        }
        return "cannot read " + source.string();
    }
    std::string error;
    if (!writeFileAtomic(context.outDir / entry.path, bytes, error)) return error;
    return "";
}

}  // namespace

// Takes hue, saturation and value from different parts of the hash so that they vary separately.
// Saturation stays within 0.35 to 0.64 and value within 0.70 to 0.91, which avoids both greys and
// near-black.
Rgb colorForName(const std::string& path) {
    uint64_t hash = fnv1a(path);
    double hue = static_cast<double>(hash % 360);
    double saturation = 0.35 + static_cast<double>((hash >> 16) % 30) / 100.0;
    double value = 0.70 + static_cast<double>((hash >> 32) % 22) / 100.0;
    return fromHsv(hue, saturation, value);
}

Canvas drawPicture(const Entry& entry, TextRenderer* text) {
    const int w = entry.width, h = entry.height;
    Canvas canvas(w, h);
    const Rgb body = entry.hasColor ? entry.color : colorForName(entry.path);
    const Rgb edge = scaled(body, 0.55);
    const int shortest = std::min(w, h);
    // Pictures under 6 pixels on their short side get no outline, since two pixels from both sides
    // would leave almost no body.
    const double outline = shortest >= 6 ? 2.0 : 0.0;
    // Rounded transparent corners make PNG sprites read as objects; JPEGs have no alpha.
    const double radius = (!entry.jpeg && shortest >= 12) ? std::min(8.0, shortest / 8.0) : 0.0;
    const double halfW = w / 2.0, halfH = h / 2.0;

    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Signed distance to the rounded rectangle's edge, negative inside.
            double qx = std::fabs(x + 0.5 - halfW) - (halfW - radius);
            double qy = std::fabs(y + 0.5 - halfH) - (halfH - radius);
            // Both parts are positive only near a corner, where this is the distance from the
            // centre of the corner's arc. Along a straight side just one part counts.
            double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
            double distance = outside + std::min(std::max(qx, qy), 0.0) - radius;
            // The outermost pixel centres on a straight side lie at -0.5, which gives full
            // coverage, so only rounded corners become soft. With radius 0 the whole picture is
            // opaque.
            double coverage = std::clamp(0.5 - distance, 0.0, 1.0);
            // With an outline of 2, the centres at -0.5 and -1.5 reach 1 and the one at -2.5 gives
            // 0: exactly two solid pixels. With an outline of 0 even the first pixel gives 0, so
            // no edge colour appears.
            double edgeMix = std::clamp(outline + 0.5 + distance, 0.0, 1.0);  // 1 within the outline
            uint8_t* p = canvas.pixel(x, y);
            p[0] = static_cast<uint8_t>(std::lround(body.r + (edge.r - body.r) * edgeMix));
            p[1] = static_cast<uint8_t>(std::lround(body.g + (edge.g - body.g) * edgeMix));
            p[2] = static_cast<uint8_t>(std::lround(body.b + (edge.b - body.b) * edgeMix));
            p[3] = static_cast<uint8_t>(std::lround(coverage * 255.0));
        }
    }
    const Rgb ink = luminance(body) > 0.5 ? scaled(body, 0.22) : Rgb{250, 250, 250};
    // A glyph entry shows its character instead of a name, and is tried even on pictures too small
    // for a label.
    if (text && !entry.glyph.empty()) {
        drawGlyph(canvas, *text, entry.glyph, static_cast<int>(outline), ink);
    } else if (text && w >= 16 && h >= 10) {
        // Three more pixels than the outline keep the label clear of the edge.
        drawLabel(canvas, *text, fileStem(entry.path), static_cast<int>(outline) + 3, ink);
    }
    return canvas;
}

std::vector<uint8_t> makeToneWav(double seconds, double hz) {
    constexpr uint32_t kRate = 22050;
    // At least one frame, even for a length of zero; half a second gives 11025 frames and 22050
    // data bytes.
    const auto frames = static_cast<uint32_t>(std::max(1.0, seconds * kRate));
    // The fade lasts 10 ms, or 220.5 frames, but at most a quarter of the tone: 400 frames fade
    // over 100. It is never 0, so the divisions below are sound.
    const double fade = std::min(0.01 * kRate, frames / 4.0);  // no clicks at either end
    std::vector<uint8_t> out;
    out.reserve(44 + frames * 2);
    auto tag = [&](const char* four) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(four[i]));
    };
    tag("RIFF");
    // The RIFF size leaves out its own tag and size field: the 44 header bytes less 8, plus the
    // samples.
    appendLe(out, 36 + frames * 2, 4);
    tag("WAVE");
    tag("fmt ");
    appendLe(out, 16, 4);
    appendLe(out, 1, 2);  // PCM
    appendLe(out, 1, 2);  // mono
    appendLe(out, kRate, 4);
    // Bytes per second, then bytes per frame: two per sample on a single channel. Both must change
    // along with the sample format.
    appendLe(out, kRate * 2, 4);
    appendLe(out, 2, 2);
    appendLe(out, 16, 2);
    tag("data");
    appendLe(out, frames * 2, 4);
    for (uint32_t i = 0; i < frames; ++i) {
        // The smallest of the three wins: the rise, the fall, or full level between them. The
        // first and last samples are therefore 0.
        double envelope = std::min({1.0, i / fade, (frames - 1 - i) / fade});
        // A level of 0.3 keeps the peak near 9830 of 32767.
        double sample = 0.3 * envelope * std::sin(2.0 * M_PI * hz * i / kRate);
        // Going through int16_t and then uint16_t keeps the two's complement bits: -2 becomes
        // 0xFFFE, stored as FE FF.
        appendLe(out, static_cast<uint16_t>(static_cast<int16_t>(std::lround(sample * 32767.0))), 2);
    }
    return out;
}

std::string makeParticlePlist(const Entry& entry, const std::string& textureFileName,
                              const std::string& textureImageData) {
    const Rgb color = entry.hasColor ? entry.color : colorForName(entry.path);
    std::string body;
    // These helpers append to body, so the keys appear in the file in the order of the calls
    // below.
    auto real = [&](const char* key, double value) {
        body += std::string("\t<key>") + key + "</key>\n\t<real>" + plistReal(value) + "</real>\n";
    };
    auto integer = [&](const char* key, long value) {
        body += std::string("\t<key>") + key + "</key>\n\t<integer>" + std::to_string(value) + "</integer>\n";
    };
    auto string = [&](const char* key, const std::string& value) {
        body += std::string("\t<key>") + key + "</key>\n\t<string>" + xmlEscape(value) + "</string>\n";
    };
    string("configName", fileStem(entry.path));
    integer("emitterType", 0);  // gravity mode
    real("maxParticles", 60);
    // Any negative length is written as exactly -1.
    real("duration", entry.emitSeconds < 0 ? -1 : entry.emitSeconds);
    real("angle", 90);
    real("angleVariance", 30);
    real("speed", 90);
    real("speedVariance", 30);
    real("particleLifespan", 1.0);
    real("particleLifespanVariance", 0.3);
    real("gravityx", 0);
    real("gravityy", -60);
    real("radialAcceleration", 0);
    real("radialAccelVariance", 0);
    real("tangentialAcceleration", 0);
    real("tangentialAccelVariance", 0);
    real("sourcePositionx", 0);
    real("sourcePositiony", 0);
    real("sourcePositionVariancex", 8);
    real("sourcePositionVariancey", 8);
    real("startParticleSize", 24);
    real("startParticleSizeVariance", 6);
    real("finishParticleSize", 6);
    real("finishParticleSizeVariance", 2);
    real("rotationStart", 0);
    real("rotationStartVariance", 0);
    real("rotationEnd", 0);
    real("rotationEndVariance", 0);
    // The plist holds colour channels from 0 to 1, so a byte of 204 becomes 0.8.
    real("startColorRed", color.r / 255.0);
    real("startColorGreen", color.g / 255.0);
    real("startColorBlue", color.b / 255.0);
    real("startColorAlpha", 1.0);
    real("startColorVarianceRed", 0.1);
    real("startColorVarianceGreen", 0.1);
    real("startColorVarianceBlue", 0.1);
    real("startColorVarianceAlpha", 0);
    real("finishColorRed", color.r / 255.0);
    real("finishColorGreen", color.g / 255.0);
    real("finishColorBlue", color.b / 255.0);
    // Start and finish share one colour; the particles vanish by fading to zero alpha while they
    // shrink.
    real("finishColorAlpha", 0);
    real("finishColorVarianceRed", 0);
    real("finishColorVarianceGreen", 0);
    real("finishColorVarianceBlue", 0);
    real("finishColorVarianceAlpha", 0);
    real("maxRadius", 100);
    real("maxRadiusVariance", 0);
    real("minRadius", 0);
    real("minRadiusVariance", 0);
    real("rotatePerSecond", 0);
    real("rotatePerSecondVariance", 0);
    integer("blendFuncSource", 770);       // source alpha
    integer("blendFuncDestination", 1);    // one: additive glow
    string("textureFileName", textureFileName);
    // The key appears only for an embedded texture, whereas textureFileName is written in both
    // cases and is empty when embedded.
    if (!textureImageData.empty()) string("textureImageData", textureImageData);
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n<dict>\n" +
           body + "</dict>\n</plist>\n";
}

std::string base64(const std::vector<uint8_t>& bytes) {
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Output comes in groups of four characters per three bytes, rounded up: 5 bytes give 8
    // characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        uint32_t chunk = static_cast<uint32_t>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) chunk |= static_cast<uint32_t>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) chunk |= bytes[i + 2];
        out += kAlphabet[(chunk >> 18) & 63];
        out += kAlphabet[(chunk >> 12) & 63];
        // Missing bytes count as zero bits and their characters become '=': the two bytes 4D 61
        // give "TWE=".
        out += i + 1 < bytes.size() ? kAlphabet[(chunk >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? kAlphabet[chunk & 63] : '=';
    }
    return out;
}

bool gzipBytes(const std::vector<uint8_t>& in, std::vector<uint8_t>& out) {
    // Zeroed fields make zlib use its own allocator.
    z_stream stream{};
    // 15 + 16: a gzip wrapper rather than a bare zlib stream.
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) return false;
    // Sized from zlib's upper bound so that the single deflate call can finish; there is no loop
    // to supply more space.
    out.resize(deflateBound(&stream, static_cast<uLong>(in.size())) + 32);
    stream.next_in = const_cast<Bytef*>(in.data());
    stream.avail_in = static_cast<uInt>(in.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    int result = deflate(&stream, Z_FINISH);
    // Cuts the buffer to the bytes really produced, read before deflateEnd releases the stream's
    // state.
    out.resize(stream.total_out);
    deflateEnd(&stream);
    // Only Z_STREAM_END means that the whole input was compressed and the trailer written.
    return result == Z_STREAM_END;
}

// With no default case, a compiler that checks switches over enums can point out a new kind that
// has no generator yet.
std::string generateEntry(const Entry& entry, GenerateContext& context, std::vector<std::string>& warnings) {
    switch (entry.kind) {
        case EntryKind::Picture: return generatePicture(entry, context);
        case EntryKind::Sound: {
            uint64_t hash = fnv1a(entry.path);
            // Without a pitch in the entry, the path's hash picks a whole number from 330 to 879
            // Hz, so different sounds can usually be told apart.
            double hz = entry.hz > 0 ? entry.hz : 330.0 + static_cast<double>(hash % 550);
            std::string error;
            if (!writeFileAtomic(context.outDir / entry.path, makeToneWav(entry.seconds, hz), error)) return error;
            return "";
        }
        case EntryKind::Particle: return generateParticle(entry, context);
        case EntryKind::BitmapFont: return generateBitmapFont(entry, context);
        case EntryKind::Copy:
        case EntryKind::CopySystem: return generateCopy(entry, context, warnings);
        case EntryKind::SkeletonAtlas: return generateSkeletonAtlas(entry, context);
    }
    // Reached only if kind holds a value that none of the cases names.
    return "unknown entry kind";
}

}  // namespace artgen
