/*
 * Tests the toolkit's text and placement helpers: WrapAtBlanks line breaking, Label placement in
 * twips with auto-sizing, and ClassicFont's mapping of classic face names to installed families at
 * a pixel size.
 */
#include "classiclook.h"
#include "label.h"
#include "wrapatblanks.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QTest>

using namespace korlan::toolkit;

class LabelTest : public QObject {
    Q_OBJECT

private slots:
    // Widths are given in columns of the fixed system font; "ab   cd" in 3 columns gives "ab " and
    // " cd", as the break takes one blank and the other two stay as text.
    void wrapsOnlyAtBlanks_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("fits") << "aaa bbb" << 7 << QStringList{"aaa bbb"};
        QTest::newRow("breaks at the last blank that fits")
            << "aaa bbb ccc" << 7 << QStringList{"aaa bbb", "ccc"};
        QTest::newRow("never at a hyphen") << "ab-cd ef" << 4 << QStringList{"ab-cd", "ef"};
        QTest::newRow("a run of blanks takes room") << "ab   cd" << 3 << QStringList{"ab ", " cd"};
        QTest::newRow("a long word stands alone")
            << "a longword b" << 4 << QStringList{"a", "longword", "b"};
        QTest::newRow("empty") << "" << 4 << QStringList{};
    }
    void wrapsOnlyAtBlanks() {
        QFETCH(QString, text);
        QFETCH(int, columns);
        QFETCH(QStringList, lines);
        const QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        const QFontMetricsF metrics(mono);
        const qreal column = metrics.horizontalAdvance(QLatin1Char('a'));
        // Half a column is added so that a line that fits exactly is not lost to rounding of the
        // advance.
        QCOMPARE(WrapAtBlanks(text, metrics, column * columns + column / 2), lines);
    }

    // Run-time places are kept as the single-precision twips they were given.
    void keepsTwipsAsGiven() {
        QWidget window;
        // The numbers fit 15 twips a pixel: left 500 gives 33, top 960 gives 64, width 58980.6
        // gives 3932 and height 495 gives 33.
        Label label(&window, TwipRect{1920, 960, 1215, 495}, QStringLiteral("off"));
        label.setLeft(500.0F);
        label.setWidth(58980.6F);
        QCOMPARE(label.place().left, 500.0F);
        QCOMPARE(label.place().width, 58980.6F);
        QCOMPARE(label.geometry(), QRect(33, 64, 3932, 33));
        label.setWidth(0.0F);
        QCOMPARE(label.geometry().width(), 0);
    }

    void autoSizeFitsTheCaption() {
        QWidget window;
        // At 15 twips a pixel, 120 and 1080 place the label at (8, 72); auto-size then sets its
        // width and height to the caption's advance and the font's height, rounded up, and resizes
        // again when the caption changes.
        Label label(&window, TwipRect{120, 1080, 180, 195}, QStringLiteral("30"));
        label.setAutoSize(true);
        const QFontMetricsF metrics(label.font());
        QCOMPARE(label.geometry().topLeft(), QPoint(8, 72));
        QCOMPARE(label.width(), qCeil(metrics.horizontalAdvance(QStringLiteral("30"))));
        QCOMPARE(label.height(), qCeil(metrics.height()));
        label.setCaption(QStringLiteral("300"));
        QCOMPARE(label.width(), qCeil(metrics.horizontalAdvance(QStringLiteral("300"))));
    }

    void classicFonts_data() {
        QTest::addColumn<QString>("face");
        QTest::addColumn<double>("points");
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("pixels");
        // Pixel sizes are points at 96 per inch, rounded: 20.4 × 4 / 3 = 27.2 gives 27, 27.6 gives
        // 36.8 and so 37, 8 gives 10.67 and so 11, 13.8 gives 18.4 and so 18.
        QTest::newRow("Tahoma") << "Tahoma" << 20.4 << "DejaVu Sans" << 27;
        QTest::newRow("Times New Roman") << "Times New Roman" << 27.6 << "Liberation Serif" << 37;
        QTest::newRow("MS Sans Serif") << "MS Sans Serif" << 8.0 << "Liberation Sans Narrow" << 11;
        QTest::newRow("MS Sans Serif large") << "MS Sans Serif" << 13.8 << "Liberation Sans Narrow" << 18;
    }
    void classicFonts() {
        QFETCH(QString, face);
        QFETCH(double, points);
        QFETCH(QString, family);
        QFETCH(int, pixels);
        const QFont font = ClassicFont({.face = face, .points = points, .bold = true});
        QCOMPARE(font.pixelSize(), pixels);
        QVERIFY(font.bold());
        QCOMPARE(QFontInfo(font).family(), family); // installed, not a fallback
    }
};

QTEST_MAIN(LabelTest)
#include "label_test.moc"
