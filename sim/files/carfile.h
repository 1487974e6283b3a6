#pragma once

#include "car.h"
#include "expected.h"

#include <optional>
#include <string>
#include <string_view>

namespace korlan {

// The car file: one JSON object with a `name` and the car's values, each field named with its
// unit. Unknown fields are refused; a missing field keeps the default car's value.
// Every problem is one line naming the file (`source`), the field and the rule; ReadCarFile and
// WriteCarFile name the file as `car file "PATH"`.
Expected<Car> ParseCarJson(std::string_view text, std::string_view source);
Expected<Car> ReadCarFile(const std::string& path);

// The first rule the car breaks (finite; positive where it must be; start speeds above 0; then
// the rules of the one-second step, CheckCarStep).
std::optional<Error> CheckCar(const Car& car);

// The car as a car file's text, every value written so that it reads back to the same double.
std::string CarJson(const Car& car);

// Writes the car file atomically (a temporary file beside it, then a rename); an existing file
// is replaced only when `overwrite` is set.
std::optional<Error> WriteCarFile(const std::string& path, const Car& car, bool overwrite);

} // namespace korlan
