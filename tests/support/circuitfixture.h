#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace korlan::testing_support {

// One line of the file layout: x, y and the height in tenths, right-aligned in 10 characters
// each (x below 1000 m so that the x field is at most 6 characters wide).
inline std::string CircuitLine(double x, double y, int tenths) {
    const auto field = [](auto value, auto... format) {
        std::array<char, 32> text{};
        const auto end = std::to_chars(text.begin(), text.end(), value, format...).ptr;
        const std::string digits(text.begin(), end);
        return std::string(10 - std::min<std::size_t>(digits.size(), 10), ' ') + digits;
    };
    return field(x, std::chars_format::fixed, 2) + field(y, std::chars_format::fixed, 2) +
           field(tenths);
}

// 100 points on a straight road along y, `spacing` metres apart, climbing a tenth per point.
inline std::vector<std::string> StraightLines(double spacing) {
    std::vector<std::string> lines;
    for (int k = 1; k <= 100; ++k) {
        lines.push_back(CircuitLine(100, spacing * (k - 1), k - 1));
    }
    return lines;
}

inline std::string JoinLines(const std::vector<std::string>& lines,
                             const std::string& end = "\r\n") {
    std::string text;
    for (const std::string& line : lines) {
        text += line + end;
    }
    return text;
}

// A fresh directory for one test's files, removed with everything in it afterwards.
class TempDir {
public:
    TempDir() {
        std::random_device seed;
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("korlan-") + test->name() + "-" + std::to_string(seed());
        for (char& c : name) {
            c = (c == '/') ? '_' : c;
        }
        path_ = std::filesystem::temp_directory_path() / name;
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    TempDir(TempDir&&) = delete;
    TempDir& operator=(TempDir&&) = delete;

    [[nodiscard]] const std::filesystem::path& path() const { return path_; }

    [[nodiscard]] std::filesystem::path write(const std::string& name,
                                              const std::string& text) const {
        std::filesystem::path file = path_ / name;
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }

private:
    std::filesystem::path path_;
};

} // namespace korlan::testing_support
