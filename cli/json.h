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

// Small streaming writer for one JSON object per line; callers emit keys and values in order.
class JsonObject {
public:
    explicit JsonObject(std::ostream& out);
    ~JsonObject();
    JsonObject(const JsonObject&) = delete;
    JsonObject& operator=(const JsonObject&) = delete;
    JsonObject(JsonObject&&) = delete;
    JsonObject& operator=(JsonObject&&) = delete;

    // Emits `"key": ` and returns the stream for the raw value.
    std::ostream& key(std::string_view name);

private:
    std::ostream& out_;
    bool first_ = true;
};

} // namespace korlan::cli
