#include "textbuffer.h"

#include <charconv>
#include <cstring>
#include <ostream>

namespace korlan {

TextBuffer::TextBuffer(std::ostream& target)
    : stream_(&target), data_(std::make_unique<char[]>(Capacity)) {}

TextBuffer::TextBuffer(std::string& target)
    : string_(&target), data_(std::make_unique<char[]>(Capacity)) {}

TextBuffer::~TextBuffer() {
    flush();
}

void TextBuffer::put(std::string_view text) {
    if (text.size() > Capacity - used_) {
        flush();
        if (text.size() > Capacity) {
            if (stream_ != nullptr) {
                stream_->write(text.data(), static_cast<std::streamsize>(text.size()));
            } else {
                string_->append(text);
            }
            return;
        }
    }
    std::memcpy(data_.get() + used_, text.data(), text.size());
    used_ += text.size();
}

void TextBuffer::number(double value) {
    makeRoom(LongestNumber);
    char* const begin = data_.get() + used_;
    const auto result = std::to_chars(begin, begin + LongestNumber, value);
    used_ += static_cast<std::size_t>(result.ptr - begin);
}

void TextBuffer::integer(std::int64_t value) {
    makeRoom(LongestNumber);
    char* const begin = data_.get() + used_;
    const auto result = std::to_chars(begin, begin + LongestNumber, value);
    used_ += static_cast<std::size_t>(result.ptr - begin);
}

void TextBuffer::flush() {
    if (used_ == 0) {
        return;
    }
    if (stream_ != nullptr) {
        stream_->write(data_.get(), static_cast<std::streamsize>(used_));
    } else {
        string_->append(data_.get(), used_);
    }
    used_ = 0;
}

} // namespace korlan
