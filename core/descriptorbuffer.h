#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <streambuf>
#include <system_error>
#include <vector>

namespace korlan {

// An input stream buffer over a file descriptor it does not own. A failed read is not taken
// for the end of the input: it is kept in error() and thrown as std::system_error, so that
// an istream reading through it sets badbit and a caller reading the buffer directly learns
// the reason. Given a limit, it ends the input after that many bytes, so that no file, however
// large, keeps a reader busy for long.
class DescriptorBuffer : public std::streambuf {
public:
    static constexpr std::size_t DefaultSize = std::size_t{64} * 1024;
    static constexpr std::uint64_t NoLimit = std::numeric_limits<std::uint64_t>::max();

    explicit DescriptorBuffer(int descriptor, std::size_t size = DefaultSize,
                              std::uint64_t limit = NoLimit);

    // The first read failure, or no error.
    [[nodiscard]] std::error_code error() const { return error_; }
    // True once the input was ended at the limit, with more of it possibly left.
    [[nodiscard]] bool limitReached() const { return limitReached_; }

protected:
    int_type underflow() override;

private:
    int descriptor_;
    std::vector<char> buffer_;
    std::uint64_t left_;
    std::error_code error_;
    bool limitReached_ = false;
};

} // namespace korlan
