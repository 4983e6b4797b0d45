// Reads skeleton-data files, a JSON document of this shape (members not listed are ignored;
// every listed member is optional unless marked required):
//
// {
//   "bones": [                                   required, at least one; parents come first
//     {"name": "root"},                          required, unique
//     {"name": "arm", "parent": "root", "length": 40, "x": 0, "y": 10,
//      "rotation": 90, "scaleX": 1, "scaleY": 1}  degrees counter-clockwise, y up
//   ],
//   "slots": [                                   drawing order, back to front
//     {"name": "body", "bone": "root", "attachment": "body", "color": "ffffffff"}
//   ],
//   "skins": {                                   "default" is searched after the chosen skin
//     "default": {
//       "<slot>": {
//         "<attachment>": {"type": "region", "path": "<atlas region, default the name>",
//                          "x": 0, "y": 0, "rotation": 0, "scaleX": 1, "scaleY": 1,
//                          "width": <default region width>, "height": <default region height>,
//                          "color": "rrggbbaa"},
//         "<attachment>": {"type": "boundingbox", "vertices": [x0, y0, x1, y1, x2, y2, ...]}
//       }
//     }
//   },
//   "events": {"<event>": {"int": 0, "float": 0, "string": ""}},
//   "animations": {
//     "<animation>": {
//       "bones": {"<bone>": {"rotate": [{"time": 0, "angle": 0}],      added to the setup
//                            "translate": [{"time": 0, "x": 0, "y": 0}], added to the setup
//                            "scale": [{"time": 0, "x": 1, "y": 1}]}},   times the setup
//       "slots": {"<slot>": {"attachment": [{"time": 0, "name": "<attachment>" or null}]}},
//       "events": [{"time": 0, "name": "<event>", "int": 1, "float": 1, "string": "s"}]
//     }
//   }
// }
//
// Times are seconds >= 0, non-decreasing within a timeline; an animation lasts until its last
// key. Event keys take the event's values for members they leave out. Every number must be
// finite. A region whose atlas region is missing is kept and draws nothing (logged).
#include "engine/skeleton/SkeletonJson.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/services/FileUtils.h"
#include "engine/skeleton/SkeletonAtlas.h"
#include "engine/skeleton/SkeletonData.h"

namespace engine {

namespace {

class Reader {
public:
    Reader(SkeletonData& data, const SkeletonAtlas* atlas, float scale, const std::string& source)
        : data_(data), atlas_(atlas), scale_(scale), source_(source) {}

    bool read(const Json& root) {
        if (!root.isObject()) return fail("the document is not an object");
        return readBones(root.findMember("bones")) && readSlots(root.findMember("slots")) &&
               readSkins(root.findMember("skins")) && readEvents(root.findMember("events")) &&
               readAnimations(root.findMember("animations"));
    }

private:
    bool fail(const std::string& why) {
        logWarning("SkeletonJson: \"%s\": %s", source_.c_str(), why.c_str());
        return false;
    }

    // A finite number member, or `fallback` when absent.
    bool number(const Json& object, const char* key, float fallback, float& out) {
        const Json* value = object.findMember(key);
        if (!value) {
            out = fallback;
            return true;
        }
        if (!value->isNumber() || !std::isfinite(value->getDouble()) || std::fabs(value->getDouble()) > 1e9)
            return fail(std::string("\"") + key + "\" is not a finite number");
        out = float(value->getDouble());
        return true;
    }

    bool integer(const Json& object, const char* key, int fallback, int& out) {
        const Json* value = object.findMember(key);
        if (!value) {
            out = fallback;
            return true;
        }
        if (!value->isInt()) return fail(std::string("\"") + key + "\" is not an integer");
        out = value->getInt();
        return true;
    }

    bool text(const Json& object, const char* key, const std::string& fallback, std::string& out) {
        const Json* value = object.findMember(key);
        if (!value) {
            out = fallback;
            return true;
        }
        if (!value->isString()) return fail(std::string("\"") + key + "\" is not a string");
        out = value->getString();
        return true;
    }

