#pragma once

#include <cassert>
#include <string>
#include <utility>
#include <variant>

namespace korlan {

// A failure at the boundary: one line that says what is wrong.
struct Error {
    std::string message;
};

// A value or the Error that prevented it.
template <typename T> class Expected {
public:
    Expected(T value) : state_(std::move(value)) {}     // NOLINT(google-explicit-constructor)
    Expected(Error error) : state_(std::move(error)) {} // NOLINT(google-explicit-constructor)

    [[nodiscard]] bool ok() const { return std::holds_alternative<T>(state_); }
    explicit operator bool() const { return ok(); }

    [[nodiscard]] const T& value() const {
        assert(ok());
        return std::get<T>(state_);
    }
    [[nodiscard]] const Error& error() const {
        assert(!ok());
        return std::get<Error>(state_);
    }
    const T& operator*() const { return value(); }

private:
    std::variant<T, Error> state_;
};

} // namespace korlan
