#include "linereader.h"

#include <exception>
#include <streambuf>
#include <system_error>

namespace korlan::cli {

LineReader::Result LineReader::next(std::string& line) {
    line.clear();
    ++number_;
    // The stream buffer is read directly: a read error it throws then reaches this reader with
    // its reason instead of ending the input as if it were complete.
    try {
        return take(line);
    } catch (const std::system_error& error) {
        failure_ = error.code().message();
    } catch (const std::exception& error) {
        failure_ = error.what();
    }
    return Result::Failed;
}

LineReader::Result LineReader::take(std::string& line) {
    std::streambuf* const source = in_.rdbuf();
    if (source == nullptr || !in_.good()) {
        failure_ = "the stream is not readable";
        return Result::Failed;
    }
    using Traits = std::streambuf::traits_type;
    for (;;) {
        const Traits::int_type c = source->sbumpc();
        if (Traits::eq_int_type(c, Traits::eof())) {
            return line.empty() ? Result::End : Result::Line;
        }
        if (Traits::to_char_type(c) == '\n') {
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            return line.size() > MaxLength ? Result::TooLong : Result::Line;
        }
        line.push_back(Traits::to_char_type(c));
        // One more than the bound: the CR of a CR LF may still follow.
        if (line.size() > MaxLength + 1) {
            return Result::TooLong;
        }
    }
}

} // namespace korlan::cli
