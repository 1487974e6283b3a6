#pragma once

#include "expected.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// What the CSV readers (tracks and logged runs) share to cut a text into named fields.
namespace korlan {

inline constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

// Splits text into lines ending at LF, CR LF or a lone CR.
class Lines {
public:
    explicit Lines(std::string_view text) : text_(text) {}

    bool next(std::string_view& line);
    [[nodiscard]] int number() const { return number_; }

private:
    std::string_view text_;
    std::size_t position_ = 0;
    int number_ = 0;
};

// A blank line or a "#" comment.
bool IsSkipped(std::string_view line);

// A CSV text opened at its header: the header's fields and delimiter, and the lines that follow.
struct CsvStart {
    Lines lines{std::string_view{}};
    char delimiter = ',';
    std::vector<std::string> header;
};

// Skips a byte-order mark and the blank and comment lines before the header; an Error when the
// text has no header line.
Expected<CsvStart> StartCsv(std::string_view text);

// The fields of one line; a quoted field may hold the delimiter and "" for a quote.
std::vector<std::string> CsvFields(std::string_view line, char delimiter);

// The header's delimiter: a semicolon when it holds one, else a comma, else a tab.
char DelimiterOf(std::string_view header);

// A header field as a column name: without blanks around it, in lower case.
std::string ColumnName(std::string_view field);

// The header's fields as column names.
std::vector<std::string> ColumnNames(const std::vector<std::string>& fields);

// The first column named any of `any`, or -1.
int ColumnOf(const std::vector<std::string>& names, std::initializer_list<std::string_view> any);

// The names for a message: the first eight, shortened.
std::string NamesText(const std::vector<std::string>& names);

// A column named twice, or an empty text.
std::string DoubledColumn(const std::vector<std::string>& names);

// A number field as NumberFrom reads it: with semicolons or tabs a decimal comma is a point.
std::string DecimalPointText(std::string field, char delimiter);

// Whether the field holds anything but blanks.
bool HasValue(std::string_view field);

} // namespace korlan
