#pragma once

#include <cstddef>
#include <istream>
#include <string>

namespace korlan::cli {

// Lines read one at a time from a stream, with a bound on their length: a longer line is
// reported as soon as it passes the bound, without being read whole, so memory stays bounded
// whatever comes in.
class LineReader {
public:
    // Characters of a line, its line end (LF or CR LF) not counted.
    static constexpr std::size_t MaxLength = 4096;

    enum class Result { Line, End, TooLong, Failed };

    explicit LineReader(std::istream& in) : in_(in) {}

    // The next line into `line`, without its line end. After TooLong or Failed, stop reading.
    Result next(std::string& line);

    // The number of the line just read, 1 for the first.
    [[nodiscard]] int number() const { return number_; }
    // Why reading failed, after Failed.
    [[nodiscard]] const std::string& failure() const { return failure_; }

private:
    Result take(std::string& line);

    std::istream& in_;
    int number_ = 0;
    std::string failure_;
};

} // namespace korlan::cli
