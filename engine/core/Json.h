// A small strict JSON reader for documents from outside (configuration, skeleton data):
// whole-text parse into a value tree, member lookup, type tests and typed reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class Json {
public:
    enum class Type { Null, Bool, Number, String, Array, Object };

    // Nesting deeper than this is refused, so a hostile document cannot exhaust the stack.
    static constexpr int kMaxDepth = 64;
    // Longer texts are refused before parsing.
    static constexpr size_t kMaxTextBytes = 16u << 20;

    // Parses the whole text (one value, optional white space around it). False on any
    // syntax error, trailing text, excessive nesting or length; `out` is then null.
    static bool parse(std::string_view text, Json& out);

    Type type() const { return type_; }
    bool isNull() const { return type_ == Type::Null; }
    bool isBool() const { return type_ == Type::Bool; }
    bool isNumber() const { return type_ == Type::Number; }
    bool isString() const { return type_ == Type::String; }
    bool isArray() const { return type_ == Type::Array; }
    bool isObject() const { return type_ == Type::Object; }
    // A number written without fraction or exponent whose value fits a signed 32-bit int.
    bool isInt() const;

    bool getBool() const { return bool_; }
    double getDouble() const { return number_; }
    int getInt() const { return static_cast<int>(integer_); }
    const std::string& getString() const { return string_; }
    const std::vector<Json>& getArray() const { return elements_; }
    // An object's members in document order (empty for other types).
    const std::vector<std::pair<std::string, Json>>& getMembers() const { return members_; }

    // The first member called `name` of an object; null when missing or not an object.
    const Json* findMember(std::string_view name) const;

private:
    friend class JsonParser;

    Type type_ = Type::Null;
    bool bool_ = false;
    double number_ = 0.0;
    bool integral_ = false;  // written as an integer that fits int64
    int64_t integer_ = 0;
    std::string string_;
    std::vector<Json> elements_;
    std::vector<std::pair<std::string, Json>> members_;
};

}  // namespace engine
