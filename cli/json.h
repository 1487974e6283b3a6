#pragma once

#include <ostream>
#include <string>
#include <string_view>

namespace korlan::cli {

// Writes a double in the shortest form that reads back to the same double.
std::string JsonNumber(double value);
// A JSON string literal, quotes and escapes included; each byte outside a UTF-8 sequence becomes
// U+FFFD, so the literal is always valid UTF-8.
std::string JsonString(std::string_view text);

// Small streaming writer for a JSON object; callers emit keys and values in order. A whole
// object ends its line; a nested one is a value inside another object or array.
class JsonObject {
public:
    enum class Ends { Line, Value };

    explicit JsonObject(std::ostream& out, Ends ends = Ends::Line);
    ~JsonObject();
    JsonObject(const JsonObject&) = delete;
    JsonObject& operator=(const JsonObject&) = delete;
    JsonObject(JsonObject&&) = delete;
    JsonObject& operator=(JsonObject&&) = delete;

    // Emits `"key": ` and returns the stream for the raw value.
    std::ostream& key(std::string_view name);

private:
    std::ostream& out_;
    Ends ends_;
    bool first_ = true;
};

// Small streaming writer for a JSON array inside a line: callers emit the items in order.
class JsonArray {
public:
    explicit JsonArray(std::ostream& out);
    ~JsonArray();
    JsonArray(const JsonArray&) = delete;
    JsonArray& operator=(const JsonArray&) = delete;
    JsonArray(JsonArray&&) = delete;
    JsonArray& operator=(JsonArray&&) = delete;

    // Emits the separator before the next item and returns the stream for the raw value.
    std::ostream& item();

private:
    std::ostream& out_;
    bool first_ = true;
};

} // namespace korlan::cli
