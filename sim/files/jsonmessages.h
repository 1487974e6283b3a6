#pragma once

#include <nlohmann/json.hpp>

#include <exception>
#include <string>

// How the JSON files' readers word what the parser and the values say.
namespace korlan {

// The parser's message without its tag and without the raw bytes it last read, which may be
// anything the file holds.
std::string JsonParserMessage(const std::exception& problem);

// "null", "a string", "an object", ...: what a value is, for "must be ..., not <this>".
std::string JsonTypeText(const nlohmann::json& value);

} // namespace korlan
