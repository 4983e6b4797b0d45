// Fetches the icons of cross-promotion entries into their own folder of the writable
// directory, once each, within a cap on the folder's bytes; removes the icons no list names.
#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>
#include <set>
#include <string>

#include "engine/core/Ref.h"
#include "game/app/IconName.h"

namespace engine {
class HttpClient;
class HttpResponse;
}  // namespace engine

class CustomCBImageDownload : public engine::Ref {
public:
    // An icon body larger than this fails the transfer.
    static constexpr size_t kMaxIconBytes = size_t{1024} * 1024;
    // Longest icon file name kept as the address gives it.
    static constexpr size_t kMaxPlainNameLength = kMaxPlainIconNameLength;
    // The icons' folder below the writable directory, and the most bytes it may hold.
    static constexpr const char* kIconFolder = "ccbicons/";
    static constexpr size_t kMaxTotalIconBytes = size_t{4} * 1024 * 1024;

    static CustomCBImageDownload* getInstance();

    // The file name an icon is stored under: the address's last path segment when that is a
    // plain picture name (letters, digits, '.', '_', '-'; not starting with '.'; a .png,
    // .jpg, .jpeg, .webp or .gif ending), otherwise "ccbicon_" and a hash of the segment,
    // so no address can name another folder or a file of the game. Empty when the address
    // ends with '/'.
    static std::string getImageNameOfUrl(const std::string& url);
    // Where a downloaded icon of that file name is kept. Any thread.
    static std::string iconPath(const std::string& name);
    // Main thread: deletes the downloaded icons whose names are not in `keep` (the icons of
    // the list in force); returns how many went.
    static size_t removeIconsOtherThan(const std::set<std::string>& keep);

    // Starts the download unless the address is already requested. Any thread.
    void downloadImage(const std::string& url);
    // Main thread: stores a picture body under its file name in the writable directory.
    void imageDownloadCallback(engine::HttpClient* client, engine::HttpResponse* response);

    bool isDownloading(const std::string& url) const;
    // Requests sent whose answer has not been handled yet.
    int inFlightCount() const { return inFlight_.load(); }
    // Forgets every requested address (tests).
    void resetForTesting();

private:
    CustomCBImageDownload() = default;

    mutable std::mutex mutex_;
    std::set<std::string> downloadingURLs;
    std::atomic<int> inFlight_{0};
};
