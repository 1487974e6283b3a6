#include "circuitfile.h"

#include "itemreader.h"
#include "numbertext.h"

#include <cerrno>
#include <fstream>
#include <string>
#include <system_error>

namespace korlan {

namespace {

// Why the file cannot be read, or nothing when it can be opened. Regular files and pipes are
// read; a directory or a device (which may never end) is refused.
std::optional<Error> CheckReadable(const std::filesystem::path& path) {
    std::error_code code;
    const auto status = std::filesystem::status(path, code);
    if (status.type() == std::filesystem::file_type::not_found) {
        return CircuitFileError(path, "cannot be opened: no such file");
    }
    if (code) {
        return CircuitFileError(path, "cannot be opened: " + code.message());
    }
    if (status.type() == std::filesystem::file_type::directory) {
        return CircuitFileError(path, "cannot be opened: it is a directory");
    }
    if (status.type() != std::filesystem::file_type::regular &&
        status.type() != std::filesystem::file_type::fifo) {
        return CircuitFileError(path, "cannot be opened: not a regular file");
    }
    return std::nullopt;
}

std::string PointCountText(int count) {
    return std::to_string(count) + (count == 1 ? " point" : " points");
}

} // namespace

std::optional<Error> ReadCircuitFile(const std::filesystem::path& path,
                                     Table2<PointCount, 3>& circuit) {
    if (auto problem = CheckReadable(path)) {
        return problem;
    }
    errno = 0;
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        const int cause = errno;
        return CircuitFileError(
            path, "cannot be opened for reading" +
                      (cause != 0 ? ": " + std::generic_category().message(cause) : std::string()));
    }
    ItemReader reader(file);
    Table2<PointCount, 3> points;
    for (int k = 1; k <= PointCount; ++k) {
        const std::optional<std::string> item = reader.next();
        if (reader.readFailed()) {
            return CircuitFileError(path, "cannot be read after " + PointCountText(k - 1));
        }
        if (!item) {
            return CircuitFileError(path, "ends after " + PointCountText(k - 1) + "; " +
                                              std::to_string(PointCount) + " are needed");
        }
        const std::string padded = "    " + *item;
        points(k, 1) = TextValue(TrimBlanks(FirstChars(padded, 10)));
        points(k, 2) = TextValue(TrimBlanks(MidChars(padded, 11, 10)));
        points(k, 3) = TextValue(TrimBlanks(MidChars(padded, 21, 10))) / 10;
    }
    circuit = points;
    return std::nullopt;
}

Error CircuitFileError(const std::filesystem::path& path, const std::string& problem) {
    return Error{"circuit file \"" + path.string() + "\": " + problem};
}

std::filesystem::path DefaultCircuitPath(const std::filesystem::path& programFolder) {
    return programFolder / ".." / "share" / "vornalix" / "CASTEL99.CIR";
}

} // namespace korlan
