/*
 * Checks the drawing surface behind the chart: an image of a fixed logical size at a device pixel
 * ratio, drawn on in twips at 15 to a logical pixel, with a current point that lines and
 * rectangles move. While recording, each operation is logged with the pen, fill and width in force
 * when it was made. The same drawing can be painted again on any painter, and a change handler
 * asks for repaints.
 */
#include "surface.h"

#include <QPainter>
#include <QTest>

#include <vector>

using korlan::toolkit::Surface;
using korlan::toolkit::SurfaceOperation;
using Kind = SurfaceOperation::Kind;

namespace {

// The colour the image starts in and is cleared to, which the pixel checks compare against.
const QColor Face(192, 192, 192);

// 200 × 100 logical pixels, which is 3000 × 1500 twips; the ratio scales the image, not the
// coordinates.
Surface MakeSurface(qreal ratio = 1.0) {
    return {QSize(200, 100), ratio, Face, Qt::black};
}

} // namespace

class SurfaceTest : public QObject {
    Q_OBJECT

private slots:
    void startsWithTheFormDefaults() {
        const Surface surface = MakeSurface();
        QCOMPARE(surface.penWidth(), 1);
        QCOMPARE(surface.penColour(), QColor(Qt::black));
        QCOMPARE(surface.currentX(), 0.0F);
        QCOMPARE(surface.currentY(), 0.0F);
        QCOMPARE(surface.image().pixelColor(10, 10), Face);
    }

    // The log holds each call with the state it was made in, coordinates as handed over.
    void recordsWhatItReceives() {
        Surface surface = MakeSurface();
        // Drawing done before recording starts is not logged.
        surface.line(1, 1, 2, 2); // not recording yet
        surface.setRecording(true);
        surface.clear();
        // Setters are not logged themselves; they stamp the operations after them. Each lineTo
        // starts from the current point the previous call left, and a pen width set to 0 is
        // recorded as 1.
        surface.setPenColour(QColor(224, 224, 224));
        surface.setFillColour(QColor(224, 224, 224));
        surface.rectangle(500, 1000, 500, 3000);
        surface.setPenWidth(2);
        surface.setPenColour(QColor(255, 0, 0));
        surface.setCurrentX(500);
        surface.setCurrentY(2100.5F);
        surface.lineTo(501.8F, 2099.25F);
        surface.lineTo(600, 2000);
        surface.setPenWidth(0);
        surface.line(400, 850, 500, 850);

        const QRgb light = qRgb(224, 224, 224);
        const QRgb red = qRgb(255, 0, 0);
        const std::vector<SurfaceOperation> expected{
            {.kind = Kind::Clear},
            {Kind::Rectangle, 500, 1000, 500, 3000, light, light, 1},
            {Kind::Line, 500, 2100.5F, 501.8F, 2099.25F, red, light, 2},
            {Kind::Line, 501.8F, 2099.25F, 600, 2000, red, light, 2},
            {Kind::Line, 400, 850, 500, 850, red, light, 1},
        };
        QVERIFY(surface.recorded() == expected);
        // line leaves its end point current, so after line(400, 850, 500, 850) the current point
        // is (500, 850).
        QCOMPARE(surface.currentX(), 500.0F);
        QCOMPARE(surface.currentY(), 850.0F);
        surface.clearRecorded();
        QVERIFY(surface.recorded().empty());
    }

    void rectangleLeavesItsSecondCornerCurrent() {
        Surface surface = MakeSurface();
        surface.rectangle(100, 200, 300, 400);
        QCOMPARE(surface.currentX(), 300.0F);
        QCOMPARE(surface.currentY(), 400.0F);
    }

    void clearDiscardsTheDrawing() {
        Surface surface = MakeSurface();
        surface.setPenWidth(3);
        surface.line(0, 750, 3000, 750);
        // At 15 twips a pixel, y 750 is row 50 and x 3000 is the right edge at 200, so pixel (100,
        // 50) lies on the line.
        QCOMPARE(surface.image().pixelColor(100, 50), QColor(Qt::black));
        surface.clear();
        QCOMPARE(surface.image().pixelColor(100, 50), Face);
        surface.line(0, 750, 3000, 750); // drawing goes on after a clear
        QCOMPARE(surface.image().pixelColor(100, 50), QColor(Qt::black));
    }

    void drawsAtTheDevicePixelRatio() {
        Surface surface = MakeSurface(2.0);
        QCOMPARE(surface.image().size(), QSize(400, 200));
        surface.setPenWidth(1);
        // At ratio 2 logical row 50 is device row 100; the check allows the row above as well, and
        // row 90 must stay the face colour.
        surface.line(0, 750, 3000, 750); // 50 logical pixels down
        const QImage& image = surface.image();
        QVERIFY(image.pixelColor(200, 100) == QColor(Qt::black) ||
                image.pixelColor(200, 99) == QColor(Qt::black));
        QCOMPARE(image.pixelColor(200, 90), Face);
    }

    // The drawing made again on a painter is the window's picture, also after drawing that
    // went on since the picture was last made; a clear starts it afresh.
    void paintsTheDrawingAgain() {
        Surface surface = MakeSurface();
        surface.setPenWidth(2);
        surface.setPenColour(QColor(224, 224, 224));
        surface.rectangle(300, 300, 1200, 1200);
        surface.setPenColour(Qt::red);
        surface.line(0, 750, 1500, 120);
        surface.lineTo(2900, 1400);
        (void)surface.image(); // made once, then more drawing
        surface.setPenColour(QColor(0, 150, 150));
        surface.lineTo(100, 1300);
        surface.lineTo(2000, 40);

        const auto again = [&surface] {
            QImage picture(surface.image().size(), QImage::Format_RGB32);
            // A fresh picture filled with the background and then painted must match image() pixel
            // for pixel, including the lines drawn after the image was last made.
            picture.fill(surface.background());
            QPainter painter(&picture);
            surface.paint(painter);
            return picture;
        };
        QCOMPARE(again(), surface.image());
        surface.clear();
        surface.line(0, 0, 3000, 1500);
        QCOMPARE(again(), surface.image());
    }

    void reportsChangesForRepaint() {
        Surface surface = MakeSurface();
        int requests = 0;
        surface.setChangeHandler([&] { ++requests; });
        surface.line(0, 0, 10, 10);
        surface.line(0, 0, 20, 20);
        QCOMPARE(requests, 1); // one repaint shows both
        (void)surface.image();
        // Reading the image ends the pending change, so the next drawing, this clear, asks for a
        // repaint again.
        surface.clear();
        QCOMPARE(requests, 2);
    }
};

QTEST_MAIN(SurfaceTest)
#include "surface_test.moc"
