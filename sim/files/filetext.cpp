#include "filetext.h"

#include "descriptorbuffer.h"
#include "regularfile.h"

#include <filesystem>
#include <istream>
#include <iterator>
#include <system_error>

namespace korlan {

Expected<std::string> ReadFileText(const std::string& path, const std::string& source,
                                   std::uintmax_t maxMiB, std::string_view kind) {
    const std::string name(kind);
    std::error_code code;
    if (std::filesystem::is_directory(path, code)) {
        return Error{source + ": is a folder, not a " + name};
    }
    const OpenedFile opened = OpenRegularFile(path);
    if (opened.problem) {
        return Error{source + ": cannot open: " + *opened.problem};
    }
    const std::uintmax_t maxBytes = maxMiB << 20U;
    DescriptorBuffer buffer(opened.file.get(), DescriptorBuffer::DefaultSize, maxBytes + 1);
    std::istream file(&buffer);
    std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (buffer.error()) {
        return Error{source + ": cannot read: " + buffer.error().message()};
    }
    if (text.size() > maxBytes) {
        return Error{source + ": too large for a " + name + " (over " + std::to_string(maxMiB) +
                     " MiB)"};
    }
    return text;
}

} // namespace korlan
