// The remote configuration's documents read strictly: what each may hold, and a log line for
// every value refused.
#include "game/app/ConfigDocuments.h"

#include <cctype>
#include <cmath>

#include "engine/core/Json.h"
#include "engine/core/Log.h"

namespace ConfigDocuments {

namespace {

constexpr size_t kMaxCCBVersionLength = 64;

// A document usable at all: parses, and its root is not null.
bool parseDocument(const std::string& text, engine::Json& root) {
    // The order matters: root is examined only after a successful parse, and empty text never
    // reaches the parser.
    return !text.empty() && engine::Json::parse(text, root) && !root.isNull();
}

}  // namespace

// The list's version names a file on the host; only a plain name is used there.
bool isPlainVersionName(const std::string& version) {
    // "." and ".." need their own test because the loop below accepts dots, yet as path parts they
    // mean folders.
    if (version.empty() || version.size() > kMaxCCBVersionLength || version == "." || version == "..")
        return false;
    for (char c : version) {
        // The cast is required: isalnum() is undefined for negative values, which a plain char can
        // hold for bytes above 127. A slash is not in the set, so "1.0.0" passes and "a/b" fails.
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-')) return false;
    }
    return true;
}

// Works on a copy of the caller's record and writes it back only at the end, so a member that is
// absent or refused keeps its present value.
bool parseAppConfig(const std::string& text, AppConfigData& data) {
    engine::Json root;
    if (!parseDocument(text, root)) return false;
    const engine::Json* ads = root.findMember("ads");
    if (!ads || !ads->isObject()) return false;

    // Every value refused gets its own log line; a document with nothing usable in it leaves
    // the configuration in force, as a broken one does.
    AppConfigData read = data;
    // Counts members stored, not members seen. With stickee true and friendGameRate 2, the count
    // is 1: the new switch is taken and the old rate stays.
    int accepted = 0;
    auto refuse = [](const char* name, const char* why) {
        engine::logWarning("ConfigDocuments: ads.%s refused: %s", name, why);
    };
    auto readBool = [&](const char* name, bool& field) {
        const engine::Json* value = ads->findMember(name);
        if (!value) return;
        if (!value->isBool()) return refuse(name, "not a boolean");
        field = value->getBool();
        ++accepted;
    };
    auto readRate = [&](const char* name, float& field) {
        const engine::Json* value = ads->findMember(name);
        if (!value) return;
        if (!value->isNumber()) return refuse(name, "not a number");
        const double number = value->getDouble();
        // This test has to exist beside the range test: NaN compares false with both bounds and
        // would pass it.
        if (!std::isfinite(number)) return refuse(name, "not finite");
        // Both ends are allowed, so 0 and 1 are valid rates.
        if (number < 0.0 || number > 1.0) return refuse(name, "outside [0, 1]");
        field = static_cast<float>(number);
        ++accepted;
    };
    readBool("stickee", read.stickee);
    readBool("friendGame", read.friendGame);
    readRate("friendGameRate", read.friendGameRate);
    readBool("moreGame", read.moreGame);
    readBool("ratingPage", read.ratingPage);
    readRate("showCBRateMiniGame", read.showCBRateMiniGame);
    readRate("showCBRateGame", read.showCBRateGame);
    if (const engine::Json* value = ads->findMember("HBannerShowTime")) {
        // The field is a float, but only whole numbers are taken: 3 is stored as 3.0 and 0 is
        // accepted. In the last branch the comma keeps the assignment and the count in one
        // statement, so the else governs both.
        if (!value->isInt())
            refuse("HBannerShowTime", "not a 32-bit integer");
        else if (value->getInt() < 0)
            refuse("HBannerShowTime", "negative");
        else
            read.HBannerShowTime = static_cast<float>(value->getInt()), ++accepted;
    }
    // The version later goes into the address of the promotion list, hence the check on its
    // characters as well as its type.
    if (const engine::Json* value = ads->findMember("ccbVersion")) {
        if (!value->isString())
            refuse("ccbVersion", "not a string");
        else if (!isPlainVersionName(value->getString()))
            refuse("ccbVersion", "not a plain name");
        else
            read.ccbVersion = value->getString(), ++accepted;
    }
    // Reached with 0 by an empty "ads" object as well as by one whose members were all refused.
    if (accepted == 0) {
        engine::logWarning("ConfigDocuments: app configuration has no usable member");
        return false;
    }
    read.valid = true;
    data = read;
    return true;
}

// Builds a separate vector and moves it into the caller's list only when at least one entry was
// accepted.
bool parseCustomCBList(const std::string& text, std::vector<CustomCBData>& list, size_t maxEntries) {
    engine::Json root;
    if (!parseDocument(text, root) || !root.isArray()) return false;
    std::vector<CustomCBData> entries;
    size_t index = 0;
    for (const engine::Json& element : root.getArray()) {
        // Counts refused elements too, so the number in a log line is the zero-based position in
        // the document.
        const size_t at = index++;
        // The limit applies to accepted entries. With a limit of 2 and the elements good, bad,
        // good, good, the loop stops at index 3 holding two entries.
        if (entries.size() >= maxEntries) {
            engine::logWarning("ConfigDocuments: promotion list has more than %zu entries; the rest are ignored",
                               maxEntries);
            break;
        }
        if (!element.isObject()) {
            engine::logWarning("ConfigDocuments: promotion entry %zu refused: not an object", at);
            continue;
        }
        const engine::Json* id = element.findMember("id");
        const engine::Json* bundleId = element.findMember("bundleId");
        const engine::Json* imageURL = element.findMember("imageURL");
        // The chain stops at the first problem, so a null pointer is never dereferenced and one
        // reason is logged per entry. When it yields nullptr, all three members exist with the
        // right type and can be read below unchecked.
        const char* missing = !id || !id->isInt()                       ? "id is not a 32-bit integer"
                              : !bundleId || !bundleId->isString()     ? "bundleId is not a text"
                              : !imageURL || !imageURL->isString()     ? "imageURL is not a text"
                                                                        : nullptr;
        if (missing) {
            engine::logWarning("ConfigDocuments: promotion entry %zu refused: %s", at, missing);
            continue;
        }
        CustomCBData entry;
        entry.id = id->getInt();
        entry.bundleId = bundleId->getString();
        entry.imageURL = imageURL->getString();
        // Optional members are treated more mildly than the three required ones: a wrong type is
        // logged and the field keeps its default, but the entry stays.
        auto readText = [&element, at](const char* name, std::string& field) {
            const engine::Json* value = element.findMember(name);
            if (!value) return;
            if (value->isString())
                field = value->getString();
            else
                engine::logWarning("ConfigDocuments: promotion entry %zu: %s refused: not a text", at, name);
        };
        readText("name", entry.name);
        readText("description", entry.description);
        readText("storeURL", entry.storeURL);
        if (const engine::Json* weight = element.findMember("weight")) {
            if (weight->isInt())
                entry.weight = weight->getInt();
            else
                engine::logWarning("ConfigDocuments: promotion entry %zu: weight refused: not a 32-bit integer", at);
        }
        // Document order is kept; weights are not applied here.
        entries.push_back(std::move(entry));
    }
    if (entries.empty()) return false;
    list = std::move(entries);
    return true;
}

}  // namespace ConfigDocuments
