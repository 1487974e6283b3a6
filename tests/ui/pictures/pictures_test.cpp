/*
 * Checks the bundled pictures and the fit that places the circuit on the aerial picture. Each
 * picture must load from the Qt resources at a fixed size, and its PNG header must show 8-bit
 * depth with the expected colour type. Pixel tests then check what the pictures show: grey corners
 * and black and white checks on the flag, a blue box with light lettering on the aerial, dark grey
 * asphalt under every circuit point after the plan is fitted, and a dark enough middle on the car
 * picture. The helpers above the class read the PNG header and measure luma and blueness.
 */
#include "aerialpicture.h"
#include "planfit.h"

#include "circuitfile.h"
#include "modglobal.h"

#include <QFile>
#include <QImage>
#include <QTest>

#include <algorithm>
#include <utility>

using namespace korlan::pictures;

namespace {

// PNG colour types: 2 = 8-bit red, green, blue (24 bits a pixel); 3 = palette.
constexpr int PngRgb = 2;
constexpr int PngPalette = 3;
// Colour type 6 is red, green and blue plus an alpha channel.
constexpr int PngRgba = 6;

// Bit depth and colour type from the header chunk that opens every PNG file.
std::pair<int, int> PngDepthAndColourType(const QString& resource) {
    // Gives {-1, -1} when the file cannot be opened or is not a PNG, so the test's comparison with
    // (8, type) fails instead of reading bad bytes.
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly)) {
        return {-1, -1};
    }
    // The first 26 bytes are the 8-byte signature, the 4-byte chunk length, the chunk type "IHDR"
    // at offset 12, width and height at 16 to 23, then bit depth at 24 and colour type at 25.
    const QByteArray head = file.read(26);
    if (head.size() < 26 || !head.startsWith("\x89PNG") || head.mid(12, 4) != "IHDR") {
        return {-1, -1};
    }
    // The cast to unsigned char keeps values above 127 from turning negative.
    return {static_cast<unsigned char>(head.at(24)), static_cast<unsigned char>(head.at(25))};
}

bool IsBlue(QRgb pixel) {
    // A pixel counts as blue only when blue is strong and red and green are both low; for example
    // (30, 60, 200) passes, while (70, 60, 200) fails on red.
    return qBlue(pixel) > 120 && qRed(pixel) < 60 && qGreen(pixel) < 90;
}

int Luma(QRgb pixel) {
    // Integer weighted sum with weights of 299, 587 and 114 thousandths, giving 0 to 255; grey
    // (192, 192, 192) gives exactly 192.
    return (qRed(pixel) * 299 + qGreen(pixel) * 587 + qBlue(pixel) * 114) / 1000;
}

} // namespace

class PicturesTest : public QObject {
    Q_OBJECT

private slots:
    void storedAsTheWindowsNeedThem_data() {
        QTest::addColumn<QString>("resource");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("pngColourType");
        QTest::newRow("car") << ":/pictures/car.png" << QSize(380, 191) << PngRgb;
        QTest::newRow("aerial, 24 bits") << ":/pictures/aerial.png" << QSize(412, 180) << PngRgb;
        QTest::newRow("flag, palette") << ":/pictures/flag.png" << QSize(325, 260) << PngPalette;
        QTest::newRow("icon, with alpha") << ":/pictures/icon.png" << QSize(64, 64) << PngRgba;
    }
    void storedAsTheWindowsNeedThem() {
        QFETCH(QString, resource);
        QFETCH(QSize, size);
        QFETCH(int, pngColourType);
        const QImage picture(resource);
        // A null image means the resource is missing or could not be decoded, and the message
        // names the resource.
        QVERIFY2(!picture.isNull(), qPrintable(resource));
        QCOMPARE(picture.size(), size);
        // The stored depth and colour type come from the file header, because the decoded QImage
        // format does not tell them apart.
        QCOMPARE(PngDepthAndColourType(resource), std::make_pair(8, pngColourType));
    }

    void flagIsAChequeredFlagOnTheWindowGrey() {
        const QImage flag(QStringLiteral(":/pictures/flag.png"));
        // A palette PNG decodes as an indexed image with at most 256 colour table entries.
        QCOMPARE(flag.format(), QImage::Format_Indexed8);
        QVERIFY(flag.colorCount() <= 256);
        const QRgb face = qRgb(192, 192, 192);
        for (const QPoint corner :
             {QPoint(0, 0), QPoint(324, 0), QPoint(0, 259), QPoint(324, 259)}) {
            // For an indexed image, pixel() returns the colour table entry, so each corner's entry
            // must be the window grey (192, 192, 192).
            QCOMPARE(flag.pixel(corner), face);
        }
        // The checks: a good share of plainly black and plainly white cloth.
        int black = 0;
        int white = 0;
        for (int y = 0; y < flag.height(); ++y) {
            for (int x = 0; x < flag.width(); ++x) {
                const int level = Luma(flag.pixel(x, y));
                black += level < 40 ? 1 : 0;
                white += level > 200 ? 1 : 0;
            }
        }
        // Each colour must cover more than a twentieth of the picture; for 325 by 260 that is
        // 84500 / 20 = 4225 pixels.
        const int share = flag.width() * flag.height() / 20;
        QVERIFY2(black > share && white > share,
                 qPrintable(QStringLiteral("black %1, white %2").arg(black).arg(white)));
    }

