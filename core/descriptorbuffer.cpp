/*
 * Refills the get area from the descriptor one read at a time. A failed read is stored and thrown,
 * now and on every later call. The input ends either at the descriptor's end or once the byte
 * budget given to the constructor is spent.
 */
#include "descriptorbuffer.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <iterator>

namespace korlan {

DescriptorBuffer::DescriptorBuffer(int descriptor, std::size_t size, std::uint64_t limit)
    : descriptor_(descriptor), buffer_(std::max<std::size_t>(size, 1)), left_(limit) {}

DescriptorBuffer::int_type DescriptorBuffer::underflow() {
    if (gptr() < egptr()) {
        return traits_type::to_int_type(*gptr());
    }
    // A stored failure is thrown again, so retrying never mistakes it for the end.
    if (error_) {
        throw std::system_error(error_);
    }
    if (left_ == 0) {
        limitReached_ = true;
        return traits_type::eof();
    }
    // Never asks for more than the budget has left, so the limit is exact.
    const std::size_t wanted =
        static_cast<std::size_t>(std::min<std::uint64_t>(buffer_.size(), left_));
    ssize_t count = 0;
    do {
        count = ::read(descriptor_, buffer_.data(), wanted);
    } while (count < 0 && errno == EINTR);
    if (count < 0) {
        error_ = std::error_code(errno, std::generic_category());
        throw std::system_error(error_);
    }
    if (count == 0) {
        return traits_type::eof();
    }
    left_ -= static_cast<std::uint64_t>(count);
    setg(buffer_.data(), buffer_.data(), std::next(buffer_.data(), count));
    return traits_type::to_int_type(*gptr());
}

} // namespace korlan
