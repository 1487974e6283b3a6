/*
 * Collects text in a fixed 64 KiB buffer and hands it to either a stream or a string, whichever
 * the constructor was given. Short text is copied inline, numbers are written in place with
 * to_chars, and longer pieces and full buffers go through flush.
 */
#include "textbuffer.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <iterator>
#include <memory>
#include <ostream>
#include <span>

namespace korlan {

// The vector is sized to Capacity at once, so put can write by index without growing it.
TextBuffer::TextBuffer(std::ostream& target) : stream_(&target), data_(Capacity) {}

TextBuffer::TextBuffer(std::string& target) : string_(&target), data_(Capacity) {}

TextBuffer::~TextBuffer() {
    flush();
}

// Flushing first keeps the order of the text. Text larger than the whole buffer bypasses it.
// Anything else then fits into the emptied buffer.
void TextBuffer::putLong(std::string_view text) {
    flush();
    if (text.size() > Capacity) {
        if (stream_ != nullptr) {
            stream_->write(text.data(), static_cast<std::streamsize>(text.size()));
        } else {
            string_->append(text);
        }
        return;
    }
    std::copy(text.begin(), text.end(), data_.begin());
    used_ = text.size();
}

namespace {

// Writes `value` at the start of `room` and gives how many characters it took.
template <typename Number> std::size_t WriteNumber(std::span<char> room, Number value) {
    const auto result = std::to_chars(room.data(), std::to_address(room.end()), value);
    return static_cast<std::size_t>(std::distance(room.data(), result.ptr));
}

} // namespace

void TextBuffer::number(double value) {
    // After makeRoom at least LongestNumber characters are free, so to_chars always has room for
    // the longest double or int64.
    makeRoom(LongestNumber);
    used_ += WriteNumber(std::span(data_).subspan(used_, LongestNumber), value);
}

void TextBuffer::integer(std::int64_t value) {
    makeRoom(LongestNumber);
    used_ += WriteNumber(std::span(data_).subspan(used_, LongestNumber), value);
}

// An empty buffer makes no write or append to the target.
void TextBuffer::flush() {
    if (used_ == 0) {
        return;
    }
    if (stream_ != nullptr) {
        stream_->write(data_.data(), static_cast<std::streamsize>(used_));
    } else {
        string_->append(data_.data(), used_);
    }
    used_ = 0;
}

} // namespace korlan
