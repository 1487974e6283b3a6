/*
 * Splits a stream into items through one reused buffer. available() refills that buffer only once
 * it is used up, so every other step may cross a refill. next() skips blanks, then lets takeUntil
 * collect the item, and consumeDelimiter eats the comma or line end and notes LF CR endings.
 */
#include "itemreader.h"

#include <algorithm>

namespace korlan {

namespace {

bool IsDelimiter(char c) {
    return c == ',' || c == '\r' || c == '\n';
}

} // namespace

ItemReader::ItemReader(std::istream& input, std::size_t bufferSize)
    : input_(input), buffer_(std::max<std::size_t>(bufferSize, 1)) {}

bool ItemReader::available() {
    if (position_ < end_) {
        return true;
    }
    // After end of input or a failure the stream is not read again.
    if (!input_) {
        return false;
    }
    input_.read(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
    position_ = 0;
    // gcount is the count of characters actually read, which is short on the last block and zero
    // at the end.
    end_ = static_cast<std::size_t>(input_.gcount());
    return end_ > 0;
}

template <typename Stop> bool ItemReader::takeUntil(Stop stop, std::string& item) {
    while (available()) {
        const auto first = buffer_.begin() + static_cast<std::ptrdiff_t>(position_);
        const auto last = buffer_.begin() + static_cast<std::ptrdiff_t>(end_);
        const auto found = std::find_if(first, last, stop);
        // Example: with 30 characters kept, room is 2, so only two more are appended; position_
        // still moves to `found`, so the rest of the item is skipped.
        const auto room = static_cast<std::ptrdiff_t>(KeptChars - std::min(item.size(), KeptChars));
        item.append(first, first + std::min(found - first, room));
        position_ = static_cast<std::size_t>(found - buffer_.begin());
        if (found != last) {
            return true;
        }
    }
    return false;
}

void ItemReader::consumeDelimiter() {
    if (!available()) {
        return;
    }
    const char delimiter = buffer_[position_++];
    // available() may refill here and reset position_ to 0, so CR LF split across two blocks still
    // counts as one line end.
    if (delimiter == '\r' && available() && buffer_[position_] == '\n') {
        ++position_;
    } else if (delimiter == '\n' && available() && buffer_[position_] == '\r') {
        lineFeedBeforeReturn_ = true;
    }
}

std::optional<std::string> ItemReader::next() {
    while (available() && (buffer_[position_] == ' ' || buffer_[position_] == '\t')) {
        ++position_;
    }
    if (!available()) {
        return std::nullopt;
    }
    std::string item;
    if (buffer_[position_] == '"') {
        ++position_;
        if (takeUntil([](char c) { return c == '"'; }, item)) {
            // Steps over the closing quote, and whatever follows it up to the delimiter is
            // dropped.
            ++position_;
            std::string rest;
            takeUntil(IsDelimiter, rest);
            consumeDelimiter();
        }
        return item;
    }
    takeUntil(IsDelimiter, item);
    consumeDelimiter();
    return item;
}

} // namespace korlan
