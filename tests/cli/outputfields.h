#pragma once

#include <cstdlib>
#include <string>

// Reading korlan-lap's one-line JSON output in tests.
namespace korlan::test {

// The raw text of a key's value in one output line: a number, a literal, or a whole array /
// object / string (arrays and objects here hold no nested ones of the same kind).
inline std::string Field(const std::string& line, const std::string& key) {
    const std::string marker = "\"" + key + "\": ";
    const std::size_t at = line.find(marker);
    if (at == std::string::npos) {
        return {};
    }
    const std::size_t start = at + marker.size();
    const char open = line[start];
    std::size_t end = 0;
    if (open == '[' || open == '{') {
        end = line.find(open == '[' ? ']' : '}', start) + 1;
    } else if (open == '"') {
        end = line.find('"', start + 1) + 1;
    } else {
        end = line.find_first_of(",}", start);
    }
    return line.substr(start, end - start);
}

inline double Number(const std::string& line, const std::string& key) {
    return std::strtod(Field(line, key).c_str(), nullptr);
}

} // namespace korlan::test
