#pragma once

#include <cstddef>
#include <istream>
#include <optional>
#include <string>
#include <vector>

namespace korlan {

// Sequential text input read item by item. An item starts after blanks and tabs; it is either
// the text between two double quotes (whatever follows the closing quote up to the next comma or
// line end is dropped with that delimiter) or the text up to the next comma or line end (CR, LF
// or CR LF), which is consumed. An unclosed quote runs to the end of the input.
class ItemReader {
public:
    // Only this many leading characters of an item are kept; the rest is streamed past, so a
    // huge line costs time in proportion to its length and no memory beyond a fixed buffer.
    static constexpr std::size_t KeptChars = 32;
    // Characters fetched from the input at a time; small sizes put every seam under test.
    static constexpr std::size_t DefaultBufferSize = std::size_t{64} * 1024;

    explicit ItemReader(std::istream& input, std::size_t bufferSize = DefaultBufferSize);

    // The next item, or nothing when the input ends before another item begins.
    std::optional<std::string> next();

    // True once reading failed for another reason than the end of the input.
    [[nodiscard]] bool readFailed() const { return input_.bad(); }

    // True once a line feed that ended an item was directly followed by a carriage return: the
    // line ends of a file written LF CR, which read as an empty item after every line.
    [[nodiscard]] bool sawLineFeedBeforeReturn() const { return lineFeedBeforeReturn_; }

private:
    // Appends characters to the item until one that stops it (left unread) or the end of input;
    // true when a stopping character was found.
    template <typename Stop> bool takeUntil(Stop stop, std::string& item);
    void consumeDelimiter();
    bool available();

    std::istream& input_;
    std::vector<char> buffer_;
    std::size_t position_ = 0;
    std::size_t end_ = 0;
    bool lineFeedBeforeReturn_ = false;
};

} // namespace korlan
