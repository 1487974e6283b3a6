#include "circuitfile.h"

#include "descriptorbuffer.h"
#include "itemreader.h"
#include "numbertext.h"
#include "regularfile.h"
#include "usertext.h"

#include <istream>
#include <string>
#include <system_error>

namespace korlan {

namespace {

std::string PointCountText(int count) {
    return std::to_string(count) + (count == 1 ? " point" : " points");
}

} // namespace

std::optional<Error> ReadCircuitFile(const std::filesystem::path& path,
                                     Table2<PointCount, 3>& circuit) {
    const OpenedFile opened = OpenRegularFile(path);
    if (opened.problem) {
        return CircuitFileError(path, "cannot be opened: " + *opened.problem);
    }
    DescriptorBuffer buffer(opened.file.get());
    std::istream file(&buffer);
    ItemReader reader(file);
    Table2<PointCount, 3> points;
    for (int k = 1; k <= PointCount; ++k) {
        const std::optional<std::string> item = reader.next();
        if (reader.readFailed()) {
            const std::error_code cause = buffer.error();
            return CircuitFileError(path, "cannot be read after " + PointCountText(k - 1) +
                                              (cause ? ": " + cause.message() : std::string()));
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
    return Error{"circuit file \"" + ShortenedText(path.string(), PathChars) + "\": " + problem};
}

std::filesystem::path DefaultCircuitPath(const std::filesystem::path& programFolder) {
    return programFolder / ".." / "share" / "vornalix" / "CASTEL99.CIR";
}

} // namespace korlan
