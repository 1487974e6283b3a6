#include "descriptorbuffer.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace korlan {

DescriptorBuffer::DescriptorBuffer(int descriptor, std::size_t size)
    : descriptor_(descriptor), buffer_(std::max<std::size_t>(size, 1)) {}

DescriptorBuffer::int_type DescriptorBuffer::underflow() {
    if (gptr() < egptr()) {
        return traits_type::to_int_type(*gptr());
    }
    if (error_) {
        throw std::system_error(error_);
    }
    ssize_t count = 0;
    do {
        count = ::read(descriptor_, buffer_.data(), buffer_.size());
    } while (count < 0 && errno == EINTR);
    if (count < 0) {
        error_ = std::error_code(errno, std::generic_category());
        throw std::system_error(error_);
    }
    if (count == 0) {
        return traits_type::eof();
    }
    setg(buffer_.data(), buffer_.data(), buffer_.data() + count);
    return traits_type::to_int_type(*gptr());
}

} // namespace korlan
