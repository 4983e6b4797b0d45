// The OpenGL ES 2 renderer: nodes queue textured triangles during a visit; the queue is
// sorted by global z, batched and drawn when the frame (or render-target pass) ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Geometry.h"
#include "engine/render/BlendFunc.h"
#include "engine/render/Image.h"

namespace engine {

class RenderTarget;
class Texture2D;

struct Vertex {
    Vec2 position;     // node space; the renderer applies the node's transform
    Color4B color;     // premultiplied: (r * a, g * a, b * a, a), see premultipliedColor
    Vec2 texCoord;     // normalised; (0, 0) is the picture's top-left
};

// A quad's corners: bottom-left, bottom-right, top-left, top-right.
struct Quad {
    Vertex bl, br, tl, tr;
};

// The vertex colour for `color` shown at `opacity` under premultiplied blending.
constexpr Color4B premultipliedColor(const Color3B& color, uint8_t opacity) {
    return {uint8_t((color.r * opacity + 127) / 255), uint8_t((color.g * opacity + 127) / 255),
            uint8_t((color.b * opacity + 127) / 255), opacity};
}

// Used on the thread whose GL context is current. Commands outside a frame or render-target
// pass are dropped with one log line. A command holds its texture until it is drawn.
class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Compiles the shaders; needs a current GL context. False with a log line on failure,
    // after which frames draw nothing.
    bool init();
    bool isReady() const { return plain_.name != 0 && repeat_.name != 0 && tinted_.name != 0; }

    // --- frames --------------------------------------------------------------------------
    void setClearColor(const Color4F& color) { clearColor_ = color; }
    // Starts a frame into the framebuffer bound now and clears it. `designToPixels` maps world
    // design units (y up) to framebuffer pixels (origin bottom-left).
    void begin(const Size& viewportPixels, const AffineTransform& designToPixels);
    // Sorts, batches and draws what the frame queued.
    void end();
    bool isInFrame() const { return depth_ > 0; }
    // The transform of the innermost open frame or pass (identity when none is open).
    AffineTransform getDesignToPixels() const;
    // The pixel size of the innermost open frame or pass (zero when none is open, and for a
    // pass without a usable target).
    Size getViewportSize() const;

    // --- render to texture -----------------------------------------------------------------
    // Opens a pass into `target` without clearing it; commands until endRenderTarget go there.
    // Works inside or outside a frame. `designToTargetPixels` places world design units.
    void beginRenderTarget(RenderTarget* target, const AffineTransform& designToTargetPixels);
    // Draws the pass into the target and restores the framebuffer bound before it.
    void endRenderTarget();

    // --- commands (node space + the node's world transform + its global z) -----------------
    // Null texture draws plain colour. A quad whose transform neither turns (but by right
    // angles) nor scales lands on whole pixels, so it is drawn texel for pixel.
    void drawQuad(Texture2D* texture, const Quad& quad, const AffineTransform& nodeToWorld,
                  float globalZ, BlendFunc blend = BlendFunc::premultiplied());
    void drawSolidRect(const Rect& rect, const Color4B& premultiplied, const AffineTransform& nodeToWorld,
                       float globalZ, BlendFunc blend = BlendFunc::premultiplied());
    // `count` vertices forming count / 3 triangles.
    void drawTriangles(Texture2D* texture, const Vertex* vertices, size_t count,
                       const AffineTransform& nodeToWorld, float globalZ,
                       BlendFunc blend = BlendFunc::premultiplied());
    // A fan around vertices[0] (radial progress, filled polygons); count >= 3.
    void drawTriangleFan(Texture2D* texture, const Vertex* vertices, size_t count,
                         const AffineTransform& nodeToWorld, float globalZ,
                         BlendFunc blend = BlendFunc::premultiplied());

    // --- clipping ----------------------------------------------------------------------------
    // Clips later commands of this frame or pass to `worldRect` (design units), intersected
    // with the enclosing scissor. Pairs with popScissor.
    void pushScissor(const Rect& worldRect);
    void popScissor();

    // --- reading back ----------------------------------------------------------------------
    // Pixels of the currently bound framebuffer; (x, y) is the bottom-left in GL pixels. The
    // result is RGBA8 as drawn (premultiplied), top row first.
    Image readPixels(int x, int y, int width, int height) const;

    // Counts of the last drawn frame or pass, for tests and benchmarks.
    size_t getLastDrawCallCount() const { return lastDrawCalls_; }
    size_t getLastCommandCount() const { return lastCommands_; }

private:
    struct ScissorBox {
        int x = 0, y = 0, width = 0, height = 0;
    };
    struct Command {
        Texture2D* texture;  // retained while queued
        Texture2D* drawn;    // what batches: a clamped region's page, else `texture`
        BlendFunc blend;
        int scissor;  // index into Pass::scissors, -1 when unclipped
        float globalZ;
        uint32_t first;
        uint32_t count;
        bool quads;  // count / 4 quads (bl, br, tl, tr) rather than count / 3 triangles
        bool retained;  // holds `texture`; else the command before it does
    };
    // Passes are kept between frames so their vectors keep their capacity.
    struct Pass {
        RenderTarget* target = nullptr;  // retained while open; null for a frame
        int previousFramebuffer = 0;
        bool inert = false;  // swallows its commands (no usable target)
        Size viewport;
        AffineTransform designToPixels;
        std::vector<Vertex> vertices;  // already in pixels
        std::vector<Command> commands;
        std::vector<ScissorBox> scissors;
        std::vector<int> scissorStack;
        bool zVaries = false;
    };
    // One glDrawElements: a run of commands sharing texture, blend and scissor.
    struct Draw {
        const Command* state;
        uint32_t baseVertex;  // where the attribute pointers start
        uint32_t firstIndex;
        uint32_t indexCount;
        Color4B color;  // every vertex's, when oneColor
        bool oneColor;
    };
    struct Program {
        unsigned name = 0;
        int pixelToClip = -1;
        int texture = -1;
        int repeat = -1;  // the repeating program only
        int region = -1;
        int clamp = -1;
        int color = -1;  // the tinted program only
    };

    Pass& openPass();
    Pass* currentPass(const char* what);
    Vertex* appendCommand(Texture2D* texture, size_t vertexCount, float globalZ, BlendFunc blend, bool quads,
                          bool texCoordsInside);
    void flush(Pass& pass);
    void releaseCommands(Pass& pass);
    bool usesRepeatProgram(const Command& command) const;

    Program plain_;   // clamped textures: a bare texture fetch
    Program tinted_;  // clamped textures under one colour per batch
    Program repeat_;  // wraps coordinates itself (repeat, and regions drawn past their edge)
    unsigned buffer_ = 0;
    unsigned indexBuffer_ = 0;
    size_t vertexCapacity_ = 0;  // bytes of the buffers' storage
    size_t indexCapacity_ = 0;
    Texture2D* white_ = nullptr;  // retained
    Color4F clearColor_{0, 0, 0, 1};
    std::vector<Pass> passes_;  // [0, depth_) are open
    size_t depth_ = 0;
    std::vector<uint32_t> order_;
    std::vector<Vertex> sorted_;
    std::vector<uint16_t> indices_;
    std::vector<Draw> draws_;
    std::vector<Vertex> fan_;
    size_t lastDrawCalls_ = 0;
    size_t lastCommands_ = 0;
    bool warnedOutsideFrame_ = false;
    bool warnedNotReady_ = false;
};

}  // namespace engine
