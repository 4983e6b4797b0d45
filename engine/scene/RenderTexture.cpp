// Render-texture passes, reading the picture back and saving it off the main thread.
#include "engine/scene/RenderTexture.h"

#include <cassert>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/render/Renderer.h"
#include "engine/scheduler/MainThreadQueue.h"
#include "engine/services/FileUtils.h"

namespace engine {
namespace {

// A GL texture side no driver refuses outright; larger requests are caller mistakes.
constexpr int kMaxPixels = 16384;

// Counts saves in flight. Never destroyed, so a worker finishing during process exit still
// finds it.
struct SaveRegistry {
    // Guards pending, which the saving thread raises and the workers lower.
    std::mutex mutex;
    std::condition_variable idle;
    size_t pending = 0;

    static SaveRegistry& instance() {
        static auto* registry = new SaveRegistry();
        return *registry;
    }
    void started() {
        std::lock_guard<std::mutex> lock(mutex);
        ++pending;
    }
    void finished() {
        std::lock_guard<std::mutex> lock(mutex);
        --pending;
        // Sent after every save, not just the last; waiters check for themselves that pending has
        // reached 0.
        idle.notify_all();
    }
};

// Takes the callback over, so that whatever it captures is let go on the main thread only.
void postCompletion(RenderTexture::SaveCallback callback, bool succeeded, const std::string& fullPath) {
    // The path is captured by value, because the caller's string may be gone by the time the queue
    // runs this.
    MainThreadQueue::instance().post([callback = std::move(callback), succeeded, fullPath] {
        if (callback) callback(succeeded, fullPath);
    });
}

// Runs on the worker: the pixels arrive premultiplied, as GL drew them.
bool encodeAndWrite(Image& image, bool withAlpha, const std::string& fullPath) {
    std::vector<uint8_t>& pixels = image.pixels();
    if (withAlpha) {
        image.unpremultiplyAlpha();
    } else {
        // Alpha is every fourth byte. The colours stay premultiplied, which is what gives the look
        // over black: half-transparent white, stored as (128, 128, 128, 128), becomes the opaque
        // grey (128, 128, 128, 255).
        for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
    }
    return image.savePng(fullPath);
}

}  // namespace

bool RenderTexture::init(float width, float height) {
    if (!Node::init()) return false;
    float factor = Director::instance().getContentScaleFactor();
    // Written as a negated comparison so that a NaN factor also falls back to 1.
    if (!(factor > 0) || !std::isfinite(factor)) factor = 1;
    double pixelsWide = std::floor(double(width) * factor);
    double pixelsHigh = std::floor(double(height) * factor);
    // Also negated so that NaN sizes fail. The range has to be checked before the conversion to
    // int below, which is undefined for values an int cannot hold.
    if (!(pixelsWide >= 1 && pixelsHigh >= 1 && pixelsWide <= kMaxPixels && pixelsHigh <= kMaxPixels)) {
        logError("RenderTexture: cannot make a %g x %g picture (%g x %g pixels)", double(width), double(height),
                 pixelsWide, pixelsHigh);
        return false;
    }
    RenderTarget* target = RenderTarget::create(int(pixelsWide), int(pixelsHigh));
    if (!target) return false;
    target_ = target;
    // Kept unrounded; beginPass divides the whole pixel size by it to get its scale.
    designSize_ = Size(width, height);
    Sprite* sprite = Sprite::createWithTexture(target->getTexture());
    if (!sprite) return false;
    sprite->setFlippedY(true);
    sprite_ = sprite;
    addChild(sprite);
    return true;
}

bool RenderTexture::init() {
    Size window = Director::instance().getWinSize();
    return init(std::floor(window.width), std::floor(window.height));
}

RenderTexture::~RenderTexture() {
    // Closes a pass left open, so the renderer does not go on with a render target this node is
    // about to release.
    if (renderer_) {
        assert(false && "RenderTexture destroyed during its pass");
        end();
    }
}

void RenderTexture::clearIfNew() {
    // The result of the clear is stored, so a failed one is tried again at the next use.
    if (!cleared_ && target_) cleared_ = target_->clear(Color4F(0, 0, 0, 0));
}

bool RenderTexture::beginPass(Renderer* renderer, const Color4F* clearColor) {
    if (renderer_) {
        assert(false && "RenderTexture::begin while its pass is open");
        logError("RenderTexture: begin while a pass is open ignored");
        return false;
    }
    if (!renderer || !renderer->isReady() || !target_) {
        logWarning("RenderTexture: no ready renderer; nothing is drawn into the picture");
        return false;
    }
    if (clearColor) {
        // An explicit clear also counts as the first-use clear, so the picture is not cleared
        // twice.
        cleared_ = target_->clear(*clearColor);
    } else {
        clearIfNew();
    }
    // Taken from the real pixel size, not the content scale factor, because init rounds down. A
    // width of 100.3 at factor 1.5 makes 150 pixels, so the scale is about 1.4955 and the design
    // width still fills the picture exactly.
    const float scaleX = float(target_->getPixelsWide()) / designSize_.width;
    const float scaleY = float(target_->getPixelsHigh()) / designSize_.height;
    renderer->beginRenderTarget(target_.get(), AffineTransform{scaleX, 0, 0, scaleY, 0, 0});
    // Set last: a non-null renderer_ is what marks the pass as open, so the failing returns above
    // leave no pass to end.
    renderer_ = renderer;
    return true;
}

bool RenderTexture::begin() { return beginPass(Director::instance().getRenderer(), nullptr); }

bool RenderTexture::begin(Renderer& renderer) { return beginPass(&renderer, nullptr); }

bool RenderTexture::beginWithClear(float r, float g, float b, float a) {
    const Color4F color(r, g, b, a);
    return beginPass(Director::instance().getRenderer(), &color);
}

bool RenderTexture::beginWithClear(Renderer& renderer, float r, float g, float b, float a) {
    const Color4F color(r, g, b, a);
    return beginPass(&renderer, &color);
}

void RenderTexture::visitNode(Node* node) {
    if (!renderer_ || !node) {
        assert(node && "RenderTexture::visitNode with a null node");
        assert(renderer_ && "RenderTexture::visitNode outside begin/end");
        return;
    }
    // visit expects the parent's transform, so the ancestors' placement is passed in here; a node
    // without a parent is drawn from the world origin.
    Node* parent = node->getParent();
    node->visit(*renderer_, parent ? parent->nodeToWorldTransform() : AffineTransform::identity());
}

void RenderTexture::end() {
    if (!renderer_) {
        assert(false && "RenderTexture::end without begin");
        return;
    }
    // renderer_ is reset first, so the pass already counts as closed while endRenderTarget runs.
    Renderer* renderer = std::exchange(renderer_, nullptr);
    renderer->endRenderTarget();
}

bool RenderTexture::clear(float r, float g, float b, float a) {
    if (!target_ || renderer_) {
        assert(!renderer_ && "RenderTexture::clear during a pass");
        return false;
    }
    // If this clear fails, the picture counts as new again and its next use clears it to
    // transparent.
    cleared_ = target_->clear(Color4F(r, g, b, a));
    return cleared_;
}

Image RenderTexture::newImage() {
    if (!target_ || renderer_) {
        assert(!renderer_ && "RenderTexture::newImage during a pass");
        logError("RenderTexture: the picture cannot be read while a pass is open");
        return {};
    }
    // A picture never drawn into reads back as transparent rather than as undefined pixels.
    clearIfNew();
    Image image = target_->readPixels();
    image.unpremultiplyAlpha();
    return image;
}

bool RenderTexture::isPlainFileName(const std::string& fileName) {
    if (fileName.empty() || fileName == ".") return false;
    // The explicit length 3 keeps the NUL in the set; built from the literal alone, the string
    // would end before it. A NUL inside a name would cut it short in C file calls.
    if (fileName.find_first_of(std::string("/\\\0", 3)) != std::string::npos) return false;
    // Refuses two dots anywhere, so a name such as "shot..1.png" is turned down as well.
    return fileName.find("..") == std::string::npos;
}

bool RenderTexture::saveToFile(const std::string& fileName, bool withAlpha, SaveCallback callback) {
    if (!isPlainFileName(fileName)) {
        logError("RenderTexture: refusing to save to '%s': only a plain file name is accepted", fileName.c_str());
        postCompletion(callback, false, fileName);
        return false;
    }
    // Joined without adding a separator, so the writable path is relied on to end with one.
    const std::string fullPath = FileUtils::instance().getWritablePath() + fileName;
    if (!target_ || renderer_) {
        assert(!renderer_ && "RenderTexture::saveToFile during a pass");
        logError("RenderTexture: cannot save '%s' while a pass is open", fullPath.c_str());
        postCompletion(callback, false, fullPath);
        return false;
    }
    clearIfNew();
    Image pixels = target_->readPixels();  // GL: here, on the main thread
    if (pixels.empty()) {
        logError("RenderTexture: cannot read the picture for '%s'", fullPath.c_str());
        postCompletion(callback, false, fullPath);
        return false;
    }
    SaveRegistry& registry = SaveRegistry::instance();
    // Counted before the thread exists. Otherwise a fast worker could call finished() first and
    // take the unsigned count below 0, or waitForPendingSaves could return without noticing this
    // save.
    registry.started();
    try {
        // The copy is made here; the worker only carries it on to the queue and never drops it.
        std::thread([image = std::move(pixels), withAlpha, fullPath, callback]() mutable {
            bool written = encodeAndWrite(image, withAlpha, fullPath);
            if (!written) logError("RenderTexture: saving '%s' failed", fullPath.c_str());
            // Posted before finished(), so that once the count reaches 0 every completion is
            // already in the queue, as waitForPendingSaves promises.
            postCompletion(std::move(callback), written, fullPath);
            SaveRegistry::instance().finished();
        }).detach();
    } catch (const std::system_error& error) {
        // No worker will run to lower the count, so it is undone here; otherwise
        // waitForPendingSaves would block forever.
        registry.finished();
        logError("RenderTexture: no worker thread for '%s' (%s)", fullPath.c_str(), error.what());
        // The lambda captured a copy of the callback, so this one is still intact and can report
        // the failure.
        postCompletion(callback, false, fullPath);
        return false;
    }
    return true;
}

size_t RenderTexture::getPendingSaveCount() {
    SaveRegistry& registry = SaveRegistry::instance();
    std::lock_guard<std::mutex> lock(registry.mutex);
    return registry.pending;
}

void RenderTexture::waitForPendingSaves() {
    SaveRegistry& registry = SaveRegistry::instance();
    std::unique_lock<std::mutex> lock(registry.mutex);
    // Returns at once when nothing is pending. Called on the main thread, it does not run the
    // completions; they stay queued until the queue is next processed.
    registry.idle.wait(lock, [&registry] { return registry.pending == 0; });
}

void RenderTexture::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    // Clears before the child sprite is drawn, so a picture not yet used shows as transparent.
    // Without a ready renderer the clear is left for a later visit.
    if (renderer.isReady()) clearIfNew();
    Node::visit(renderer, parentToWorld);
}

}  // namespace engine
