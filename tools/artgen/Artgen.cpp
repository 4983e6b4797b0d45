// The generator run: stamp comparison, a pool of workers, stale-output clean-up.
#include "Artgen.h"

#include "Atlas.h"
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

// Stands in for a file's contents without reading them: size and modification time, joined by "@".
// A file that cannot be examined yields "missing", so its later appearance changes the keys built
// on it.
std::string fileIdentity(const fs::path& path) {
    std::error_code ec;
    auto size = fs::file_size(path, ec);
    if (ec) return "missing";
    auto time = fs::last_write_time(path, ec);
    if (ec) return "missing";
    return std::to_string(size) + "@" + std::to_string(time.time_since_epoch().count());
}

// Mixes in each byte by xor and multiplication, wrapping modulo 2^64. Keys are compared with those
// stored by earlier runs, so changing either constant makes the stamped outputs count as out of
// date.
std::string hashHex(const std::string& text) {
    uint64_t hash = 1469598103934665603ull;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    // Sixteen zero-padded digits and the terminator.
    char buffer[17];
    std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(hash));
    return buffer;
}

// Everything an entry's outputs depend on, hashed.
std::string entryKey(const Entry& entry, const Options& options, const std::string& generator,
                     const std::string& font) {
    std::string key = entry.definition;
    key.append("|").append(generator).append("|");
    // Only kinds that use the label font depend on it, and copies depend on their source file. For
    // the remaining kinds the definition and the generator suffice, so a new font does not cause
    // sounds to be made again.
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

// Reads pairs of hash and output path, separated by white space, into a map keyed by path. An
// unreadable stamp gives an empty map, which makes the listed outputs count as stale.
std::map<std::string, std::string> readStamp(const fs::path& path) {
    std::map<std::string, std::string> stamp;
    std::vector<uint8_t> bytes;
    if (!readFile(path, bytes)) return stamp;
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    std::string hash, output;
    while (in >> hash >> output) stamp[output] = hash;
    return stamp;
}

// Packs the small pictures into atlas pages and writes the pages and their index, unless
// what they were made from is unchanged. Returns the files the atlas consists of.
std::vector<std::string> writeAtlasPages(const std::vector<Entry>& entries, const std::vector<std::string>& keys,
                                         const std::string& manifestText, const Options& options,
                                         const std::vector<uint8_t>& fontData,
                                         const std::map<std::string, std::string>& oldStamp,
                                         std::map<std::string, std::string>& newStamp, Report& report) {
    // Entry lines count from 1 and this vector from 0, hence groups[line - 1] below, with "main"
    // for a line outside its range.
    const std::vector<std::string> groups = atlasGroupsByLine(manifestText);
    std::vector<AtlasItem> items;
    // Runs parallel to items, so a slot's item number finds the entry to draw.
    std::vector<const Entry*> packed;
    std::string keySource = "atlas";
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry& entry = entries[i];
        if (!packsIntoAtlas(entry)) continue;
        const size_t line = static_cast<size_t>(entry.line);
        items.push_back({entry.path, line >= 1 && line <= groups.size() ? groups[line - 1] : "main", entry.width,
                         entry.height});
        packed.push_back(&entry);
        // The group too: a picture moved to another group moves to another page.
        keySource.append("|").append(entry.path).append(" ").append(keys[i]).append(" ").append(items.back().group);
    }
    // With nothing returned, run() no longer counts earlier atlas files as wanted and removes
    // those in its stamp.
    if (items.empty()) return {};
    const AtlasLayout layout = layoutAtlas(items);
    std::vector<std::string> outputs{kAtlasIndexName};
    for (const AtlasPage& page : layout.pages) outputs.push_back(page.path);
    // One key covers the index and all pages, because a change to a single picture can shift
    // others to different places. Either everything is current or everything is drawn again.
    const std::string key = hashHex(keySource);
    bool current = true;
    for (const std::string& output : outputs) {
        auto it = oldStamp.find(output);
        std::error_code ec;
        if (it == oldStamp.end() || it->second != key || !fs::exists(options.outDir / output, ec)) current = false;
    }
    if (current) {
        // The new stamp starts empty, so files that are kept must be entered again or the next run
        // would take them for stale.
        for (const std::string& output : outputs) newStamp[output] = key;
        return outputs;
    }

    // Pages are drawn in parallel, each by a worker with its own FreeType objects.
    std::mutex mutex;
    std::atomic<size_t> next{0};
    bool failed = false;
    // Pictures are drawn afresh from their entries instead of being read back from their generated
    // files. A worker whose renderer fails to start passes a null one on.
    auto worker = [&] {
        std::unique_ptr<TextRenderer> text;
        if (!fontData.empty()) {
            text = std::make_unique<TextRenderer>(fontData);
            if (!text->ok()) text.reset();
        }
        // The atomic counter hands each page to exactly one worker, so canvases are not shared;
        // only the report and the failure flag need the lock.
        for (size_t pageIndex = next++; pageIndex < layout.pages.size(); pageIndex = next++) {
            const AtlasPage& page = layout.pages[pageIndex];
            Canvas canvas(page.width, page.height);
            for (const AtlasSlot& slot : layout.slots)
                if (slot.page == pageIndex) blitWithBorder(drawPicture(*packed[slot.item], text.get()), canvas, slot.x, slot.y);
            std::vector<uint8_t> bytes;
            std::string error;
            const bool ok = encodePng(canvas, bytes, error) && writeFileAtomic(options.outDir / page.path, bytes, error);
            if (!ok) {
                std::lock_guard<std::mutex> lock(mutex);
                report.errors.push_back(page.path + ": " + error);
                failed = true;
            }
        }
    };
    unsigned jobs = options.jobs ? options.jobs : std::max(1u, std::thread::hardware_concurrency());
    jobs = static_cast<unsigned>(std::min<size_t>(jobs, layout.pages.size()));
    std::vector<std::thread> threads;
    for (unsigned i = 1; i < jobs; ++i) threads.emplace_back(worker);
    worker();
    for (std::thread& thread : threads) thread.join();
    // Without every page the index would point into missing pictures: leave it out, so the
    // game loads the pictures' own files.
    std::string error;
    // The index is written last, after the threads have joined. If a page failed, the write is not
    // attempted and error stays empty, so the page's message is not followed by a blank one.
    if (failed || !writeFileAtomic(options.outDir / kAtlasIndexName, atlasIndexText(items, layout), error)) {
        if (!error.empty()) report.errors.push_back(error);
        std::error_code ec;
        fs::remove(options.outDir / kAtlasIndexName, ec);
        // Nothing was stamped on this path, so the next run tries the atlas again.
        return {};
    }
    report.atlasPagesMade = layout.pages.size();
    for (const std::string& output : outputs) newStamp[output] = key;
    return outputs;
}

}  // namespace

