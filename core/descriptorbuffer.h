#pragma once

#include <cstddef>
#include <streambuf>
#include <system_error>
#include <vector>

namespace korlan {

// An input stream buffer over a file descriptor it does not own. A failed read is not taken
// for the end of the input: it is kept in error() and thrown as std::system_error, so that
// an istream reading through it sets badbit and a caller reading the buffer directly learns
// the reason.
class DescriptorBuffer : public std::streambuf {
public:
    static constexpr std::size_t DefaultSize = std::size_t{64} * 1024;

    explicit DescriptorBuffer(int descriptor, std::size_t size = DefaultSize);

    // The first read failure, or no error.
    [[nodiscard]] std::error_code error() const { return error_; }

protected:
    int_type underflow() override;

private:
    int descriptor_;
    std::vector<char> buffer_;
    std::error_code error_;
};

} // namespace korlan
