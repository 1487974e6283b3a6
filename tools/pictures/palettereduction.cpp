/*
 * Reduces a picture to an 8-bit indexed image. A fixed ramp of 128 even greys plus white takes the
 * first 129 palette slots, and the non-grey pixel colours share the remaining 127 by median cut.
 * MedianCut sorts and splits runs of one colour list in place until it has enough runs; each run's
 * average becomes an entry. Every pixel then maps to its nearest entry by squared RGB distance,
 * and a cache means each distinct colour is searched only once.
 */
#include "palettereduction.h"

#include <QHash>
#include <QList>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

namespace korlan::pictures {

namespace {

// An indexed pixel is one byte, so indices stay within 0 to 255.
constexpr int PaletteSize = 256;

bool IsGrey(QRgb colour) {
    return qRed(colour) == qGreen(colour) && qGreen(colour) == qBlue(colour);
}

int Channel(QRgb colour, int channel) {
    return channel == 0 ? qRed(colour) : channel == 1 ? qGreen(colour) : qBlue(colour);
}

// One box of the median cut: a run of the colour list.
struct Box {
    std::size_t begin;
    std::size_t end;

    [[nodiscard]] std::array<int, 3> Ranges(const std::vector<QRgb>& colours) const {
        std::array<int, 3> low{255, 255, 255};
        std::array<int, 3> high{0, 0, 0};
        for (std::size_t i = begin; i < end; ++i) {
            for (int c = 0; c < 3; ++c) {
                low.at(c) = std::min(low.at(c), Channel(colours[i], c));
                high.at(c) = std::max(high.at(c), Channel(colours[i], c));
            }
        }
        return {high[0] - low[0], high[1] - low[1], high[2] - low[2]};
    }

    [[nodiscard]] QRgb Average(const std::vector<QRgb>& colours) const {
        std::array<long, 3> sum{0, 0, 0};
        for (std::size_t i = begin; i < end; ++i) {
            for (int c = 0; c < 3; ++c) {
                sum.at(c) += Channel(colours[i], c);
            }
        }
        const auto count = static_cast<long>(end - begin);
        // Adding half the count rounds to nearest: values 10 and 11 give (21 + 1) / 2 = 11. A box
        // always holds at least one colour, so count is never zero.
        return qRgb(static_cast<int>((sum[0] + count / 2) / count),
                    static_cast<int>((sum[1] + count / 2) / count),
                    static_cast<int>((sum[2] + count / 2) / count));
    }
};

QList<QRgb> MedianCut(std::vector<QRgb> colours, int entries) {
    QList<QRgb> palette;
    if (colours.empty() || entries <= 0) {
        return palette;
    }
    // The colour list keeps one entry per pixel, so common colours pull their box's average
    // towards themselves.
    std::vector<Box> boxes{{0, colours.size()}};
    while (static_cast<int>(boxes.size()) < entries) {
        // Split the box whose widest channel is widest; stop once no box holds two colours.
        int widest = 0;
        int widestChannel = 0;
        // The size acts as a "none found" mark; widest starts at 0, so only boxes with some spread
        // qualify, and on ties the first box and channel win.
        std::size_t chosen = boxes.size();
        for (std::size_t b = 0; b < boxes.size(); ++b) {
            const auto ranges = boxes[b].Ranges(colours);
            for (int c = 0; c < 3; ++c) {
                if (ranges.at(c) > widest) {
                    widest = ranges.at(c);
                    widestChannel = c;
                    chosen = b;
                }
            }
        }
        if (chosen == boxes.size()) {
            break;
        }
        const Box box = boxes[chosen];
        const auto first = colours.begin() + static_cast<std::ptrdiff_t>(box.begin);
        const auto last = colours.begin() + static_cast<std::ptrdiff_t>(box.end);
        std::sort(first, last, [widestChannel](QRgb a, QRgb b) {
            return Channel(a, widestChannel) < Channel(b, widestChannel);
        });
        // Cut at the median, moved to a change of value so equal colours stay in one box.
        std::size_t middle = (box.begin + box.end) / 2;
        // Example: channel values 10,20,20,20,30 give middle 2 and median 20, stepping back to 1,
        // so the cut is [10] and [20,20,20,30].
        const int median = Channel(colours[middle], widestChannel);
        while (middle > box.begin && Channel(colours[middle - 1], widestChannel) == median) {
            --middle;
        }
        // For 20,20,20,30 the backward walk reaches the start, so the cut moves forward past the
        // equal values instead, giving [20,20,20] and [30]; both halves are never empty.
        if (middle == box.begin) {
            middle = (box.begin + box.end) / 2;
            while (middle < box.end && Channel(colours[middle], widestChannel) == median) {
                ++middle;
            }
        }
        boxes[chosen] = {box.begin, middle};
        boxes.push_back({middle, box.end});
    }
    for (const Box& box : boxes) {
        palette.push_back(box.Average(colours));
    }
    return palette;
}

// Squared distance orders colours like true distance without a square root; at most 3 * 255 * 255,
// well within int.
int Distance(QRgb a, QRgb b) {
    const int red = qRed(a) - qRed(b);
    const int green = qGreen(a) - qGreen(b);
    const int blue = qBlue(a) - qBlue(b);
    return red * red + green * green + blue * blue;
}

} // namespace

QImage ReduceToPalette(const QImage& picture) {
    const QImage source = picture.convertToFormat(QImage::Format_RGB32);
    QList<QRgb> palette;
    // Steps of 2 give the 128 levels 0 to 254; pure white is added separately after the loop.
    for (int level = 0; level < 256; level += 2) {
        palette.push_back(qRgb(level, level, level));
    }
    palette.push_back(qRgb(255, 255, 255));

    std::vector<QRgb> colours;
    for (int y = 0; y < source.height(); ++y) {
        for (int x = 0; x < source.width(); ++x) {
            // Setting the alpha byte to ff matches the entries built by qRgb, so equal colours are
            // equal cache keys.
            const QRgb colour = source.pixel(x, y) | 0xff000000U;
            if (!IsGrey(colour)) {
                colours.push_back(colour);
            }
        }
    }
    // Asks for 256 - 129 = 127 entries; with little colour variety the cut stops early and the
    // palette stays shorter.
    palette.append(MedianCut(std::move(colours), PaletteSize - static_cast<int>(palette.size())));

    QImage indexed(source.size(), QImage::Format_Indexed8);
    indexed.setColorTable(palette);
    QHash<QRgb, uchar> nearest;
    for (int y = 0; y < source.height(); ++y) {
        for (int x = 0; x < source.width(); ++x) {
            const QRgb colour = source.pixel(x, y) | 0xff000000U;
            auto found = nearest.constFind(colour);
            if (found == nearest.constEnd()) {
                int best = 0;
                for (int i = 1; i < palette.size(); ++i) {
                    // A strict comparison keeps the lowest index on ties, so the exact grey ramp
                    // wins over an equal median-cut entry.
                    if (Distance(colour, palette[i]) < Distance(colour, palette[best])) {
                        best = i;
                    }
                }
                found = nearest.insert(colour, static_cast<uchar>(best));
            }
            indexed.setPixel(x, y, *found);
        }
    }
    return indexed;
}

} // namespace korlan::pictures
