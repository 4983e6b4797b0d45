// Command queue, global-z sort, batching and the GL ES 2 draw calls.
#include "engine/render/Renderer.h"

#include <GLES2/gl2.h>
#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstddef>

#include "engine/core/Log.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Texture2D.h"
#include "engine/render/detail/HeapPolicy.h"

namespace engine {

namespace {

// GL takes an offset into the bound buffer in the place of a pointer.
const void* bufferOffset(size_t bytes) {
    return reinterpret_cast<const void*>(bytes);  // NOLINT(performance-no-int-to-ptr)
}

// Positions arrive already in target pixels, and u_pixelToClip maps them to GL's -1 to 1 range.
// flush() sets it to (2/w, 2/h, -1, -1), so in a viewport 800 wide x = 0 gives -1, 400 gives 0 and
// 800 gives 1.
const char* kVertexShader = R"(
attribute vec2 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
uniform vec4 u_pixelToClip;
varying vec4 v_color;
varying vec2 v_texCoord;
void main() {
    gl_Position = vec4(a_position * u_pixelToClip.xy + u_pixelToClip.zw, 0.0, 1.0);
    v_color = a_color;
    v_texCoord = a_texCoord;
}
)";

// Every fragment shader starts with this; GL joins it to the shader's own text.
const char* kFragmentPrecision = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
)";

// Most pictures clamp: their shader is a bare fetch, which software rasterisers turn into
// their fastest path.
const char* kPlainFragmentShader = R"(
uniform sampler2D u_texture;
varying vec4 v_color;
varying vec2 v_texCoord;
void main() {
    gl_FragColor = texture2D(u_texture, v_texCoord) * v_color;
}
)";

// A batch whose vertices share one colour (most sprites, most of the time) takes it as a
// uniform: a software rasteriser then sets up and interpolates only the texture coordinates
// for each triangle and fragment.
const char* kTintedFragmentShader = R"(
uniform sampler2D u_texture;
uniform vec4 u_color;
varying vec2 v_texCoord;
void main() {
    gl_FragColor = texture2D(u_texture, v_texCoord) * u_color;
}
)";

// Repeat is done here with fract() so it works for pictures of any size (GL ES 2 repeats
// only power-of-two textures) and for atlas regions, whose coordinates stay their own until
// u_region (offset, scale) maps them into the page; an axis that does not repeat clamps to
// u_clamp (its outer texels' centres, for a region).
const char* kRepeatFragmentShader = R"(
uniform sampler2D u_texture;
uniform vec2 u_repeat;
uniform vec4 u_region;
uniform vec4 u_clamp;
varying vec4 v_color;
varying vec2 v_texCoord;
void main() {
    vec2 uv = mix(clamp(v_texCoord, u_clamp.xy, u_clamp.zw), fract(v_texCoord), u_repeat);
    gl_FragColor = texture2D(u_texture, u_region.xy + uv * u_region.zw) * v_color;
}
)";

// Quads and triangles are drawn indexed with 16-bit indices: a draw's vertices start at its
// chunk's base. Chunks stay far below what an index can name because a software driver
// allocates per draw for every vertex it transforms: huge draws made it allocate, fault in
// and return megabytes every frame.
constexpr uint32_t kMaxChunkVertices = 4092;  // a multiple of 3 and of 4

// linkProgram binds the same three locations in each program, so flush() can switch programs
// without setting the vertex pointers again.
enum Attribute : GLuint { kPosition = 0, kColor = 1, kTexCoord = 2 };

