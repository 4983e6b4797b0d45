// The generator run: stamp comparison, a pool of workers, stale-output clean-up.
#include "Artgen.h"

#include "FileOutput.h"
#include "Generators.h"
#include "Manifest.h"

#include <algorithm>
#include <cstdio>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

namespace artgen {
namespace fs = std::filesystem;

namespace {

std::string fileIdentity(const fs::path& path) {
    std::error_code ec;
    auto size = fs::file_size(path, ec);
    if (ec) return "missing";
    auto time = fs::last_write_time(path, ec);
    if (ec) return "missing";
    return std::to_string(size) + "@" + std::to_string(time.time_since_epoch().count());
}

std::string hashHex(const std::string& text) {
    uint64_t hash = 1469598103934665603ull;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    char buffer[17];
    std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(hash));
    return buffer;
}

// Everything an entry's outputs depend on, hashed.
std::string entryKey(const Entry& entry, const Options& options, const std::string& generator,
                     const std::string& font) {
    std::string key = entry.definition;
    key.append("|").append(generator).append("|");
    switch (entry.kind) {
        case EntryKind::Picture:
        case EntryKind::BitmapFont:
        case EntryKind::SkeletonAtlas: key.append(font); break;
        case EntryKind::Copy: key.append(fileIdentity(options.filesDir / entry.source)); break;
        case EntryKind::CopySystem: key.append(fileIdentity(entry.source)); break;
        default: break;
    }
    return hashHex(key);
}

std::map<std::string, std::string> readStamp(const fs::path& path) {
    std::map<std::string, std::string> stamp;
    std::vector<uint8_t> bytes;
    if (!readFile(path, bytes)) return stamp;
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    std::string hash, output;
    while (in >> hash >> output) stamp[output] = hash;
    return stamp;
}

}  // namespace

Report run(const Options& options) {
    Report report;
    std::vector<uint8_t> manifestBytes;
    if (!readFile(options.manifest, manifestBytes)) {
        report.errors.push_back("cannot read the manifest " + options.manifest.string());
        return report;
    }
    report.manifestRead = true;
    ManifestParse parsed = parseManifest(std::string(manifestBytes.begin(), manifestBytes.end()),
                                         options.manifest.filename().string());
    report.errors = parsed.errors;

    std::vector<uint8_t> fontData;
    if (!readFile(options.fontPath, fontData) || fontData.empty()) {
        report.warnings.push_back("label font " + options.fontPath.string() +
                                  " is missing: pictures get no names and bitmap fonts are skipped");
        fontData.clear();
    }
    const std::string generator =
        options.generatorIdentity.empty() ? fileIdentity("/proc/self/exe") : options.generatorIdentity;
    const std::string font = fontData.empty() ? "none" : fileIdentity(options.fontPath);

    const fs::path stampPath = options.outDir / kStampName;
    std::map<std::string, std::string> oldStamp = options.force ? std::map<std::string, std::string>{}
                                                                : readStamp(stampPath);
    std::map<std::string, std::string> newStamp;

    std::vector<const Entry*> work;
    std::vector<std::string> keys(parsed.entries.size());
    for (size_t i = 0; i < parsed.entries.size(); ++i) {
        const Entry& entry = parsed.entries[i];
        keys[i] = entryKey(entry, options, generator, font);
        bool current = true;
        for (const std::string& output : entry.outputs()) {
            auto it = oldStamp.find(output);
            std::error_code ec;
            if (it == oldStamp.end() || it->second != keys[i] || !fs::exists(options.outDir / output, ec))
                current = false;
        }
        if (current) {
            ++report.upToDate;
            for (const std::string& output : entry.outputs()) newStamp[output] = keys[i];
        } else {
            work.push_back(&entry);
        }
    }

    // Workers take entries by index; each owns its FreeType objects.
    std::mutex mutex;
    std::atomic<size_t> next{0};
    auto worker = [&] {
        std::unique_ptr<TextRenderer> text;
        if (!fontData.empty()) {
            text = std::make_unique<TextRenderer>(fontData);
            if (!text->ok()) text.reset();
        }
        GenerateContext context{options.outDir, options.filesDir, text.get()};
        for (size_t i = next++; i < work.size(); i = next++) {
            const Entry& entry = *work[i];
            std::vector<std::string> warnings;
            std::string error = generateEntry(entry, context, warnings);
            size_t index = static_cast<size_t>(&entry - parsed.entries.data());
            std::lock_guard<std::mutex> lock(mutex);
            for (std::string& warning : warnings) report.warnings.push_back(std::move(warning));
            if (!error.empty()) {
                report.errors.push_back(options.manifest.filename().string() + ":" + std::to_string(entry.line) +
                                        ": " + entry.path + ": " + error);
                continue;
            }
            bool made = true;
            std::error_code ec;
            for (const std::string& output : entry.outputs())
                if (!fs::exists(options.outDir / output, ec)) made = false;  // a skipped optional copy
            if (!made) continue;
            ++report.generated;
            for (const std::string& output : entry.outputs()) newStamp[output] = keys[index];
        }
    };
    unsigned jobs = options.jobs ? options.jobs : std::max(1u, std::thread::hardware_concurrency());
    jobs = static_cast<unsigned>(std::min<size_t>(jobs, std::max<size_t>(1, work.size())));
    std::vector<std::thread> threads;
    for (unsigned i = 1; i < jobs; ++i) threads.emplace_back(worker);
    worker();
    for (std::thread& thread : threads) thread.join();

    // Outputs this generator made before for lines now gone; files it never made stay.
    std::set<std::string> wanted;
    for (const Entry& entry : parsed.entries)
        for (const std::string& output : entry.outputs()) wanted.insert(output);
    for (const auto& [output, hash] : readStamp(stampPath)) {
        if (wanted.count(output) || !isSafeRelativePath(output)) continue;
        std::error_code ec;
        if (fs::remove(options.outDir / output, ec)) ++report.removed;
    }

    std::string stampText;
    for (const auto& [output, hash] : newStamp) stampText += hash + " " + output + "\n";
    std::string error;
    if (!writeFileAtomic(stampPath, stampText, error)) report.errors.push_back(error);
    std::sort(report.errors.begin(), report.errors.end());
    return report;
}

}  // namespace artgen
