// Loading ahead for the texture cache: a worker thread reads and decodes queued pictures
// and premultiplies them; the main thread turns them into textures within a per-frame
// budget, or takes one at once when a scene asks for it before its turn.
#include "engine/render/TextureCache.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "engine/core/Log.h"
#include "engine/render/Image.h"
#include "engine/services/FileUtils.h"

namespace engine {

namespace {

// Pictures a list names are held for this many later batches (the scene the list was made
// for), then left to the cache's rules; a later list naming one again renews its hold. A
// longer hold kept the pictures of a path not taken (the title's for the mini-game menu)
// through the hall and its transitions.
constexpr uint64_t kHeldBatches = 1;
// A band of an upload: about a quarter of a millisecond on a software driver.
constexpr int kUploadBandBytes = 256 * 1024;

}  // namespace

struct TextureCache::Preloader {
    struct Item {
        std::string fullPath;
        std::string name;
        std::vector<uint8_t> pixels;  // premultiplied once decoded
        int width = 0;
        int height = 0;
        bool started = false;
        bool done = false;
    };
    struct Held {
        RefPtr<Texture2D> texture;
        uint64_t batch = 0;
    };

    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable decoded;
    std::deque<std::shared_ptr<Item>> queue;              // waiting for the worker
    std::deque<std::shared_ptr<Item>> ready;              // decoded, waiting for upload
    std::map<std::string, std::shared_ptr<Item>> pending;  // every item not yet a texture
    bool stopping = false;
    // Main thread only.
    std::map<std::string, Held> held;  // full path -> texture no node has asked for yet
    RefPtr<Texture2D> uploading;       // cached already, its rows going up over frames
    uint64_t batch = 0;
    std::thread worker;  // last: starts once the members above exist

    Preloader() : worker([this] { run(); }) {}

    ~Preloader() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        wake.notify_one();
        worker.join();
    }

    void run() {
        std::unique_lock<std::mutex> lock(mutex);
        while (true) {
            wake.wait(lock, [this] { return stopping || !queue.empty(); });
            if (stopping) return;
            std::shared_ptr<Item> item = queue.front();
            queue.pop_front();
            item->started = true;
            lock.unlock();
            decode(*item);
            lock.lock();
            item->done = true;
            ready.push_back(item);
            decoded.notify_all();
        }
    }

    // The decoded item's texture (its pixels move into it); null when decoding failed.
    static Texture2D* textureOf(Item& item) {
        if (item.pixels.empty()) return nullptr;
        Texture2D* texture = Texture2D::createWithPremultiplied(std::move(item.pixels), item.width, item.height);
        if (texture) texture->setSourceName(item.name);
        return texture;
    }

    static void decode(Item& item) {
        std::vector<uint8_t> bytes = FileUtils::instance().getDataFromFile(item.fullPath);
        if (bytes.empty()) {
            logWarning("TextureCache: picture '%s' cannot be read", item.name.c_str());
            return;
        }
        Image image = Image::decode(bytes, item.fullPath);
        if (image.empty()) return;
        item.width = image.width();
        item.height = image.height();
        item.pixels = std::move(image.pixels());
        Texture2D::premultiplyAlpha(item.pixels);
    }
};

TextureCache::TextureCache() = default;
TextureCache::~TextureCache() = default;

void TextureCache::preloadImages(const std::vector<std::string>& names) {
    if (!preloader_) preloader_ = std::make_unique<Preloader>();
    Preloader& preloader = *preloader_;
    ++preloader.batch;
    size_t queued = 0;
    {
        std::lock_guard<std::mutex> lock(preloader.mutex);
        for (const std::string& name : names) {
            std::string fullPath = name.empty() ? std::string() : resolve(name);
            if (fullPath.empty()) {
                logWarning("TextureCache: picture '%s' to load ahead not found", name.c_str());
                continue;
            }
            // Loaded already, perhaps only for the scene now leaving: held like a preload, so
            // the purge after the scene change does not drop what the next scene needs.
            if (auto loaded = textures_.find(fullPath); loaded != textures_.end()) {
                preloader.held[fullPath] = {loaded->second, preloader.batch};
                continue;
            }
            // A packed picture comes from its page.
            if (std::string page = atlasPageFullPath(fullPath); !page.empty()) {
                if (auto loaded = pages_.find(page.substr(atlasRoot_.size())); loaded != pages_.end()) {
                    preloader.held[page] = {loaded->second, preloader.batch};
                    continue;
                }
                fullPath = std::move(page);
            }
            if (auto loaded = textures_.find(fullPath); loaded != textures_.end()) {
                preloader.held[fullPath] = {loaded->second, preloader.batch};
                continue;
            }
            if (preloader.pending.count(fullPath)) continue;
            auto item = std::make_shared<Preloader::Item>();
            item->fullPath = fullPath;
            item->name = name;
            preloader.pending.emplace(fullPath, item);
            preloader.queue.push_back(std::move(item));
            ++queued;
        }
    }
    for (auto it = preloader.held.begin(); it != preloader.held.end();) {
        if (preloader.batch - it->second.batch > kHeldBatches)
            it = preloader.held.erase(it);
        else
            ++it;
    }
    if (queued) preloader.wake.notify_one();
}