// Makes what is out of date and records it for the next run. Each entry gets a key from its
// inputs; a matching key in the old stamp and files on disk let it be skipped. Workers generate
// the rest, the atlas follows, outputs no longer wanted are deleted, and the new stamp is written
// last. Failures are collected in the report and do not stop the run, except for an unreadable
// manifest, which returns before anything is touched.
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
    // Bad lines are carried into the report while the valid entries are still generated.
    report.errors = parsed.errors;

    std::vector<uint8_t> fontData;
    if (!readFile(options.fontPath, fontData) || fontData.empty()) {
        report.warnings.push_back("label font " + options.fontPath.string() +
                                  " is missing: pictures get no names and bitmap fonts are skipped");
        fontData.clear();
    }
    // By default the running executable identifies the generator, so a rebuilt tool makes its
    // outputs again.
    const std::string generator =
        options.generatorIdentity.empty() ? fileIdentity("/proc/self/exe") : options.generatorIdentity;
    // "none" differs from a real identity, so pictures drawn without labels are redone once the
    // font is available.
    const std::string font = fontData.empty() ? "none" : fileIdentity(options.fontPath);

    const fs::path stampPath = options.outDir / kStampName;
    // An empty map matches no key, which is how force makes every entry with outputs stale.
    std::map<std::string, std::string> oldStamp = options.force ? std::map<std::string, std::string>{}
                                                                : readStamp(stampPath);
    std::map<std::string, std::string> newStamp;

    std::vector<const Entry*> work;
    // Parallel to parsed.entries. The work list holds pointers into that vector, so it must not
    // change size while they are in use.
    std::vector<std::string> keys(parsed.entries.size());
    for (size_t i = 0; i < parsed.entries.size(); ++i) {
        const Entry& entry = parsed.entries[i];
        keys[i] = entryKey(entry, options, generator, font);
        bool current = true;
        // An entry is current only if all its outputs are: a font whose page picture was deleted
        // is made again as a whole.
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
            // Position in the full entry list, recovered from the address; i counts only the stale
            // entries and would pick the wrong key.
            size_t index = static_cast<size_t>(&entry - parsed.entries.data());
            // Taken after the generation, so the slow part runs in parallel. It is held to the end
            // of the iteration, since the report and the new stamp are shared.
            std::lock_guard<std::mutex> lock(mutex);
            for (std::string& warning : warnings) report.warnings.push_back(std::move(warning));
            if (!error.empty()) {
                report.errors.push_back(options.manifest.filename().string() + ":" + std::to_string(entry.line) +
                                        ": " + entry.path + ": " + error);
                // A failed entry is left out of the new stamp and is therefore tried again next
                // time.
                continue;
            }
            bool made = true;
            std::error_code ec;
            for (const std::string& output : entry.outputs())
                if (!fs::exists(options.outDir / output, ec)) made = false;  // a skipped optional copy
            // No error, yet a file is absent: the entry is neither counted nor stamped, so the
            // next run looks for its source again.
            if (!made) continue;
            ++report.generated;
            for (const std::string& output : entry.outputs()) newStamp[output] = keys[index];
        }
    };
    // Zero jobs means one per hardware thread, and at least 1 because that count may be reported
    // as 0.
    unsigned jobs = options.jobs ? options.jobs : std::max(1u, std::thread::hardware_concurrency());
    // No more workers than entries: 8 jobs for 3 entries become 3, which is two threads plus the
    // calling one. Without work a single worker runs and returns at once.
    jobs = static_cast<unsigned>(std::min<size_t>(jobs, std::max<size_t>(1, work.size())));
    std::vector<std::thread> threads;
    for (unsigned i = 1; i < jobs; ++i) threads.emplace_back(worker);
    worker();
    for (std::thread& thread : threads) thread.join();

    // Called after the join, so it can use the report and the new stamp without the lock.
    const std::vector<std::string> atlasOutputs =
        writeAtlasPages(parsed.entries, keys, std::string(manifestBytes.begin(), manifestBytes.end()), options,
                        fontData, oldStamp, newStamp, report);

    // Outputs this generator made before for lines now gone; files it never made stay.
    std::set<std::string> wanted(atlasOutputs.begin(), atlasOutputs.end());
    for (const Entry& entry : parsed.entries)
        for (const std::string& output : entry.outputs()) wanted.insert(output);
    // The stamp is read again because oldStamp is empty under force, and clean-up must work then
    // too. This has to come before the stamp is overwritten below.
    for (const auto& [output, hash] : readStamp(stampPath)) {
        if (wanted.count(output) || !isSafeRelativePath(output)) continue;
        std::error_code ec;
        if (fs::remove(options.outDir / output, ec)) ++report.removed;
    }

    std::string stampText;
    // The map iterates in path order, so the same outputs give the same stamp text whichever
    // worker finished first.
    for (const auto& [output, hash] : newStamp) stampText.append(hash).append(" ").append(output).append("\n");
    std::string error;
    if (!writeFileAtomic(stampPath, stampText, error)) report.errors.push_back(error);
    std::sort(report.errors.begin(), report.errors.end());
    return report;
}

}  // namespace artgen