// `preamble` (may be null) goes before `source`.
GLuint compileShader(GLenum type, const char* preamble, const char* source) {
    GLuint shader = glCreateShader(type);
    if (shader == 0) return 0;
    // GL wants a valid string in each slot, so a missing preamble becomes an empty one.
    const char* parts[2] = {preamble ? preamble : "", source};
    glShaderSource(shader, 2, parts, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char message[512] = {};
        glGetShaderInfoLog(shader, sizeof message, nullptr, message);
        logError("Renderer: shader does not compile: %s", message);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Joins the common vertex shader with the given fragment shader. Returns 0 after a logged failure,
// with whatever was created so far deleted.
GLuint linkProgram(const char* fragmentSource) {
    GLuint vertex = compileShader(GL_VERTEX_SHADER, nullptr, kVertexShader);
    GLuint fragment = compileShader(GL_FRAGMENT_SHADER, kFragmentPrecision, fragmentSource);
    if (!vertex || !fragment) {
        if (vertex) glDeleteShader(vertex);
        if (fragment) glDeleteShader(fragment);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    // Locations take effect at link time, so they must be bound before glLinkProgram.
    glBindAttribLocation(program, kPosition, "a_position");
    glBindAttribLocation(program, kColor, "a_color");
    glBindAttribLocation(program, kTexCoord, "a_texCoord");
    glLinkProgram(program);
    // GL keeps an attached shader until its program is deleted, so the names can be given up now,
    // whether or not the link worked.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
        char message[512] = {};
        glGetProgramInfoLog(program, sizeof message, nullptr, message);
        logError("Renderer: shader program does not link: %s", message);
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

// Whole-pixel placement pays only where the transform keeps texels square to pixels.
bool keepsTexelsWhole(const AffineTransform& t) {
    // Accepts 1 and -1 with a small tolerance for rounding in the matrix products.
    auto unit = [](float v) { return std::fabs(std::fabs(v) - 1.0f) < 1e-5f; };
    // The first case covers plain and mirrored placement, the second quarter turns. A scale of 2
    // or a slight rotation fails both, and drawQuad then leaves the corners where they fall.
    return (t.b == 0 && t.c == 0 && unit(t.a) && unit(t.d)) || (t.a == 0 && t.d == 0 && unit(t.b) && unit(t.c));
}

}  // namespace

Renderer::Renderer() = default;

Renderer::~Renderer() {
    // Passes still open hold references to their textures and target, which are given back here
    // without drawing.
    while (depth_ > 0) {
        Pass& pass = passes_[--depth_];
        releaseCommands(pass);
        if (pass.target) pass.target->release();
    }
    if (white_) white_->release();
    if (plain_.name) glDeleteProgram(plain_.name);
    if (repeat_.name) glDeleteProgram(repeat_.name);
    if (tinted_.name) glDeleteProgram(tinted_.name);
    // A name of 0 is ignored by glDeleteBuffers, so a renderer that never got through init needs
    // no separate case.
    GLuint buffers[2] = {buffer_, indexBuffer_};
    if (buffer_ || indexBuffer_) glDeleteBuffers(2, buffers);
}

// Does nothing once ready. Otherwise it needs a current GL context and builds the programs, the
// two buffers and the white texture; the names are stored after the three programs have linked.
bool Renderer::init() {
    if (isReady()) return true;
    GLuint plain = linkProgram(kPlainFragmentShader);
    GLuint repeat = plain ? linkProgram(kRepeatFragmentShader) : 0;
    GLuint tinted = repeat ? linkProgram(kTintedFragmentShader) : 0;
    // Each program is linked only if the one before it succeeded. A nonzero `tinted` therefore
    // means all three exist, and the failure branch has just the first two to delete.
    if (!plain || !repeat || !tinted) {
        if (plain) glDeleteProgram(plain);
        if (repeat) glDeleteProgram(repeat);
        logError("Renderer: cannot start (is a GL ES 2 context current?); nothing will be drawn");
        return false;
    }
    plain_.name = plain;
    plain_.pixelToClip = glGetUniformLocation(plain, "u_pixelToClip");
    plain_.texture = glGetUniformLocation(plain, "u_texture");
    tinted_.name = tinted;
    tinted_.pixelToClip = glGetUniformLocation(tinted, "u_pixelToClip");
    tinted_.texture = glGetUniformLocation(tinted, "u_texture");
    tinted_.color = glGetUniformLocation(tinted, "u_color");
    repeat_.name = repeat;
    repeat_.pixelToClip = glGetUniformLocation(repeat, "u_pixelToClip");
    repeat_.texture = glGetUniformLocation(repeat, "u_texture");
    repeat_.repeat = glGetUniformLocation(repeat, "u_repeat");
    repeat_.region = glGetUniformLocation(repeat, "u_region");
    repeat_.clamp = glGetUniformLocation(repeat, "u_clamp");
    if (detail::isSoftwareRenderer(reinterpret_cast<const char*>(glGetString(GL_RENDERER))))
        detail::keepHeapForSoftwareDriver();
    GLuint buffers[2] = {0, 0};
    glGenBuffers(2, buffers);
    buffer_ = buffers[0];
    indexBuffer_ = buffers[1];

    // Draws without a texture use this single white pixel: white times the vertex colour is the
    // vertex colour, so solid shapes go through the same shaders and batches as pictures. Our hold
    // on it ends in the destructor.
    const uint8_t white[4] = {255, 255, 255, 255};
    white_ = Texture2D::createWithPixels(white, 1, 1);
    white_->retain();
    return true;
}

// Slots of `passes_` are reused from frame to frame, so their vectors can keep their storage. A
// slot still carries the values of its last use, so a field added to Pass must be reset here too.
Renderer::Pass& Renderer::openPass() {
    if (depth_ == passes_.size()) passes_.emplace_back();
    Pass& pass = passes_[depth_++];
    pass.target = nullptr;
    pass.previousFramebuffer = 0;
    pass.inert = false;
    pass.viewport = Size();
    pass.designToPixels = AffineTransform::identity();
    pass.vertices.clear();
    pass.commands.clear();
    pass.scissors.clear();
    pass.scissorStack.clear();
    pass.zVaries = false;
    return pass;
}

// Opens the bottom pass and clears the bound framebuffer at once. Draw calls made afterwards are
// queued, and reach GL when end() flushes the pass.
void Renderer::begin(const Size& viewportPixels, const AffineTransform& designToPixels) {
    if (!isReady()) {
        if (!warnedNotReady_) logWarning("Renderer: frame started before init succeeded; drawing nothing");
        warnedNotReady_ = true;
        return;
    }
    if (depth_ > 0) {
        assert(false && "Renderer::begin inside an open frame");
        return;
    }
    Pass& pass = openPass();
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    pass.previousFramebuffer = bound;
    pass.viewport = viewportPixels;
    pass.designToPixels = designToPixels;

    glViewport(0, 0, GLsizei(viewportPixels.width), GLsizei(viewportPixels.height));
    // A scissor box left on would limit the clear below to its area.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(clearColor_.r * clearColor_.a, clearColor_.g * clearColor_.a,
                 clearColor_.b * clearColor_.a, clearColor_.a);
    glClearDepthf(1.0f);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

// Flushes the frame's own pass into the framebuffer bound at that moment. Without an open pass it
// does nothing, which covers a begin() that was refused because the renderer was not ready.
void Renderer::end() {
    if (depth_ == 0) return;
    if (depth_ > 1 || passes_[0].target || passes_[0].inert) {
        assert(false && "Renderer::end with a render-target pass still open");
        while (depth_ > 1) endRenderTarget();
        // The bottom pass can itself be a render-target or inert pass when it was opened without
        // begin(); it then has to be closed as one, to release its target and restore the
        // framebuffer.
        if (passes_[0].target || passes_[0].inert) {
            endRenderTarget();
            return;
        }
    }
    flush(passes_[0]);
    --depth_;
}

AffineTransform Renderer::getDesignToPixels() const {
    return depth_ == 0 ? AffineTransform::identity() : passes_[depth_ - 1].designToPixels;
}

Size Renderer::getViewportSize() const { return depth_ == 0 ? Size() : passes_[depth_ - 1].viewport; }

// Opens a nested pass without binding or clearing the target. The outer pass keeps its own queue,
// so nested passes can be opened while it is being filled; their drawing happens in
// endRenderTarget.
void Renderer::beginRenderTarget(RenderTarget* target, const AffineTransform& designToTargetPixels) {
    if (!isReady() || !target) {
        if (!target) logWarning("Renderer: render-target pass without a target ignored");
        // Keep begin/end balanced for the caller: an inert pass swallows the commands.
        Pass& pass = openPass();
        // With `target` null, endRenderTarget skips binding and flushing and simply discards what
        // was queued.
        pass.inert = true;
        pass.designToPixels = designToTargetPixels;
        return;
    }
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    Pass& pass = openPass();
    // Keeps the target alive until endRenderTarget, even if the caller lets go of it in between.
    target->retain();
    pass.target = target;
    pass.previousFramebuffer = bound;
    pass.viewport = Size(float(target->getPixelsWide()), float(target->getPixelsHigh()));
    pass.designToPixels = designToTargetPixels;
}

// Draws the innermost pass into its target, then puts back the framebuffer noted at begin and the
// viewport of the enclosing pass. When the target cannot be bound, the queued commands are dropped
// instead.
void Renderer::endRenderTarget() {
    if (depth_ == 0) {
        assert(false && "Renderer::endRenderTarget without beginRenderTarget");
        return;
    }
    Pass& pass = passes_[depth_ - 1];
    if (pass.target && pass.target->bind()) {
        flush(pass);
        glBindFramebuffer(GL_FRAMEBUFFER, GLuint(pass.previousFramebuffer));
        if (depth_ > 1) {
            const Size& outer = passes_[depth_ - 2].viewport;
            glViewport(0, 0, GLsizei(outer.width), GLsizei(outer.height));
        }
    }
    // Needed for inert passes and for targets that failed to bind. After a flush the list is
    // already empty, so textures are not released twice.
    releaseCommands(pass);
    if (pass.target) pass.target->release();
    pass.target = nullptr;
    --depth_;
}

// Returns the innermost open pass, or null outside a frame. The warning is given once per
// renderer; while not ready it stays silent, since begin() reports that state.
Renderer::Pass* Renderer::currentPass(const char* what) {
    if (depth_ == 0) {
        if (isReady() && !warnedOutsideFrame_) {
            logWarning("Renderer: %s outside a frame dropped", what);
            warnedOutsideFrame_ = true;
        }
        return nullptr;
    }
    return &passes_[depth_ - 1];
}

// Queues one command and reserves its vertices, which the caller then fills in. The returned
// pointer goes stale with the next append, because growing the vector may move it. Null means
// there is nothing to fill: no open pass, no vertices or no texture.
Vertex* Renderer::appendCommand(Texture2D* texture, size_t vertexCount, float globalZ, BlendFunc blend, bool quads,
                                bool texCoordsInside) {
    Pass* pass = currentPass("a draw command");
    if (!pass || vertexCount == 0) return nullptr;
    if (!texture) texture = white_;
    if (!texture) return nullptr;
    // Runs of one texture share the first command's hold on it.
    const bool retained = pass->commands.empty() || pass->commands.back().texture != texture;
    // The flag is stored in the command, and releaseCommands releases exactly the flagged ones.
    // For textures A, A, B, A that is three holds and three releases.
    if (retained) texture->retain();
    // Comparing neighbours is enough: if no command differs from the one before it, they all share
    // one z and flush() can skip sorting.
    if (!pass->commands.empty() && pass->commands.back().globalZ != globalZ) pass->zVaries = true;
    // A clamped region whose coordinates stay inside it is drawn straight from its page, in
    // the page's coordinates; the others wrap or clamp in the shader.
    const bool fromPage = texture->isRegion() && texCoordsInside && texture->getWrapS() == TextureWrap::Clamp &&
                          texture->getWrapT() == TextureWrap::Clamp;
    // `texture` is what the caller passed and what is retained, `drawn` is what gets bound. The
    // scissor is stored as an index, with -1 for none, and `first` is taken before the vertices
    // are added.
    Command command{texture, fromPage ? texture->getDrawTexture() : texture,
                    blend,   pass->scissorStack.empty() ? -1 : pass->scissorStack.back(),
                    globalZ, uint32_t(pass->vertices.size()),
                    uint32_t(vertexCount), quads, retained};
    pass->commands.push_back(command);
    pass->vertices.resize(pass->vertices.size() + vertexCount);
    return pass->vertices.data() + command.first;
}

namespace {

// The edges count as inside, so a quad that shows a whole region from 0 to 1 qualifies.
bool insideUnit(const Vec2& uv) { return uv.x >= 0 && uv.x <= 1 && uv.y >= 0 && uv.y <= 1; }

// Region coordinates into page coordinates, for commands drawn straight from the page.
void mapToPage(const Texture2D* texture, Vertex* out, size_t count) {
    // With offset 0.25 and scale 0.5, the region's u = 0 lands on 0.25 in the page and u = 1 on
    // 0.75.
    const Vec2 offset = texture->getRegionOffset(), scale = texture->getRegionScale();
    for (size_t i = 0; i < count; ++i) {
        out[i].texCoord.x = offset.x + out[i].texCoord.x * scale.x;
        out[i].texCoord.y = offset.y + out[i].texCoord.y * scale.y;
    }
}

}  // namespace

// Corners are transformed here on the CPU, so quads of differently placed nodes can share one draw
// call. Order matters: reserve through appendCommand, move and snap the positions, then remap the
// texture coordinates if the command draws from a page.
void Renderer::drawQuad(Texture2D* texture, const Quad& quad, const AffineTransform& nodeToWorld,
                        float globalZ, BlendFunc blend) {
    Pass* pass = currentPass("a draw command");
    if (!pass) return;
    const AffineTransform toPixels = nodeToWorld.concat(pass->designToPixels);
    const bool inside = !texture || !texture->isRegion() ||
                        (insideUnit(quad.bl.texCoord) && insideUnit(quad.br.texCoord) &&
                         insideUnit(quad.tl.texCoord) && insideUnit(quad.tr.texCoord));
    Vertex* out = appendCommand(texture, 4, globalZ, blend, true, inside);
    if (!out) return;
    // flush() builds its two triangles per quad from this order: bottom left, bottom right, top
    // left, top right.
    out[0] = quad.bl;
    out[1] = quad.br;
    out[2] = quad.tl;
    out[3] = quad.tr;
    for (int i = 0; i < 4; ++i) out[i].position = toPixels.apply(out[i].position);
    if (keepsTexelsWhole(toPixels)) {
        // One shift for all corners keeps the quad's size exact.
        const float dx = std::round(out[0].position.x) - out[0].position.x;
        // For a bottom-left corner at (10.3, 20.6) the shift is about -0.3 and 0.4, which puts it
        // on (10, 21); the other corners move by the same amount.
        const float dy = std::round(out[0].position.y) - out[0].position.y;
        for (int i = 0; i < 4; ++i) {
            out[i].position.x += dx;
            out[i].position.y += dy;
        }
    }
    // Refers to the command appendCommand has just added. `drawn` differs from `texture` when the
    // page was chosen, and then the shader gets no region to apply, so the mapping must be done
    // here.
    const Command& command = pass->commands.back();
    if (command.drawn != command.texture) mapToPage(command.texture, out, 4);
}

void Renderer::drawSolidRect(const Rect& rect, const Color4B& premultiplied,
                             const AffineTransform& nodeToWorld, float globalZ, BlendFunc blend) {
    // The corners all sample the centre of the one-pixel white texture, so filtering has no edge
    // to reach.
    Quad quad;
    quad.bl = {{rect.minX(), rect.minY()}, premultiplied, {0.5f, 0.5f}};
    quad.br = {{rect.maxX(), rect.minY()}, premultiplied, {0.5f, 0.5f}};
    quad.tl = {{rect.minX(), rect.maxY()}, premultiplied, {0.5f, 0.5f}};
    quad.tr = {{rect.maxX(), rect.maxY()}, premultiplied, {0.5f, 0.5f}};
    drawQuad(nullptr, quad, nodeToWorld, globalZ, blend);
}

void Renderer::drawTriangles(Texture2D* texture, const Vertex* vertices, size_t count,
                             const AffineTransform& nodeToWorld, float globalZ, BlendFunc blend) {
    // Leftover vertices that do not fill a triangle are dropped: 7 become 6. The index building in
    // flush() depends on multiples of three.
    count -= count % 3;
    if (!vertices || count == 0) return;
    Pass* pass = currentPass("a draw command");
    if (!pass) return;
    const AffineTransform toPixels = nodeToWorld.concat(pass->designToPixels);
    bool inside = true;
    // Textures that are not regions count as inside without a look at their coordinates, and the
    // scan ends at the first one outside.
    if (texture && texture->isRegion())
        for (size_t i = 0; i < count && inside; ++i) inside = insideUnit(vertices[i].texCoord);
    Vertex* out = appendCommand(texture, count, globalZ, blend, false, inside);
    if (!out) return;
    for (size_t i = 0; i < count; ++i) {
        out[i] = vertices[i];
        out[i].position = toPixels.apply(vertices[i].position);
    }
    const Command& command = pass->commands.back();
    if (command.drawn != command.texture) mapToPage(command.texture, out, count);
}

// Turns a fan of n vertices into n - 2 separate triangles around the first one. Five vertices give
// (0,1,2), (0,2,3), (0,3,4), nine in total. `fan_` is a member so that its storage is reused;
// drawTriangles copies from it before returning.
void Renderer::drawTriangleFan(Texture2D* texture, const Vertex* vertices, size_t count,
                               const AffineTransform& nodeToWorld, float globalZ, BlendFunc blend) {
    if (!vertices || count < 3) return;
    fan_.clear();
    fan_.reserve((count - 2) * 3);
    for (size_t i = 1; i + 1 < count; ++i) {
        fan_.push_back(vertices[0]);
        fan_.push_back(vertices[i]);
        fan_.push_back(vertices[i + 1]);
    }
    drawTriangles(texture, fan_.data(), fan_.size(), nodeToWorld, globalZ, blend);
}

// Converts the rectangle to pixels and intersects it with the enclosing box, so a nested scissor
// can narrow the area but not widen it. It affects commands queued until the matching popScissor.
void Renderer::pushScissor(const Rect& worldRect) {
    Pass* pass = currentPass("a scissor");
    if (!pass) return;
    Rect pixels = pass->designToPixels.applyToRect(worldRect);
    ScissorBox box;
    // The edges are rounded, not the size, so rectangles that share an edge also share it in
    // pixels. From 10.4 to 20.6 gives 10 to 21, a width of 11.
    box.x = int(std::lround(pixels.minX()));
    box.y = int(std::lround(pixels.minY()));
    int right = int(std::lround(pixels.maxX()));
    int top = int(std::lround(pixels.maxY()));
    if (!pass->scissorStack.empty()) {
        const ScissorBox& outer = pass->scissors[size_t(pass->scissorStack.back())];
        box.x = std::max(box.x, outer.x);
        box.y = std::max(box.y, outer.y);
        right = std::min(right, outer.x + outer.width);
        top = std::min(top, outer.y + outer.height);
    }
    // Boxes that do not overlap would give a negative size, which glScissor rejects; 0 clips
    // everything instead.
    box.width = std::max(0, right - box.x);
    box.height = std::max(0, top - box.y);
    // Boxes are added to `scissors` and stay there after a pop, because queued commands refer to
    // them by index. `scissorStack` holds the indices now in force.
    pass->scissors.push_back(box);
    pass->scissorStack.push_back(int(pass->scissors.size() - 1));
}

void Renderer::popScissor() {
    Pass* pass = currentPass("a scissor");
    if (!pass) return;
    if (pass->scissorStack.empty()) {
        assert(false && "Renderer::popScissor without pushScissor");
        return;
    }
    pass->scissorStack.pop_back();
}

void Renderer::releaseCommands(Pass& pass) {
    // The references go before the list is emptied, as the flags in the commands are the only
    // record of which textures are held.
    for (Command& command : pass.commands)
        if (command.retained) command.texture->release();
    pass.commands.clear();
    pass.vertices.clear();
}

// Asks about `drawn`, not `texture`: a region that appendCommand redirected to its page is judged
// by the page, so it can use one of the cheaper programs.
bool Renderer::usesRepeatProgram(const Command& command) const {
    return command.drawn->isRegion() || command.drawn->getWrapS() == TextureWrap::Repeat ||
           command.drawn->getWrapT() == TextureWrap::Repeat;
}

// Draws a pass into the bound framebuffer in four steps: order the commands, merge neighbours into
// Draws while building vertices and indices, upload both, and issue the calls with as few state
// changes as the order allows. The command list is empty afterwards.
void Renderer::flush(Pass& pass) {
    // These counters describe the latest flush, so a nested pass overwrites them until the outer
    // one is flushed.
    lastCommands_ = pass.commands.size();
    lastDrawCalls_ = 0;
    if (pass.commands.empty()) return;

    // Stable: equal global z keeps submission (visit) order.
    order_.resize(pass.commands.size());
    // Sorting moves small indices and leaves commands and vertices in place; they are read in this
    // order below.
    for (uint32_t i = 0; i < order_.size(); ++i) order_[i] = i;
    if (pass.zVaries) {
        std::stable_sort(order_.begin(), order_.end(), [&](uint32_t a, uint32_t b) {
            return pass.commands[a].globalZ < pass.commands[b].globalZ;
        });
    }

    // Vertices in drawing order, indices relative to their chunk, one Draw per batch.
    sorted_.clear();
    sorted_.reserve(pass.vertices.size());
    indices_.clear();
    draws_.clear();
    uint32_t chunkBase = 0;
    for (uint32_t index : order_) {
        const Command& command = pass.commands[index];
        const Vertex* source = pass.vertices.data() + command.first;
        for (uint32_t done = 0; done < command.count;) {
            // What is left in the current chunk. After 4088 vertices 4 remain and one more quad
            // fits; after 4089 only 3 remain and a new chunk starts, even for triangles.
            uint32_t room = kMaxChunkVertices - (uint32_t(sorted_.size()) - chunkBase);
            if (room < 4) {
                chunkBase = uint32_t(sorted_.size());
                room = kMaxChunkVertices;
            }
            const uint32_t unit = command.quads ? 4 : 3;
            // Takes whole quads or triangles only: with room for 10, a quad command takes 8
            // vertices and a triangle command 9. As `room` is at least 4, each turn makes
            // progress. A command of 6000 triangle vertices in an empty chunk is split into 4092
            // and 1908.
            uint32_t take = std::min(command.count - done, room - room % unit);
            const Draw* last = draws_.empty() ? nullptr : &draws_.back();
            // Only the latest Draw may be extended, otherwise the z order would break. Quads and
            // triangles can share one, since both end up as indexed triangles.
            const bool same = last && last->baseVertex == chunkBase && last->state->drawn == command.drawn &&
                              last->state->blend == command.blend && last->state->scissor == command.scissor;
            if (!same)
                draws_.push_back(Draw{&command, chunkBase, uint32_t(indices_.size()), 0, source[done].color, true});
            Draw& draw = draws_.back();
            // Indices count from the chunk's base, so they stay below 4092 and fit in 16 bits.
            const uint32_t start = uint32_t(sorted_.size()) - chunkBase;
            // `color` is that of the Draw's first vertex. One differing vertex, also from a
            // command merged later, clears the flag for good, and the Draw falls back to colours
            // per vertex.
            for (const Vertex* v = source + done; v != source + done + take && draw.oneColor; ++v)
                draw.oneColor = v->color == draw.color;
            sorted_.insert(sorted_.end(), source + done, source + done + take);
            if (command.quads) {
                for (uint32_t v = start; v < start + take; v += 4) {
                    const uint16_t i0 = uint16_t(v);
                    // Two triangles along the shared diagonal: 0, 1, 2 and 3, 2, 1, both wound the
                    // same way. Four vertices thus give six indices.
                    const uint16_t quad[6] = {i0, uint16_t(i0 + 1), uint16_t(i0 + 2),
                                              uint16_t(i0 + 3), uint16_t(i0 + 2), uint16_t(i0 + 1)};
                    indices_.insert(indices_.end(), quad, quad + 6);
                }
                draws_.back().indexCount += take / 4 * 6;
            } else {
                for (uint32_t v = start; v < start + take; ++v) indices_.push_back(uint16_t(v));
                draws_.back().indexCount += take;
            }
            done += take;
        }
    }

    glViewport(0, 0, GLsizei(pass.viewport.width), GLsizei(pass.viewport.height));
    // An empty viewport would make the division below fail, so 1 stands in for 0.
    const float w = pass.viewport.width > 0 ? pass.viewport.width : 1;
    const float h = pass.viewport.height > 0 ? pass.viewport.height : 1;
    // `plain_` comes last on purpose: it is the program left in use, which is what `program`
    // starts from after the loop. Changing the order means changing that line too.
    for (const Program* program : {&repeat_, &tinted_, &plain_}) {
        glUseProgram(program->name);
        glUniform4f(program->pixelToClip, 2.0f / w, 2.0f / h, -1.0f, -1.0f);
        glUniform1i(program->texture, 0);
    }
    const Program* program = &plain_;
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    // The buffers keep their storage between frames (a fresh store every frame costs the
    // driver an allocation and its page faults); they grow by half when too small.
    auto upload = [](GLenum target, GLuint buffer, size_t& capacity, const void* data, size_t bytes) {
        glBindBuffer(target, buffer);
        if (bytes > capacity) {
            // With room for 1000 bytes, a need of 1100 allocates 1500, while a need of 2000
            // allocates just that.
            capacity = std::max(bytes, capacity + capacity / 2);
            glBufferData(target, GLsizeiptr(capacity), nullptr, GL_DYNAMIC_DRAW);
        }
        glBufferSubData(target, 0, GLsizeiptr(bytes), data);
    };
    // Both buffers stay bound after their upload. The attribute pointers and glDrawElements below
    // take offsets into them.
    upload(GL_ARRAY_BUFFER, buffer_, vertexCapacity_, sorted_.data(), sorted_.size() * sizeof(Vertex));
    upload(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_, indexCapacity_, indices_.data(), indices_.size() * sizeof(uint16_t));
    glEnableVertexAttribArray(kPosition);
    glEnableVertexAttribArray(kColor);
    glEnableVertexAttribArray(kTexCoord);

    // These remember what was last sent to GL so that repeated state is skipped. The starting
    // values match no real one: bases are not negative, and -1 already means no scissor, hence -2.
    int64_t boundBase = -1;
    GLuint boundTexture = 0;
    int boundScissor = -2;
    bool haveBlend = false;
    BlendFunc boundBlend;
    for (const Draw& draw : draws_) {
        const Command& state = *draw.state;
        const GLuint name = state.drawn->bindableName();
        // A texture without a GL name is skipped along with its Draw; the remembered state is
        // untouched, so the next Draw is unaffected.
        if (name == 0) continue;
        // GL ES 2 has no base-vertex draw call, so the start of a chunk is set by moving the
        // attribute pointers.
        if (int64_t(draw.baseVertex) != boundBase) {
            const size_t base = size_t(draw.baseVertex) * sizeof(Vertex);
            glVertexAttribPointer(kPosition, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                                  bufferOffset(base + offsetof(Vertex, position)));
            glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                                  bufferOffset(base + offsetof(Vertex, color)));
            glVertexAttribPointer(kTexCoord, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                                  bufferOffset(base + offsetof(Vertex, texCoord)));
            boundBase = draw.baseVertex;
        }
        // Wrapping comes first, as the tinted shader cannot do it; a single-colour batch that
        // repeats still uses the colours at its vertices.
        const Program* wanted = usesRepeatProgram(state) ? &repeat_ : draw.oneColor ? &tinted_ : &plain_;
        if (wanted != program) {
            program = wanted;
            glUseProgram(program->name);
        }
        // Sent for each tinted Draw, because the colour may differ even when the program does not.
        // Dividing by 255 matches the normalised colour attribute of the other shaders.
        if (program == &tinted_) {
            const Color4B c = draw.color;
            glUniform4f(tinted_.color, c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
        }
        if (program == &repeat_) {
            const Texture2D* texture = state.drawn;
            const Vec2 offset = texture->getRegionOffset(), scale = texture->getRegionScale();
            glUniform2f(repeat_.repeat, texture->getWrapS() == TextureWrap::Repeat ? 1.0f : 0.0f,
                        texture->getWrapT() == TextureWrap::Repeat ? 1.0f : 0.0f);
            glUniform4f(repeat_.region, offset.x, offset.y, scale.x, scale.y);
            // Half a texel in the region's own 0 to 1 range: 64 pixels wide gives 0.0078125.
            // Clamping there keeps linear filtering from mixing in the neighbouring picture on the
            // page. Whole textures clamp at 0 and 1.
            const float insetU = texture->isRegion() ? 0.5f / float(texture->getPixelsWide()) : 0.0f;
            const float insetV = texture->isRegion() ? 0.5f / float(texture->getPixelsHigh()) : 0.0f;
            glUniform4f(repeat_.clamp, insetU, insetV, 1.0f - insetU, 1.0f - insetV);
        }
        if (name != boundTexture) {
            glBindTexture(GL_TEXTURE_2D, name);
            boundTexture = name;
        }
        // The flag forces the first call: a default `boundBlend` could equal the first command's
        // blend while GL still has something else set.
        if (!haveBlend || !(boundBlend == state.blend)) {
            glBlendFunc(GLenum(state.blend.src), GLenum(state.blend.dst));
            boundBlend = state.blend;
            haveBlend = true;
        }
        if (state.scissor != boundScissor) {
            // -1 marks commands queued with no scissor pushed, so a box left by an earlier Draw
            // has to be switched off.
            if (state.scissor < 0) {
                glDisable(GL_SCISSOR_TEST);
            } else {
                const ScissorBox& box = pass.scissors[size_t(state.scissor)];
                glEnable(GL_SCISSOR_TEST);
                glScissor(box.x, box.y, box.width, box.height);
            }
            boundScissor = state.scissor;
        }
        glDrawElements(GL_TRIANGLES, GLsizei(draw.indexCount), GL_UNSIGNED_SHORT,
                       bufferOffset(size_t(draw.firstIndex) * sizeof(uint16_t)));
        ++lastDrawCalls_;
    }

    glDisable(GL_SCISSOR_TEST);
    glDisableVertexAttribArray(kPosition);
    glDisableVertexAttribArray(kColor);
    glDisableVertexAttribArray(kTexCoord);
    // With a buffer bound, GL takes pointers as offsets, so both are unbound for code that passes
    // plain memory.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    // The textures had to stay alive through the draw calls, so their references are given back
    // last.
    releaseCommands(pass);
}

// Reads from whatever framebuffer is bound, with y counted from the bottom as GL does. Commands
// still queued in an open pass are not in the result.
Image Renderer::readPixels(int x, int y, int width, int height) const {
    if (width <= 0 || height <= 0) {
        logWarning("Renderer: cannot read %d x %d pixels", width, height);
        return {};
    }
    Image image(width, height, 0u);
    // Clears older GL errors first, so the check after glReadPixels concerns that call.
    while (glGetError() != GL_NO_ERROR) {
    }
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels().data());
    if (glGetError() != GL_NO_ERROR) {
        logWarning("Renderer: reading %d x %d pixels failed", width, height);
        return {};
    }
    image.flipVertically();
    return image;
}

}  // namespace engine