    bool color(const Json& object, Color4F& out) {
        std::string hex;
        if (!text(object, "color", "ffffffff", hex)) return false;
        if (hex.size() != 8 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
            return fail("a colour is written \"rrggbbaa\"");
        float channel[4];
        for (int i = 0; i < 4; ++i) channel[i] = float(std::stoul(hex.substr(size_t(i) * 2, 2), nullptr, 16)) / 255.f;
        out = Color4F(channel[0], channel[1], channel[2], channel[3]);
        return true;
    }

    bool readBones(const Json* bones) {
        if (!bones || !bones->isArray() || bones->getArray().empty())
            return fail("\"bones\" must be a non-empty array");
        if (bones->getArray().size() > SkeletonJson::kMaxBones) return fail("too many bones");
        for (const Json& bone : bones->getArray()) {
            if (!bone.isObject()) return fail("a bone is not an object");
            BoneData out;
            std::string parent;
            if (!text(bone, "name", "", out.name) || !text(bone, "parent", "", parent)) return false;
            if (out.name.empty()) return fail("a bone without a name");
            if (data_.findBone(out.name) >= 0) return fail("duplicate bone \"" + out.name + "\"");
            if (!parent.empty()) {
                out.parent = data_.findBone(parent);
                if (out.parent < 0) return fail("bone \"" + out.name + "\" names an unknown or later parent");
            }
            if (!number(bone, "length", 0, out.length) || !number(bone, "x", 0, out.x) ||
                !number(bone, "y", 0, out.y) || !number(bone, "rotation", 0, out.rotation) ||
                !number(bone, "scaleX", 1, out.scaleX) || !number(bone, "scaleY", 1, out.scaleY))
                return false;
            out.length *= scale_;
            out.x *= scale_;
            out.y *= scale_;
            data_.bones.push_back(std::move(out));
        }
        return true;
    }

    bool readSlots(const Json* slots) {
        if (!slots) return true;
        if (!slots->isArray()) return fail("\"slots\" is not an array");
        if (slots->getArray().size() > SkeletonJson::kMaxSlots) return fail("too many slots");
        for (const Json& slot : slots->getArray()) {
            if (!slot.isObject()) return fail("a slot is not an object");
            SlotData out;
            std::string bone;
            if (!text(slot, "name", "", out.name) || !text(slot, "bone", "", bone) ||
                !text(slot, "attachment", "", out.attachment) || !color(slot, out.color))
                return false;
            if (out.name.empty()) return fail("a slot without a name");
            if (data_.findSlot(out.name) >= 0) return fail("duplicate slot \"" + out.name + "\"");
            out.bone = data_.findBone(bone);
            if (out.bone < 0) return fail("slot \"" + out.name + "\" names an unknown bone");
            data_.slots.push_back(std::move(out));
        }
        return true;
    }

    bool readSkins(const Json* skins) {
        if (!skins) return true;
        if (!skins->isObject()) return fail("\"skins\" is not an object");
        if (skins->getMembers().size() > SkeletonJson::kMaxSkins) return fail("too many skins");
        size_t attachments = 0;
        for (const auto& [skinName, slots] : skins->getMembers()) {
            if (data_.findSkin(skinName)) return fail("duplicate skin \"" + skinName + "\"");
            if (!slots.isObject()) return fail("skin \"" + skinName + "\" is not an object");
            auto skin = std::make_unique<Skin>(skinName);
            for (const auto& [slotName, entries] : slots.getMembers()) {
                int slot = data_.findSlot(slotName);
                if (slot < 0) return fail("skin \"" + skinName + "\" names an unknown slot \"" + slotName + "\"");
                if (!entries.isObject()) return fail("a skin's slot entry is not an object");
                for (const auto& [name, attachment] : entries.getMembers()) {
                    if (++attachments > SkeletonJson::kMaxAttachments) return fail("too many attachments");
                    std::unique_ptr<Attachment> made = readAttachment(name, attachment);
                    if (!made) return false;
                    skin->addAttachment(slot, std::move(made));
                }
            }
            data_.skins.push_back(std::move(skin));
        }
        return true;
    }

    std::unique_ptr<Attachment> readAttachment(const std::string& name, const Json& json) {
        if (!json.isObject()) {
            fail("attachment \"" + name + "\" is not an object");
            return nullptr;
        }
        std::string type;
        if (!text(json, "type", "region", type)) return nullptr;
        if (type == "region") {
            auto region = std::make_unique<RegionAttachment>(name);
            if (!text(json, "path", name, region->path) || !color(json, region->color)) return nullptr;
            region->atlas = atlas_;
            region->region = atlas_ ? atlas_->findRegion(region->path) : nullptr;
            if (!region->region)
                logWarning("SkeletonJson: \"%s\": no atlas region \"%s\"; attachment \"%s\" draws nothing",
                           source_.c_str(), region->path.c_str(), name.c_str());
            Size pixels = region->region ? region->region->rectInPixels.size : Size();
            if (!number(json, "x", 0, region->x) || !number(json, "y", 0, region->y) ||
                !number(json, "rotation", 0, region->rotation) || !number(json, "scaleX", 1, region->scaleX) ||
                !number(json, "scaleY", 1, region->scaleY) || !number(json, "width", pixels.width, region->width) ||
                !number(json, "height", pixels.height, region->height))
                return nullptr;
            region->x *= scale_;
            region->y *= scale_;
            region->width *= scale_;
            region->height *= scale_;
            return region;
        }
        if (type == "boundingbox") {
            auto box = std::make_unique<BoundingBoxAttachment>(name);
            const Json* vertices = json.findMember("vertices");
            if (!vertices || !vertices->isArray() || vertices->getArray().size() % 2 != 0 ||
                vertices->getArray().size() < 6 || vertices->getArray().size() > 2 * SkeletonJson::kMaxPolygonVertices) {
                fail("bounding box \"" + name + "\" needs 3 or more x, y pairs in \"vertices\"");
                return nullptr;
            }
            const auto& values = vertices->getArray();
            for (size_t i = 0; i < values.size(); i += 2) {
                if (!values[i].isNumber() || !values[i + 1].isNumber() || !std::isfinite(values[i].getDouble()) ||
                    !std::isfinite(values[i + 1].getDouble())) {
                    fail("bounding box \"" + name + "\" has a vertex that is not a finite number");
                    return nullptr;
                }
                box->vertices.push_back(
                    Vec2(float(values[i].getDouble()) * scale_, float(values[i + 1].getDouble()) * scale_));
            }
            return box;
        }
        fail("attachment \"" + name + "\" has an unknown type \"" + type + "\"");
        return nullptr;
    }

    bool readEvents(const Json* events) {
        if (!events) return true;
        if (!events->isObject()) return fail("\"events\" is not an object");
        if (events->getMembers().size() > SkeletonJson::kMaxAnimations) return fail("too many events");
        for (const auto& [name, json] : events->getMembers()) {
            if (!json.isObject()) return fail("event \"" + name + "\" is not an object");
            auto event = std::make_unique<SkeletonEventData>();
            event->name = name;
            if (!integer(json, "int", 0, event->intValue) || !number(json, "float", 0, event->floatValue) ||
                !text(json, "string", "", event->stringValue))
                return false;
            data_.events.push_back(std::move(event));
        }
        return true;
    }

    // A timeline's key array: objects with non-decreasing "time" >= 0.
    bool keys(const Json& timeline, const char* what, float& duration) {
        if (!timeline.isArray()) return fail(std::string("a \"") + what + "\" timeline is not an array");
        if (timeline.getArray().size() > SkeletonJson::kMaxKeys) return fail("too many keys");
        float last = 0;
        for (const Json& key : timeline.getArray()) {
            float time;
            if (!key.isObject()) return fail("a key is not an object");
            if (!number(key, "time", 0, time)) return false;
            if (time < 0 || time < last) return fail("key times must be >= 0 and non-decreasing");
            last = time;
        }
        duration = std::max(duration, last);
        return true;
    }

    bool readPairs(const Json& timeline, const char* what, float fallback, float factor,
                   std::vector<PairKey>& out, float& duration) {
        if (!keys(timeline, what, duration)) return false;
        for (const Json& key : timeline.getArray()) {
            PairKey pair;
            if (!number(key, "time", 0, pair.time) || !number(key, "x", fallback, pair.x) ||
                !number(key, "y", fallback, pair.y))
                return false;
            pair.x *= factor;
            pair.y *= factor;
            out.push_back(pair);
        }
        return true;
    }

    bool readAnimations(const Json* animations) {
        if (!animations) return true;
        if (!animations->isObject()) return fail("\"animations\" is not an object");
        if (animations->getMembers().size() > SkeletonJson::kMaxAnimations) return fail("too many animations");
        for (const auto& [name, json] : animations->getMembers()) {
            if (!json.isObject()) return fail("animation \"" + name + "\" is not an object");
            if (data_.findAnimation(name)) return fail("duplicate animation \"" + name + "\"");
            auto clip = std::make_unique<SkeletonClip>();
            clip->name_ = name;
            if (!readClipBones(json.findMember("bones"), *clip) || !readClipSlots(json.findMember("slots"), *clip) ||
                !readClipEvents(json.findMember("events"), *clip))
                return false;
            data_.animations.push_back(std::move(clip));
        }
        return true;
    }

    bool readClipBones(const Json* bones, SkeletonClip& clip) {
        if (!bones) return true;
        if (!bones->isObject()) return fail("an animation's \"bones\" is not an object");
        for (const auto& [boneName, timelines] : bones->getMembers()) {
            BoneTimeline out;
            out.bone = data_.findBone(boneName);
            if (out.bone < 0) return fail("animation \"" + clip.name_ + "\" names an unknown bone \"" + boneName + "\"");
            if (!timelines.isObject()) return fail("a bone's timelines are not an object");
            if (const Json* rotate = timelines.findMember("rotate")) {
                if (!keys(*rotate, "rotate", clip.duration_)) return false;
                for (const Json& key : rotate->getArray()) {
                    RotateKey r;
                    if (!number(key, "time", 0, r.time) || !number(key, "angle", 0, r.angle)) return false;
                    out.rotate.push_back(r);
                }
            }
            if (const Json* translate = timelines.findMember("translate"))
                if (!readPairs(*translate, "translate", 0, scale_, out.translate, clip.duration_)) return false;
            if (const Json* scale = timelines.findMember("scale"))
                if (!readPairs(*scale, "scale", 1, 1, out.scale, clip.duration_)) return false;
            clip.bones_.push_back(std::move(out));
        }
        return true;
    }

    bool readClipSlots(const Json* slots, SkeletonClip& clip) {
        if (!slots) return true;
        if (!slots->isObject()) return fail("an animation's \"slots\" is not an object");
        for (const auto& [slotName, timelines] : slots->getMembers()) {
            SlotTimeline out;
            out.slot = data_.findSlot(slotName);
            if (out.slot < 0) return fail("animation \"" + clip.name_ + "\" names an unknown slot \"" + slotName + "\"");
            if (!timelines.isObject()) return fail("a slot's timelines are not an object");
            if (const Json* attachment = timelines.findMember("attachment")) {
                if (!keys(*attachment, "attachment", clip.duration_)) return false;
                for (const Json& key : attachment->getArray()) {
                    AttachmentKey a;
                    if (!number(key, "time", 0, a.time)) return false;
                    const Json* name = key.findMember("name");
                    if (!name || name->isNull()) a.clear = true;
                    else if (name->isString()) a.name = name->getString();
                    else return fail("an attachment key's \"name\" is neither a string nor null");
                    out.attachment.push_back(std::move(a));
                }
            }
            clip.slots_.push_back(std::move(out));
        }
        return true;
    }

    bool readClipEvents(const Json* events, SkeletonClip& clip) {
        if (!events) return true;
        if (!events->isArray()) return fail("an animation's \"events\" is not an array");
        if (events->getArray().size() > SkeletonJson::kMaxKeys) return fail("too many event keys");
        for (const Json& key : events->getArray()) {
            if (!key.isObject()) return fail("an event key is not an object");
            EventKey out;
            std::string name;
            if (!number(key, "time", 0, out.time) || !text(key, "name", "", name)) return false;
            if (out.time < 0) return fail("event times must be >= 0");
            out.data = data_.findEvent(name);
            if (!out.data) return fail("animation \"" + clip.name_ + "\" fires an unknown event \"" + name + "\"");
            if (!integer(key, "int", out.data->intValue, out.intValue) ||
                !number(key, "float", out.data->floatValue, out.floatValue) ||
                !text(key, "string", out.data->stringValue, out.stringValue))
                return false;
            clip.duration_ = std::max(clip.duration_, out.time);
            clip.events_.push_back(std::move(out));
        }
        std::stable_sort(clip.events_.begin(), clip.events_.end(),
                         [](const EventKey& a, const EventKey& b) { return a.time < b.time; });
        return true;
    }

    SkeletonData& data_;
    const SkeletonAtlas* atlas_;
    float scale_;
    const std::string& source_;
};

}  // namespace

std::shared_ptr<SkeletonData> SkeletonJson::readFile(const std::string& file,
                                                     std::shared_ptr<SkeletonAtlas> atlas, float scale) {
    FileUtils& files = FileUtils::instance();
    if (!files.isFileExist(file)) {
        logWarning("SkeletonJson: no skeleton-data file \"%s\"", file.c_str());
        return nullptr;
    }
    return readText(files.getStringFromFile(file), std::move(atlas), scale, file);
}

std::shared_ptr<SkeletonData> SkeletonJson::readText(const std::string& text,
                                                     std::shared_ptr<SkeletonAtlas> atlas, float scale,
                                                     const std::string& sourceName) {
    if (text.size() > kMaxFileBytes) {
        logWarning("SkeletonJson: \"%s\" is larger than %zu bytes", sourceName.c_str(), kMaxFileBytes);
        return nullptr;
    }
    if (!std::isfinite(scale) || scale <= 0) {
        logWarning("SkeletonJson: \"%s\": scale %g is not positive", sourceName.c_str(), double(scale));
        return nullptr;
    }
    Json root;
    if (!Json::parse(text, root)) {
        logWarning("SkeletonJson: \"%s\" is not well-formed JSON", sourceName.c_str());
        return nullptr;
    }
    auto data = std::make_shared<SkeletonData>();
    data->atlas = std::move(atlas);
    if (!Reader(*data, data->atlas.get(), scale, sourceName).read(root)) return nullptr;
    return data;
}

}  // namespace engine
