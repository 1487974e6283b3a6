/*
 * Converts file name bytes to a QString and back so that every byte survives the round trip.
 * FileNameText decodes each well-formed UTF-8 sequence that Utf8At finds and turns every other
 * byte into a lone low surrogate. FileNameBytes encodes the text between such escapes as UTF-8 and
 * writes each escape back as its single byte.
 */
#include "filenametext.h"

#include <cstddef>

namespace korlan::toolkit {

namespace {

// The code units that stand for the bytes 0x80 to 0xff that are no part of UTF-8.
constexpr char16_t FirstEscape = 0xdc80;
constexpr char16_t LastEscape = 0xdcff;

// The length of the UTF-8 sequence at `at` and its code point, or 0 when none starts there.
std::size_t Utf8At(QByteArrayView bytes, std::size_t at, char32_t& code) {
    // Bytes are read as unsigned so that bytes from 0x80 up compare correctly against the
    // lead-byte ranges.
    const auto byte = [&bytes](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    char32_t least = 0;
    if (lead < 0x80) {
        code = lead;
        return 1;
    }
    // 0xc0 and 0xc1 are left out because they could only start an overlong two-byte form.
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
        code = lead & 0x1fU;
        least = 0x80;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        code = lead & 0x0fU;
        least = 0x800;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        code = lead & 0x07U;
        least = 0x10000;
    } else {
        return 0;
    }
    // A sequence that the end of the name cuts short is not read as UTF-8.
    if (at + length > static_cast<std::size_t>(bytes.size())) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xc0U) != 0x80) {
            return 0;
        }
        code = (code << 6U) | (byte(at + i) & 0x3fU);
    }
    const bool surrogate = code >= 0xd800 && code <= 0xdfff;
    // Overlong forms, values past U+10FFFF and encoded surrogates are refused, so a lone surrogate
    // in the text can only be an escape; for example E0 80 80 decodes to 0, below 0x800, and its
    // lead byte is escaped.
    return code < least || code > 0x10ffff || surrogate ? 0 : length;
}

} // namespace

QString FileNameText(QByteArrayView bytes) {
    QString text;
    text.reserve(bytes.size());
    const auto size = static_cast<std::size_t>(bytes.size());
    for (std::size_t at = 0; at < size;) {
        char32_t code = 0;
        const std::size_t length = Utf8At(bytes, at, code);
        // Bytes below 0x80 always decode, so only bytes 0x80 to 0xff reach here and land in U+DC80
        // to U+DCFF; a lone 0xe9 becomes U+DCE9.
        if (length == 0) {
            text.append(
                QChar(static_cast<char16_t>(0xdc00U + static_cast<unsigned char>(bytes[at]))));
            ++at;
            continue;
        }
        // fromUcs4 writes a surrogate pair for a code point above U+FFFF.
        text.append(QString::fromUcs4(&code, 1));
        at += length;
    }
    return text;
}

QByteArray FileNameBytes(const QString& text) {
    QByteArray bytes;
    bytes.reserve(text.size());
    qsizetype plain = 0; // where the text not yet turned into bytes starts
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text.at(i).unicode();
        // The low half of a real surrogate pair is never taken for an escape.
        const bool paired = i > 0 && text.at(i - 1).isHighSurrogate();
        if (unit < FirstEscape || unit > LastEscape || paired) {
            continue;
        }
        // The text since the last escape is encoded as UTF-8 in one piece, before the escaped byte
        // is written.
        bytes += text.mid(plain, i - plain).toUtf8();
        // Example: U+DCE9 minus 0xdc00 gives back the byte 0xe9.
        bytes += static_cast<char>(unit - 0xdc00U);
        plain = i + 1;
    }
    bytes += text.mid(plain).toUtf8();
    return bytes;
}

} // namespace korlan::toolkit
