#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace korlan {

// Text written in large pieces: numbers go straight into a buffer with std::to_chars (the
// shortest text that reads back to the same double, "." as decimal point in every locale) and
// the buffer goes to its target only when it is nearly full or flushed. The target is a stream
// (nothing reaches it before a flush) or a string (everything is there after a flush).
class TextBuffer {
public:
    explicit TextBuffer(std::ostream& target);
    explicit TextBuffer(std::string& target);
    ~TextBuffer(); // flushes
    TextBuffer(const TextBuffer&) = delete;
    TextBuffer& operator=(const TextBuffer&) = delete;
    TextBuffer(TextBuffer&&) = delete;
    TextBuffer& operator=(TextBuffer&&) = delete;

    void put(char c) {
        if (used_ == Capacity) {
            flush();
        }
        data_[used_++] = c;
    }
    void put(std::string_view text) {
        // Inline, so that the keys and separators of a line, whose lengths the compiler knows,
        // are copied without a call.
        if (text.size() <= Capacity - used_) {
            std::copy(text.begin(), text.end(), data_.begin() + static_cast<std::ptrdiff_t>(used_));
            used_ += text.size();
            return;
        }
        putLong(text);
    }
    // Shortest round-trip text; "inf", "-inf" and "nan" for what is not finite.
    void number(double value);
    void integer(std::int64_t value);

    // Hands everything buffered to the target (a stream is not flushed itself).
    void flush();

private:
    static constexpr std::size_t Capacity = std::size_t{1} << 16U;
    static constexpr std::size_t LongestNumber = 32; // "-2.2250738585072014e-308" and sign

    void putLong(std::string_view text);
    void makeRoom(std::size_t size) {
        if (Capacity - used_ < size) {
            flush();
        }
    }

    std::ostream* stream_ = nullptr;
    std::string* string_ = nullptr;
    std::vector<char> data_;
    std::size_t used_ = 0;
};

} // namespace korlan
