/*
 * Reads the circuit's 100 points into a Table2, either from a file or from text already in memory,
 * and both paths share ReadPoints. For a file, OpenRegularFile opens it and CheckTextStart refuses
 * wide text and positions the descriptor past any UTF-8 byte-order mark. A DescriptorBuffer capped
 * at ReadLimit then feeds an istream that ReadPoints walks with an ItemReader. ReadPoints cuts
 * each item into three 10-character fields. Each problem comes back as one line prefixed by the
 * file's or the text's source name.
 */
#include "circuitfile.h"

#include "descriptorbuffer.h"
#include "itemreader.h"
#include "numbertext.h"
#include "regularfile.h"
#include "textencoding.h"
#include "usertext.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <istream>
#include <sstream>
#include <string>
#include <system_error>

namespace korlan {

namespace {

// How far the 100 points are looked for: a circuit file takes about 3 KB, and a huge file
// (a sparse one may claim terabytes) is not read to its end.
constexpr std::uint64_t ReadLimit = std::uint64_t{16} << 20U;

// Shared by both LF CR checks in ReadPoints, so the two places word the problem the same way.
constexpr const char* LineFeedBeforeReturn =
    "its lines end in LF CR (a line feed, then a carriage return), which reads as an empty line "
    "after every line; save it with CR LF, LF or CR line ends";

// Refuses text in a wide encoding and moves past a UTF-8 byte-order mark, so that reading
// starts at the first point.
std::optional<std::string> CheckTextStart(int descriptor) {
    // pread reads at offset 0 without moving the file offset, so the lseek below alone decides
    // where the buffered reads begin.
    std::array<char, EncodingProbeBytes> head{};
    ssize_t count = 0;
    do {
        count = ::pread(descriptor, head.data(), head.size(), 0);
    } while (count < 0 && errno == EINTR);
    if (count < 0) {
        return "cannot be read: " + std::generic_category().message(errno);
    }
    const std::string_view start(head.data(), static_cast<std::size_t>(count));
    if (const auto encoding = WideTextEncoding(start)) {
        return "it holds " + *encoding +
               " text, which the reader does not read; save it as ASCII or UTF-8 text";
    }
    // Seeks to the mark's length, which is zero without a mark; DescriptorBuffer's first read
    // starts from here, so its limit counts bytes after the mark.
    if (::lseek(descriptor, static_cast<off_t>(Utf8ByteOrderMarkLength(start)), SEEK_SET) < 0) {
        return "cannot be read: " + std::generic_category().message(errno);
    }
    return std::nullopt;
}

// Example: 1 gives "1 point", while 0 and 99 take the plural.
std::string PointCountText(int count) {
    return std::to_string(count) + (count == 1 ? " point" : " points");
}

// Reads the 100 points from `file`; `buffer` (none for text in memory) tells a failed read and
// a reached read limit apart from the end of the text. Gives the problem without the source.
std::optional<std::string> ReadPoints(std::istream& file, const DescriptorBuffer* buffer,
                                      Table2<PointCount, 3>& circuit) {
    ItemReader reader(file);
    Table2<PointCount, 3> points;
    for (int k = 1; k <= PointCount; ++k) {
        const std::optional<std::string> item = reader.next();
        // Checked before the missing item, so a failed read is not reported as a file that ends
        // early; text in memory has no buffer and so gives no cause.
        if (reader.readFailed()) {
            const std::error_code cause = buffer != nullptr ? buffer->error() : std::error_code();
            return "cannot be read after " + PointCountText(k - 1) +
                   (cause ? ": " + cause.message() : std::string());
        }
        if (reader.sawLineFeedBeforeReturn()) {
            return LineFeedBeforeReturn;
        }
        // With the 16 MiB cap, an item missing at the limit means the file was cut short, not that
        // it ended; ReadLimit >> 20 gives the 16 in the message.
        if (!item && buffer != nullptr && buffer->limitReached()) {
            return "its first " + std::to_string(ReadLimit >> 20U) + " MiB hold only " +
                   PointCountText(k - 1) + "; a circuit file is 100 short lines";
        }
        if (!item) {
            return "ends after " + PointCountText(k - 1) + "; " + std::to_string(PointCount) +
                   " are needed";
        }
        // The four blanks shift the item right, so the first 10-character field takes only the
        // item's first 6 characters and each later field starts four characters earlier in the
        // item.
        const std::string padded = "    " + *item;
        points(k, 1) = TextValue(TrimBlanks(FirstChars(padded, 10)));
        points(k, 2) = TextValue(TrimBlanks(MidChars(padded, 11, 10)));
        // The third field is stored as a tenth of its value.
        points(k, 3) = TextValue(TrimBlanks(MidChars(padded, 21, 10))) / 10;
    }
    if (reader.sawLineFeedBeforeReturn()) {
        return LineFeedBeforeReturn;
    }
    // The caller's table is written only after all 100 points were read, so any problem leaves it
    // as it was.
    circuit = points;
    return std::nullopt;
}

} // namespace

std::optional<Error> ReadCircuitFile(const std::filesystem::path& path,
                                     Table2<PointCount, 3>& circuit) {
    const OpenedFile opened = OpenRegularFile(path);
    if (opened.problem) {
        return CircuitFileError(path, "cannot be opened: " + *opened.problem);
    }
    if (auto problem = CheckTextStart(opened.file.get())) {
        return CircuitFileError(path, *problem);
    }
    DescriptorBuffer buffer(opened.file.get(), DescriptorBuffer::DefaultSize, ReadLimit);
    std::istream file(&buffer);
    if (auto problem = ReadPoints(file, &buffer, circuit)) {
        return CircuitFileError(path, *problem);
    }
    return std::nullopt;
}

std::optional<Error> ReadCircuitText(std::string_view text, std::string_view source,
                                     Table2<PointCount, 3>& circuit) {
    const std::string where(source);
    // Only the same leading bytes a file's check reads are probed, so text and file are judged
    // alike.
    if (const auto encoding = WideTextEncoding(text.substr(0, EncodingProbeBytes))) {
        return Error{where + ": it holds " + *encoding +
                     " text, which the reader does not read; save it as ASCII or UTF-8 text"};
    }
    text.remove_prefix(Utf8ByteOrderMarkLength(text.substr(0, EncodingProbeBytes)));
    std::istringstream file{std::string(text)};
    if (auto problem = ReadPoints(file, nullptr, circuit)) {
        return Error{where + ": " + *problem};
    }
    return std::nullopt;
}

std::string CircuitFileSource(const std::filesystem::path& path) {
    return "circuit file \"" + ShortenedText(path.string(), PathChars) + "\"";
}

Error CircuitFileError(const std::filesystem::path& path, const std::string& problem) {
    return Error{CircuitFileSource(path) + ": " + problem};
}

std::filesystem::path DefaultCircuitPath(const std::filesystem::path& programFolder) {
    // The folder's own links resolved first, so that dropping ".." is exact.
    std::error_code ignored;
    // On failure the error_code form returns an empty path, and then the folder is used as given.
    // Example: /opt/app/bin gives /opt/app/share/vornalix/CASTEL99.CIR.
    std::filesystem::path folder = std::filesystem::weakly_canonical(programFolder, ignored);
    if (folder.empty()) {
        folder = programFolder;
    }
    return (folder / ".." / "share" / "vornalix" / "CASTEL99.CIR").lexically_normal();
}

} // namespace korlan
