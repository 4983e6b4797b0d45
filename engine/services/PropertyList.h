// XML property lists: a value tree, a strict reader with size and depth caps, and a writer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

// One node of a property list. Typed readers convert where a document's author may have
// chosen another type (particle files store numbers as <real>, <integer> or <string>) and
// return the fallback when no sensible conversion exists.
class PlistValue {
public:
    enum class Type { Null, Dict, Array, String, Integer, Real, Boolean, Data };
    using Dict = std::map<std::string, PlistValue, std::less<>>;
    using Array = std::vector<PlistValue>;
    using Bytes = std::vector<uint8_t>;

    PlistValue();
    explicit PlistValue(bool value);
    explicit PlistValue(int value);
    explicit PlistValue(int64_t value);
    explicit PlistValue(double value);
    explicit PlistValue(const char* value);
    explicit PlistValue(std::string value);
    explicit PlistValue(Bytes value);
    explicit PlistValue(Dict value);
    explicit PlistValue(Array value);
    PlistValue(const PlistValue& other);
    PlistValue(PlistValue&& other) noexcept;
    PlistValue& operator=(const PlistValue& other);
    PlistValue& operator=(PlistValue&& other) noexcept;
    ~PlistValue();

    static PlistValue makeDict();
    static PlistValue makeArray();

    Type type() const;
    bool isNull() const { return type() == Type::Null; }
    bool isDict() const { return type() == Type::Dict; }
    bool isArray() const { return type() == Type::Array; }

    // Integer: as is; Real: truncated toward zero (clamped); Boolean: 0 or 1; String: parsed
    // as an integer or a real after trimming spaces. Anything else gives the fallback.
    int64_t asInt(int64_t fallback = 0) const;
    // Integer, Real, Boolean (0 or 1), or a String holding a number. Anything else: fallback.
    double asDouble(double fallback = 0) const;
    float asFloat(float fallback = 0) const;
    // String: as is; numbers in decimal (reals in their shortest exact form); Boolean:
    // "true" or "false". Anything else: fallback.
    std::string asString(const std::string& fallback = std::string()) const;
    // Boolean; numbers are true when non-zero; String: true/yes/false/no (any case) or a number.
    bool asBool(bool fallback = false) const;

    // The container or the bytes when the value is of that type, otherwise null.
    const Dict* dict() const;
    const Array* array() const;
    const Bytes* bytes() const;
    const std::string* string() const;
    Dict* mutableDict();
    Array* mutableArray();

    // Dict lookup; a missing key or a non-dict value gives a shared null value.
    const PlistValue& valueForKey(std::string_view key) const;
    bool hasKey(std::string_view key) const;
    // Array element; out of range or a non-array value gives a shared null value.
    const PlistValue& at(size_t index) const;
    // Entries of a dict or an array, 0 otherwise.
    size_t size() const;

    // Programmer errors (wrong container type) assert and leave the value unchanged.
    void setValueForKey(std::string key, PlistValue value);
    void append(PlistValue value);

    bool operator==(const PlistValue& other) const;

private:
    using Storage = std::variant<std::monostate, std::unique_ptr<Dict>, std::unique_ptr<Array>, std::string,
                                 int64_t, double, bool, Bytes>;
    Storage storage_;
};

struct PlistLimits {
    size_t maxBytes = size_t{16} << 20;
    // Dicts and arrays nested deeper than this are refused (the root container is depth 1).
    int maxDepth = 64;
};

// Parses an XML property list (the <plist> wrapper is optional; <date> is kept as a string,
// <data> is decoded from base64). Malformed or over-limit input gives std::nullopt and one
// warning naming `sourceName`, the reason and the line.
std::optional<PlistValue> parsePropertyList(std::string_view document, std::string_view sourceName = "<memory>",
                                            const PlistLimits& limits = {});

// Writes `value` as an XML property list document that parsePropertyList reads back equal.
std::string formatPropertyList(const PlistValue& value);

// Reads a file through the engine's file utilities (search paths apply) and parses it.
// A missing or unreadable file gives std::nullopt and one warning.
std::optional<PlistValue> loadPropertyList(const std::string& filename, const PlistLimits& limits = {});

}  // namespace engine
