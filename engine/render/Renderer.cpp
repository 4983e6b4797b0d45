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

namespace engine {

namespace {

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

// Repeat is done here with fract() so it works for pictures of any size.
const char* kFragmentShader = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform sampler2D u_texture;
uniform vec2 u_repeat;
varying vec4 v_color;
varying vec2 v_texCoord;
void main() {
    vec2 uv = mix(v_texCoord, fract(v_texCoord), u_repeat);
    gl_FragColor = texture2D(u_texture, uv) * v_color;
}
)";

enum Attribute : GLuint { kPosition = 0, kColor = 1, kTexCoord = 2 };

GLuint compileShader(GLenum type, const char* source) {
    GLuint shader = glCreateShader(type);
    if (shader == 0) return 0;
    glShaderSource(shader, 1, &source, nullptr);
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

}  // namespace

Renderer::Renderer() = default;

Renderer::~Renderer() {
    while (!passes_.empty()) {
        releaseCommands(passes_.back());
        if (passes_.back().target) passes_.back().target->release();
        passes_.pop_back();
    }
    if (white_) white_->release();
    if (program_) glDeleteProgram(program_);
    if (buffer_) {
        GLuint buffer = buffer_;
        glDeleteBuffers(1, &buffer);
    }
}

bool Renderer::init() {
    if (program_) return true;
    GLuint vertex = compileShader(GL_VERTEX_SHADER, kVertexShader);
    GLuint fragment = compileShader(GL_FRAGMENT_SHADER, kFragmentShader);
    if (!vertex || !fragment) {
        if (vertex) glDeleteShader(vertex);
        if (fragment) glDeleteShader(fragment);
        logError("Renderer: cannot start (is a GL ES 2 context current?); nothing will be drawn");
        return false;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glBindAttribLocation(program, kPosition, "a_position");
    glBindAttribLocation(program, kColor, "a_color");
    glBindAttribLocation(program, kTexCoord, "a_texCoord");
    glLinkProgram(program);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
        char message[512] = {};
        glGetProgramInfoLog(program, sizeof message, nullptr, message);
        logError("Renderer: shader program does not link: %s; nothing will be drawn", message);
        glDeleteProgram(program);
        return false;
    }
    program_ = program;
    pixelToClipLocation_ = glGetUniformLocation(program, "u_pixelToClip");
    repeatLocation_ = glGetUniformLocation(program, "u_repeat");
    textureLocation_ = glGetUniformLocation(program, "u_texture");
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    buffer_ = buffer;

    const uint8_t white[4] = {255, 255, 255, 255};
    white_ = Texture2D::createWithPixels(white, 1, 1);
    white_->retain();
    return true;
}

void Renderer::begin(const Size& viewportPixels, const AffineTransform& designToPixels) {
    if (!isReady()) {
        if (!warnedNotReady_) logWarning("Renderer: frame started before init succeeded; drawing nothing");
        warnedNotReady_ = true;
        return;
    }
    if (!passes_.empty()) {
        assert(false && "Renderer::begin inside an open frame");
        return;
    }
    Pass pass;
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    pass.previousFramebuffer = bound;
    pass.viewport = viewportPixels;
    pass.designToPixels = designToPixels;
    passes_.push_back(std::move(pass));

    glViewport(0, 0, GLsizei(viewportPixels.width), GLsizei(viewportPixels.height));
    glDisable(GL_SCISSOR_TEST);
    glClearColor(clearColor_.r * clearColor_.a, clearColor_.g * clearColor_.a,
                 clearColor_.b * clearColor_.a, clearColor_.a);
    glClearDepthf(1.0f);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void Renderer::end() {
    if (passes_.empty()) return;
    if (passes_.size() > 1 || passes_.back().target) {
        assert(false && "Renderer::end with a render-target pass still open");
        while (passes_.size() > 1) endRenderTarget();
        if (passes_.back().target) {
            endRenderTarget();
            return;
        }
    }
    flush(passes_.back());
    passes_.pop_back();
}

AffineTransform Renderer::getDesignToPixels() const {
    return passes_.empty() ? AffineTransform::identity() : passes_.back().designToPixels;
}

Size Renderer::getViewportSize() const { return passes_.empty() ? Size() : passes_.back().viewport; }

void Renderer::beginRenderTarget(RenderTarget* target, const AffineTransform& designToTargetPixels) {
    if (!isReady() || !target) {
        if (!target) logWarning("Renderer: render-target pass without a target ignored");
        // Keep begin/end balanced for the caller: an inert pass swallows the commands.
        Pass pass;
        pass.designToPixels = designToTargetPixels;
        passes_.push_back(std::move(pass));
        return;
    }
    Pass pass;
    target->retain();
    pass.target = target;
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    pass.previousFramebuffer = bound;
    pass.viewport = Size(float(target->getPixelsWide()), float(target->getPixelsHigh()));
    pass.designToPixels = designToTargetPixels;
    passes_.push_back(std::move(pass));
}

void Renderer::endRenderTarget() {
    if (passes_.empty()) {
        assert(false && "Renderer::endRenderTarget without beginRenderTarget");
        return;
    }
    Pass& pass = passes_.back();
    if (pass.target && pass.target->bind()) {
        flush(pass);
        glBindFramebuffer(GL_FRAMEBUFFER, GLuint(pass.previousFramebuffer));
        if (passes_.size() > 1) {
            const Size& outer = passes_[passes_.size() - 2].viewport;
            glViewport(0, 0, GLsizei(outer.width), GLsizei(outer.height));
        }
    }
    releaseCommands(pass);
    if (pass.target) pass.target->release();
    passes_.pop_back();
}

Renderer::Pass* Renderer::currentPass(const char* what) {
    if (passes_.empty()) {
        if (isReady() && !warnedOutsideFrame_) {
            logWarning("Renderer: %s outside a frame dropped", what);
            warnedOutsideFrame_ = true;
        }
        return nullptr;
    }
    return &passes_.back();
}

Vertex* Renderer::appendCommand(Texture2D* texture, size_t vertexCount, float globalZ, BlendFunc blend) {
    Pass* pass = currentPass("a draw command");
    if (!pass || vertexCount == 0) return nullptr;
    if (!texture) texture = white_;
    if (!texture) return nullptr;
    texture->retain();
    if (!pass->commands.empty() && pass->commands.back().globalZ != globalZ) pass->zVaries = true;
    Command command{texture, blend, pass->scissorStack.empty() ? -1 : pass->scissorStack.back(),
                    globalZ, uint32_t(pass->vertices.size()), uint32_t(vertexCount)};
    pass->commands.push_back(command);
    pass->vertices.resize(pass->vertices.size() + vertexCount);
    return pass->vertices.data() + command.first;
}

void Renderer::drawQuad(Texture2D* texture, const Quad& quad, const AffineTransform& nodeToWorld,
                        float globalZ, BlendFunc blend) {
    const Vertex corners[6] = {quad.bl, quad.br, quad.tl, quad.tr, quad.tl, quad.br};
    drawTriangles(texture, corners, 6, nodeToWorld, globalZ, blend);
}

void Renderer::drawSolidRect(const Rect& rect, const Color4B& premultiplied,
                             const AffineTransform& nodeToWorld, float globalZ, BlendFunc blend) {
    Quad quad;
    quad.bl = {{rect.minX(), rect.minY()}, premultiplied, {0.5f, 0.5f}};
    quad.br = {{rect.maxX(), rect.minY()}, premultiplied, {0.5f, 0.5f}};
    quad.tl = {{rect.minX(), rect.maxY()}, premultiplied, {0.5f, 0.5f}};
    quad.tr = {{rect.maxX(), rect.maxY()}, premultiplied, {0.5f, 0.5f}};
    drawQuad(nullptr, quad, nodeToWorld, globalZ, blend);
}

void Renderer::drawTriangles(Texture2D* texture, const Vertex* vertices, size_t count,
                             const AffineTransform& nodeToWorld, float globalZ, BlendFunc blend) {
    count -= count % 3;
    if (!vertices || count == 0) return;
    Pass* pass = currentPass("a draw command");
    if (!pass) return;
    AffineTransform toPixels = nodeToWorld.concat(pass->designToPixels);
    Vertex* out = appendCommand(texture, count, globalZ, blend);
    if (!out) return;
    for (size_t i = 0; i < count; ++i) {
        out[i] = vertices[i];
        out[i].position = toPixels.apply(vertices[i].position);
    }
}

void Renderer::drawTriangleFan(Texture2D* texture, const Vertex* vertices, size_t count,
                               const AffineTransform& nodeToWorld, float globalZ, BlendFunc blend) {
    if (!vertices || count < 3) return;
    std::vector<Vertex> triangles;
    triangles.reserve((count - 2) * 3);
    for (size_t i = 1; i + 1 < count; ++i) {
        triangles.push_back(vertices[0]);
        triangles.push_back(vertices[i]);
        triangles.push_back(vertices[i + 1]);
    }
    drawTriangles(texture, triangles.data(), triangles.size(), nodeToWorld, globalZ, blend);
}

void Renderer::pushScissor(const Rect& worldRect) {
    Pass* pass = currentPass("a scissor");
    if (!pass) return;
    Rect pixels = pass->designToPixels.applyToRect(worldRect);
    ScissorBox box;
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
    box.width = std::max(0, right - box.x);
    box.height = std::max(0, top - box.y);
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
    for (Command& command : pass.commands) command.texture->release();
    pass.commands.clear();
    pass.vertices.clear();
}

void Renderer::flush(Pass& pass) {
    lastCommands_ = pass.commands.size();
    lastDrawCalls_ = 0;
    if (pass.commands.empty()) return;

    // Stable: equal global z keeps submission (visit) order.
    order_.resize(pass.commands.size());
    for (uint32_t i = 0; i < order_.size(); ++i) order_[i] = i;
    if (pass.zVaries) {
        std::stable_sort(order_.begin(), order_.end(), [&](uint32_t a, uint32_t b) {
            return pass.commands[a].globalZ < pass.commands[b].globalZ;
        });
    }
    sorted_.clear();
    sorted_.reserve(pass.vertices.size());
    for (uint32_t index : order_) {
        const Command& command = pass.commands[index];
        sorted_.insert(sorted_.end(), pass.vertices.begin() + command.first,
                       pass.vertices.begin() + command.first + command.count);
    }

    glViewport(0, 0, GLsizei(pass.viewport.width), GLsizei(pass.viewport.height));
    glUseProgram(program_);
    float w = pass.viewport.width > 0 ? pass.viewport.width : 1;
    float h = pass.viewport.height > 0 ? pass.viewport.height : 1;
    glUniform4f(pixelToClipLocation_, 2.0f / w, 2.0f / h, -1.0f, -1.0f);
    glUniform1i(textureLocation_, 0);
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_BLEND);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(sorted_.size() * sizeof(Vertex)), sorted_.data(), GL_STREAM_DRAW);
    glEnableVertexAttribArray(kPosition);
    glEnableVertexAttribArray(kColor);
    glEnableVertexAttribArray(kTexCoord);
    glVertexAttribPointer(kPosition, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, position)));
    glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, color)));
    glVertexAttribPointer(kTexCoord, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, texCoord)));

    size_t batchStart = 0;
    size_t cursor = 0;
    const Command* batch = nullptr;
    auto drawBatch = [&](size_t endVertex) {
        if (!batch || endVertex == batchStart) return;
        GLuint name = batch->texture->bindableName();
        if (name == 0) return;
        glBindTexture(GL_TEXTURE_2D, name);
        glUniform2f(repeatLocation_, batch->texture->getWrapS() == TextureWrap::Repeat ? 1.0f : 0.0f,
                    batch->texture->getWrapT() == TextureWrap::Repeat ? 1.0f : 0.0f);
        glBlendFunc(GLenum(batch->blend.src), GLenum(batch->blend.dst));
        if (batch->scissor < 0) {
            glDisable(GL_SCISSOR_TEST);
        } else {
            const ScissorBox& box = pass.scissors[size_t(batch->scissor)];
            glEnable(GL_SCISSOR_TEST);
            glScissor(box.x, box.y, box.width, box.height);
        }
        glDrawArrays(GL_TRIANGLES, GLint(batchStart), GLsizei(endVertex - batchStart));
        ++lastDrawCalls_;
    };
    for (uint32_t index : order_) {
        const Command& command = pass.commands[index];
        bool same = batch && batch->texture == command.texture && batch->blend == command.blend &&
                    batch->scissor == command.scissor;
        if (!same) {
            drawBatch(cursor);
            batch = &command;
            batchStart = cursor;
        }
        cursor += command.count;
    }
    drawBatch(cursor);

    glDisable(GL_SCISSOR_TEST);
    glDisableVertexAttribArray(kPosition);
    glDisableVertexAttribArray(kColor);
    glDisableVertexAttribArray(kTexCoord);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    releaseCommands(pass);
}

Image Renderer::readPixels(int x, int y, int width, int height) const {
    if (width <= 0 || height <= 0) {
        logWarning("Renderer: cannot read %d x %d pixels", width, height);
        return {};
    }
    Image image(width, height, 0u);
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