void TextureCache::uploadPreloaded(double budgetSeconds) {
    if (!preloader_) return;
    Preloader& preloader = *preloader_;
    const auto start = std::chrono::steady_clock::now();
    auto spent = [&start] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    while (true) {
        if (preloader.uploading) {
            // A band of rows at a time: a whole page would take several milliseconds.
            Texture2D* texture = preloader.uploading.get();
            const int rows = std::max(1, kUploadBandBytes / std::max(1, texture->getPixelsWide() * 4));
            // Dropped by the cache meanwhile: no one needs the rest.
            while (preloader.uploading->referenceCount() > 1 && !texture->uploadRows(rows))
                if (spent() >= budgetSeconds) return;
            preloader.uploading = nullptr;
            if (spent() >= budgetSeconds) return;
        }
        std::shared_ptr<Preloader::Item> item;
        {
            std::lock_guard<std::mutex> lock(preloader.mutex);
            if (preloader.ready.empty()) return;
            item = preloader.ready.front();
            preloader.ready.pop_front();
            preloader.pending.erase(item->fullPath);
        }
        if (!item->pixels.empty()) noteDecoded(item->fullPath);
        // A scene may have loaded it itself meanwhile (a page, too); that texture stays.
        const bool loadedPage = item->fullPath.compare(0, atlasRoot_.size(), atlasRoot_) == 0 &&
                                pages_.count(item->fullPath.substr(atlasRoot_.size()));
        if (!textures_.count(item->fullPath) && !loadedPage) {
            if (Texture2D* texture = Preloader::textureOf(*item)) {
                textures_[item->fullPath] = texture;
                preloader.held[item->fullPath] = {texture, preloader.batch};
                preloader.uploading = texture;
            }
        }
    }
}

size_t TextureCache::getPreloadPendingCount() const {
    if (!preloader_) return 0;
    std::lock_guard<std::mutex> lock(preloader_->mutex);
    return preloader_->pending.size();
}

void TextureCache::finishPreloads() {
    if (!preloader_) return;
    {
        std::unique_lock<std::mutex> lock(preloader_->mutex);
        Preloader& preloader = *preloader_;
        preloader.decoded.wait(lock, [&preloader] {
            return preloader.queue.empty() && preloader.pending.size() == preloader.ready.size();
        });
    }
    uploadPreloaded(1e9);
}

Texture2D* TextureCache::takePreloaded(const std::string& fullPath, const std::string& name) {
    Preloader& preloader = *preloader_;
    std::shared_ptr<Preloader::Item> item;
    {
        std::unique_lock<std::mutex> lock(preloader.mutex);
        auto found = preloader.pending.find(fullPath);
        if (found == preloader.pending.end()) return nullptr;
        item = found->second;
        if (!item->started) {
            // Not begun: decoding it here is sooner than waiting for its turn.
            std::erase(preloader.queue, item);
            preloader.pending.erase(found);
            return nullptr;
        }
        preloader.decoded.wait(lock, [&item] { return item->done; });
        preloader.pending.erase(fullPath);
        std::erase(preloader.ready, item);
    }
    if (!item->pixels.empty()) noteDecoded(fullPath);
    Texture2D* texture = Preloader::textureOf(*item);
    if (!texture) return nullptr;
    texture->setSourceName(name);
    textures_[fullPath] = texture;
    return texture;
}

void TextureCache::claimPreloaded(const std::string& fullPath) { preloader_->held.erase(fullPath); }

void TextureCache::dropPreloadHolds() {
    if (!preloader_) return;
    Preloader& preloader = *preloader_;
    preloader.held.clear();
    preloader.uploading = nullptr;
    std::lock_guard<std::mutex> lock(preloader.mutex);
    // The picture being decoded now still arrives; nothing else queued does.
    for (const auto& item : preloader.queue) preloader.pending.erase(item->fullPath);
    for (const auto& item : preloader.ready) preloader.pending.erase(item->fullPath);
    preloader.queue.clear();
    preloader.ready.clear();
}

}  // namespace engine
