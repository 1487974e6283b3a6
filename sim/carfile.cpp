#include "carfile.h"

namespace korlan {

// Placeholders until the car file reader lands.
Expected<Car> ParseCarJson(std::string_view /*text*/, std::string_view source) {
    return Error{std::string(source) + ": car files cannot be read yet"};
}

Expected<Car> ReadCarFile(const std::string& path) {
    return Error{path + ": car files cannot be read yet"};
}

std::optional<Error> CheckCar(const Car& /*car*/) {
    return std::nullopt;
}

std::string CarJson(const Car& /*car*/) {
    return "{}";
}

std::optional<Error> WriteCarFile(const std::string& path, const Car& /*car*/, bool /*overwrite*/) {
    return Error{path + ": car files cannot be written yet"};
}

} // namespace korlan