    void aerialBearsThePlaceNameInABlueBox() {
        const QImage aerial(QStringLiteral(":/pictures/aerial.png"));
        // All four corners of NameBox must be blue; QRect's right and bottom are inclusive, which
        // is why the loops below use <=.
        for (const QPoint corner :
             {NameBox.topLeft(), NameBox.topRight(), NameBox.bottomLeft(), NameBox.bottomRight()}) {
            QVERIFY2(IsBlue(aerial.pixel(corner)),
                     qPrintable(QStringLiteral("(%1, %2)").arg(corner.x()).arg(corner.y())));
        }
        int letters = 0;
        for (int y = NameBox.top(); y <= NameBox.bottom(); ++y) {
            for (int x = NameBox.left(); x <= NameBox.right(); ++x) {
                // Any pixel brighter than 200 inside the box counts as lettering.
                letters += Luma(aerial.pixel(x, y)) > 200 ? 1 : 0;
            }
        }
        QVERIFY(letters > 30);
    }

    // The track is drawn where the circuit's own points fall: every point lies on asphalt.
    void aerialTrackFollowsTheCircuit() {
        korlan::ModGlobal state;
        const auto error =
            korlan::ReadCircuitFile(KORLAN_SOURCE_DIR "/data/CASTEL99.CIR", state.Circuit);
        QVERIFY2(!error, error ? error->message.c_str() : "");
        const QImage aerial =
            QImage(QStringLiteral(":/pictures/aerial.png")).convertToFormat(QImage::Format_RGB32);
        const PlanFit fit = AerialFit(state.Circuit);
        // Point 1 carries the white start line.
        for (int point = 2; point <= korlan::PointCount; ++point) {
            const QPoint pixel =
                fit.ToPixel(QPointF(state.Circuit(point, 1), state.Circuit(point, 2))).toPoint();
            const QRgb colour = aerial.pixel(pixel);
            // Spread is the largest channel minus the smallest, so a low spread means grey; (80,
            // 85, 90) has spread 10 and luma 84 and passes.
            const int spread = std::max({qRed(colour), qGreen(colour), qBlue(colour)}) -
                               std::min({qRed(colour), qGreen(colour), qBlue(colour)});
            QVERIFY2(Luma(colour) < 110 && spread < 24,
                     qPrintable(QStringLiteral("point %1 at (%2, %3)")
                                    .arg(point)
                                    .arg(pixel.x())
                                    .arg(pixel.y())));
        }
    }

    // North up, one scale for both axes, the plan centred in the area.
    void fitKeepsNorthUpAndTheShape() {
        // A 100 by 50 m plan in a 200 by 200 px area: the smaller scale, 200 / 100 = 2 px per
        // metre, fits both axes. The plan is 100 px tall and is centred with 50 px above and
        // below, so y spans 60 to 160. With y flipped for north up, (0, 0) lands at (10, 160).
        const PlanFit fit({QPointF(0.0, 0.0), QPointF(100.0, 50.0)},
                          QRectF(10.0, 10.0, 200.0, 200.0));
        QCOMPARE(fit.PixelsPerMetre(), 2.0);
        QCOMPARE(fit.ToPixel(QPointF(0.0, 0.0)), QPointF(10.0, 160.0));
        QCOMPARE(fit.ToPixel(QPointF(100.0, 50.0)), QPointF(210.0, 60.0));
        // ToMetres undoes ToPixel.
        QCOMPARE(fit.ToMetres(QPointF(210.0, 60.0)), QPointF(100.0, 50.0));
        // The QTransform form must give the same mapping.
        QCOMPARE(fit.ToPixelTransform().map(QPointF(100.0, 50.0)), QPointF(210.0, 60.0));
    }

    // The introduction shows yellow text over the upper middle of the car picture.
    void carPictureIsDarkEnoughBehindText() {
        const QImage car(QStringLiteral(":/pictures/car.png"));
        long sum = 0;
        long count = 0;
        // Rows from 18% down to half the height, columns across the middle half; for 380 by 191
        // that is y 34 to 94 and x 95 to 284, 61 × 190 = 11590 pixels.
        for (int y = car.height() * 18 / 100; y < car.height() / 2; ++y) {
            for (int x = car.width() / 4; x < car.width() * 3 / 4; ++x) {
                sum += Luma(car.pixel(x, y));
                ++count;
            }
        }
        // An empty area gives 255, so the check fails rather than dividing by zero.
        const long mean = count > 0 ? sum / count : 255;
        QVERIFY2(mean < 130, qPrintable(QStringLiteral("mean level %1").arg(mean)));
    }
};

QTEST_GUILESS_MAIN(PicturesTest)
#include "pictures_test.moc"
