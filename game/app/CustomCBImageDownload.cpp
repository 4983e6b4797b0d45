// Icon downloads of the cross-promotion entries: one request per address and process, the
// body checked to be a picture and written atomically under a safe file name in the icons'
// folder, while that folder stays within its byte cap.
#include "game/app/CustomCBImageDownload.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/services/FileUtils.h"
#include "engine/services/HttpClient.h"
#include "game/app/IconName.h"

namespace {

bool startsWith(const std::vector<char>& body, const char* magic, size_t length, size_t offset = 0) {
    return body.size() >= offset + length && std::equal(magic, magic + length, body.begin() + static_cast<std::ptrdiff_t>(offset));
}

// The host decodes the icon as a picture; anything else is not stored.
bool looksLikePicture(const std::vector<char>& body) {
    return startsWith(body, "\x89PNG\r\n\x1a\n", 8) || startsWith(body, "\xFF\xD8\xFF", 3) ||
           startsWith(body, "GIF8", 4) || (startsWith(body, "RIFF", 4) && startsWith(body, "WEBP", 4, 8));
}

std::string iconFolder() { return engine::FileUtils::instance().getWritablePath() + CustomCBImageDownload::kIconFolder; }

// Bytes of the regular files in the icons' folder (temporary files of a write included).
size_t folderBytes(const std::string& folder) {
    size_t total = 0;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code sizeError;
        if (!it->is_regular_file(sizeError)) continue;
        const uintmax_t size = it->file_size(sizeError);
        if (!sizeError) total += static_cast<size_t>(size);
    }
    return total;
}

bool isWebAddress(const std::string& url) {
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

}  // namespace

CustomCBImageDownload* CustomCBImageDownload::getInstance() {
    static CustomCBImageDownload* instance = new CustomCBImageDownload();
    return instance;
}

std::string CustomCBImageDownload::getImageNameOfUrl(const std::string& url) { return iconFileNameOfUrl(url); }

std::string CustomCBImageDownload::iconPath(const std::string& name) { return iconFolder() + name; }

size_t CustomCBImageDownload::removeIconsOtherThan(const std::set<std::string>& keep) {
    const std::string folder = iconFolder();
    std::vector<std::filesystem::path> stale;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code typeError;
        if (it->is_regular_file(typeError) && keep.count(it->path().filename().string()) == 0)
            stale.push_back(it->path());
    }
    size_t removed = 0;
    for (const std::filesystem::path& path : stale) {
        std::error_code removeError;
        if (std::filesystem::remove(path, removeError)) ++removed;
    }
    if (removed) engine::logInfo("CustomCBImageDownload: removed %zu icons no list in force names", removed);
    return removed;
}

void CustomCBImageDownload::downloadImage(const std::string& url) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!downloadingURLs.insert(url).second) return;
    }
    if (!isWebAddress(url)) {
        // Kept in the set, so the refusal is logged once per address.
        engine::logWarning("CustomCBImageDownload: icon address is not http(s); not requested");
        return;
    }
    auto* request = new engine::HttpRequest();
    request->setUrl(url);
    request->setMaxBodySize(kMaxIconBytes);
    request->setResponseCallback(this, &CustomCBImageDownload::imageDownloadCallback);
    ++inFlight_;
    engine::HttpClient::getInstance()->send(request);
    request->release();
}

void CustomCBImageDownload::imageDownloadCallback(engine::HttpClient*, engine::HttpResponse* response) {
    --inFlight_;
    // A failed download stays in the set: it is not asked for again while the app runs.
    if (!response || !response->isSucceed() || response->getResponseCode() != 200) return;
    const std::string url = response->getHttpRequest() ? response->getHttpRequest()->getUrl() : "";
    const std::vector<char>& body = response->getResponseData();
    if (!body.empty() && !looksLikePicture(body)) {
        engine::logWarning("CustomCBImageDownload: icon body of %zu bytes is not a picture; not stored",
                           body.size());
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (downloadingURLs.erase(url) == 0) return;
    }
    if (body.empty()) return;  // asked for again at the next lookup
    const std::string folder = iconFolder();
    engine::FileUtils::instance().createDirectory(folder);
    const size_t used = folderBytes(folder);
    if (used + body.size() > kMaxTotalIconBytes) {
        // Kept as requested, so the icon is not fetched again while the app runs.
        std::lock_guard<std::mutex> lock(mutex_);
        downloadingURLs.insert(url);
        engine::logWarning("CustomCBImageDownload: icon folder holds %zu bytes; an icon of %zu bytes would pass "
                           "the cap of %zu; not stored",
                           used, body.size(), kMaxTotalIconBytes);
        return;
    }
    const std::vector<uint8_t> bytes(body.begin(), body.end());
    engine::FileUtils::instance().writeDataToFile(bytes, folder + getImageNameOfUrl(url));
}

bool CustomCBImageDownload::isDownloading(const std::string& url) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return downloadingURLs.count(url) != 0;
}

void CustomCBImageDownload::resetForTesting() {
    std::lock_guard<std::mutex> lock(mutex_);
    downloadingURLs.clear();
    inFlight_ = 0;
}
