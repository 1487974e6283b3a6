/*
 * Rewords nlohmann::json parser errors and value types for the one-line messages of the JSON file
 * readers.
 */
#include "jsonmessages.h"

namespace korlan {

std::string JsonParserMessage(const std::exception& problem) {
    std::string message = problem.what();
    // Drops the leading tag up to "] "; if no "] " follows, the message is kept whole.
    if (message.starts_with("[json.exception.")) {
        const std::size_t end = message.find("] ");
        message = end == std::string::npos ? message : message.substr(end + 2);
    }
    const std::size_t lastRead = message.find("; last read: ");
    if (lastRead != std::string::npos) {
        const std::size_t expected = message.find("; expected ", lastRead);
        // Cuts from "; last read: " up to "; expected ", or to the end when there is none.
        message.erase(lastRead,
                      expected == std::string::npos ? std::string::npos : expected - lastRead);
    }
    return message;
}

std::string JsonTypeText(const nlohmann::json& value) {
    if (value.is_null()) {
        return "null";
    }
    // Objects and arrays take "an", other types "a": "an array", "a string".
    return std::string(value.is_object() || value.is_array() ? "an " : "a ") + value.type_name();
}

} // namespace korlan
