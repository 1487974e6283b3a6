/*
 * Checks the chart that PaintGraph draws by recording the drawing operations of the window's
 * surface and comparing them with lists worked out by hand. It also checks the phase-label places,
 * the slider ranges, the captions and the pixel colours of grabbed images. StartUpChart builds the
 * expected operation list for the straight fixture before any lap, and X maps metres to chart
 * twips. RecordedStart turns recording on early enough to catch the drawing done while the window
 * loads. Operation vectors are compared element by element, so their order matters as much as
 * their values.
 */
#include "mainwindowfixture.h"

#include "label.h"
#include "paintgraph.h"
#include "slider.h"
#include "surface.h"

#include <QTest>

#include <algorithm>
#include <cmath>

using fixture::StartedWindow;
using korlan::MainControls;
using korlan::toolkit::SurfaceOperation;
using Kind = SurfaceOperation::Kind;
using Operations = std::vector<SurfaceOperation>;

namespace {

// Fill colour of every expected operation and of the boxes; a box edge on screen shows this grey.
const QRgb Light = qRgb(224, 224, 224);
const QRgb Black = qRgb(0, 0, 0);
const QRgb Red = qRgb(255, 0, 0);
const QRgb Teal = qRgb(0, 150, 150);

// Metres to horizontal twips at 1.8 twips a metre past the 500-twip left edge, e.g. 1000 m gives
// 2300. This holds only for laps short enough to keep that scale (see distanceScale).
float X(double metres) {
    return static_cast<float>(500.0 + 1.8 * metres);
}

// The chart of the straight fixture (33 m stretches, last point at 3289.5 m, every height
// 12.3 m) before any lap: what every step must draw, worked out by hand.
Operations StartUpChart(int boxWidth) {
    // Built in the order the surface records, because the comparison is element by element.
    Operations ops;
    const auto line = [&ops](float x1, float y1, float x2, float y2, QRgb pen) {
        ops.push_back({Kind::Line, x1, y1, x2, y2, pen, Light, 2});
    };
    // Point i lies 33 m past point i-1, starting at 0 m for point 1, except point 100, which is
    // the lap end at 3289.5 m; e.g. point 99 is at 3234 m.
    const auto along = [](int i) { return i < 100 ? 33.0 * (i - 1) : 3289.5; };
    ops.push_back({.kind = Kind::Clear});
    // With every slider at 0, both boxes collapse to zero width at x 500. boxWidth is 1 only for
    // the very first drawing and 2 afterwards.
    ops.push_back({Kind::Rectangle, 500, 1000, 500, 3000, Light, Light, boxWidth});
    ops.push_back({Kind::Rectangle, 500, 1000, 500, 3000, Light, Light, boxWidth});
    for (int i = 2; i <= 100; ++i) { // height: 2350 - 50 * 12.3
        line(i == 2 ? 500.0F : X(along(i - 1)), 1735, X(along(i)), 1735, Black);
    }
    // The gradient's zero line at y 2100, running to the lap end.
    line(500, 2100, X(3289.5), 2100, Black);
    for (int i = 2; i <= 100; ++i) { // level: the gradient curve runs on the zero line
        // Only the first segment starts off the zero line, at y 1985 on the left edge.
        line(i == 2 ? 500.0F : X(along(i - 1)), i == 2 ? 1985.0F : 2100.0F, X(along(i)), 2100, Red);
    }
    // Axis ticks run leftward from 500 to 400; hillyCircuitStaysInThePlot picks them out by that
    // x2.
    for (const float y : {1850.0F, 1350.0F, 850.0F}) {
        line(500, y, 400, y, Black);
    }
    for (const float y : {1810.0F, 1510.0F, 1210.0F}) {
        line(500, y, 400, y, Teal);
    }
    // With the speed mapping checked in chartAfterALap, 100 + (67 - 0) * 30 gives 2110 for a speed
    // of 0.
    for (int i = 2; i <= 100; ++i) { // nothing simulated: every speed is 0
        line(i == 2 ? 500.0F : X(along(i - 1)), 2110, X(along(i)), 2110, Teal);
    }
    // The left edge line, then the three slider markers, all at x 500 because every distance is 0.
    line(500, 1000, 500, 3000, Black);
    for (const QRgb marker : {qRgb(0, 128, 0), qRgb(192, 0, 192), qRgb(0, 0, 192)}) {
        line(500, 1000, 500, 3000, marker);
    }
    return ops;
}

// Left edge and width of a phase label, in twips.
struct LabelPlace {
    float left;
    float width;
};

// Always in the order on1, off1, on2, off2, which the expected vectors follow.
std::vector<LabelPlace> PhaseLabels(const MainControls& c) {
    std::vector<LabelPlace> places;
    for (const auto* label : {c.lblOn1, c.lbloff1, c.lblOn2, c.lbloff2}) {
        places.push_back({label->place().left, label->place().width});
    }
    return places;
}

// Exact float equality: expected values must be built with the same float arithmetic, e.g. 1.8F *
// 3290.
bool operator==(const LabelPlace& a, const LabelPlace& b) {
    return a.left == b.left && a.width == b.width;
}

// Records the start-up drawing, which happens inside the load event.
struct RecordedStart {
    // The start-up chart is drawn during the load event, so recording is switched on from the
    // callback handed to DismissIntroWhenShown rather than after show() returns.
    explicit RecordedStart(const QString& circuit) {
        frmMain = std::make_unique<korlan::FrmMain>(*state, circuit.toStdString());
        fixture::DismissIntroWhenShown([this] { frmMain->surface().setRecording(true); });
        frmMain->show();
    }
    // Declared before frmMain, so state exists before the constructor body hands it to FrmMain and
    // outlives the window on destruction.
    std::unique_ptr<korlan::ModGlobal> state = std::make_unique<korlan::ModGlobal>();
    std::unique_ptr<korlan::FrmMain> frmMain;
};

} // namespace

class PaintGraphTest : public QObject {
    Q_OBJECT

private:
    // Holds the circuit files that the tests write.
    QTemporaryDir folder_;

private slots:
    void startUpChart() {
        const RecordedStart start(
            fixture::WriteCircuit(folder_, fixture::Straight(3289.5, 123), "straight.cir"));
        const MainControls& c = start.frmMain->controls();
        // The first drawing has boxes one twip wide.
        QVERIFY(start.frmMain->surface().recorded() == StartUpChart(1));

        QVERIFY((PhaseLabels(c) ==
                 std::vector<LabelPlace>{{500, 0}, {500, 0}, {500, 0}, {500, 58980.6F}}));
        for (const auto* slider : {c.hscrDeactivation1, c.hscrActivation2, c.hscrDeactivation2}) {
            // A maximum of 3290 comes from the 3289.5 m lap; the large change is a tenth and the
            // small change a hundredth, both truncated: 329 and 32.
            QCOMPARE(slider->max(), 3290);
            QCOMPARE(slider->largeChange(), 329);
            QCOMPARE(slider->smallChange(), 32);
            QCOMPARE(slider->value(), 0);
        }
        QCOMPARE(c.lblASpeed->caption(), QStringLiteral(" 0 km/h"));
        QCOMPARE(c.Label18fuel->caption(), QStringLiteral(" 0 ml/km"));
        QCOMPARE(c.Label18time->caption(), QStringLiteral(" 0 Sec"));
        QCOMPARE(c.Label18->caption(), QStringLiteral(" 0"));
        for (const auto* label : {c.lblDeactivation1km, c.lblActivation2km, c.lblDeactivation2km}) {
            // Before any lap, the kilometre labels keep this caption.
            QCOMPARE(label->caption(), QStringLiteral("Label6"));
        }
        QVERIFY(!start.state->MotorTime.isEmpty());
        QCOMPARE(start.frmMain->surface().penWidth(), 2);
        QCOMPARE(start.frmMain->surface().fillColour(), QColor(224, 224, 224));
    }

    void distanceScale_data() {
        QTest::addColumn<double>("lapLength");
        QTest::addColumn<double>("twipsPerMetre");
        QTest::newRow("default circuit") << 3288.12 << 1.8;
        // The longest lap that keeps 1.8 twips a metre: (6615 - 500) / 1.8 ≈ 3397.2 m. Longer laps
        // share 6115 twips, e.g. 5200 m gives about 1.176.
        QTest::newRow("just fits") << (6615.0 - 500.0) / 1.8 << 1.8;
        QTest::newRow("a little longer") << 3400.0 << 6115.0 / 3400.0;
        QTest::newRow("5.2 km") << 5200.0 << 6115.0 / 5200.0;
        QTest::newRow("longest lap") << 32767.0 << 6115.0 / 32767.0;
    }
    void distanceScale() {
        QFETCH(double, lapLength);
        QFETCH(double, twipsPerMetre);
        QCOMPARE(korlan::ChartTwipsPerMetreFor(lapLength), twipsPerMetre);
    }

    // A lap too long for 1.8 twips a metre is drawn across the same width: the curves, the
    // markers and the phase labels end at the sliders' right edge, clear of the legends.
    void longLapFitsTheWidth() {
        const StartedWindow w(
            fixture::WriteCircuit(folder_, fixture::EvenlySpaced(5200.0), "long.cir"));
        const MainControls& c = w.c();
        QCOMPARE(c.hscrDeactivation2->max(), 5200);
        fixture::UserMoves(c.hscrDeactivation2, 5200);
        fixture::UserMoves(c.hscrActivation2, 2600);
        korlan::toolkit::Surface& surface = w.frmMain->surface();
        // Cleared first so that only this PaintGraph call is inspected.
        surface.clearRecorded();
        surface.setRecording(true);
        korlan::PaintGraph(*w.state, surface, c);
        surface.setRecording(false);
        float right = 0.0F;
        for (const SurfaceOperation& op : surface.recorded()) {
            right = std::max({right, op.x1, op.x2});
        }
        // The lap ends at 500 + 6115 = 6615 twips however long it is.
        QVERIFY(std::abs(right - 6615.0F) < 0.01F);
        const double scale = 6115.0 / 5200.0;
        // lblOn2 starts at 2600 m: 500 + 1.176 * 2600 ≈ 3557.5 twips, and spans 2600 m up to D2.
        QVERIFY(std::abs(c.lblOn2->place().left - static_cast<float>(500 + scale * 2600)) < 0.01F);
        QVERIFY(std::abs(c.lblOn2->place().width - static_cast<float>(scale * 2600)) < 0.01F);
        // D2 sits at the lap end, so nothing is left for the off2 phase.
        QCOMPARE(c.lbloff2->place().width, 0.0F);

        // Nothing drawn between the chart's end and the legends.
        const QImage shot = w.frmMain->window()->innerArea()->grab().toImage();
        const QColor face(192, 192, 192);
        // Pixel columns 444 to 455 at 15 twips a pixel, between the chart's end at 441 px and the
        // legends; all must be the face grey.
        for (int x = 6660 / 15; x < 6840 / 15; ++x) {
            for (int y = 1000 / 15; y <= 3000 / 15; ++y) {
                QCOMPARE(shot.pixelColor(x, y), face);
            }
        }
    }

    // A hilly circuit far above the default one's heights, with 9 % grades: every point of the
    // height, gradient and speed curves lies in the plot, the lap reaching its right edge.
    void hillyCircuitStaysInThePlot() {
        fixture::Points points;
        constexpr double Radius = 320.0;
        // A circle of radius 320 m through 100 points, with heights of 4000 ± 200 m rising and
        // falling twice per lap.
        for (int i = 0; i < 100; ++i) {
            const double angle = 2 * M_PI * i / 100.0;
            points.push_back({Radius * (1 + std::cos(angle)), Radius * (1 + std::sin(angle)),
                              4000 + 200 * std::sin(2 * angle)});
        }
        const StartedWindow w(fixture::WriteCircuit(folder_, points, "hilly.cir"));
        const MainControls& c = w.c();
        fixture::UserMoves(c.hscrDeactivation2, c.hscrDeactivation2->max() * 3 / 4);
        fixture::UserMoves(c.hscrActivation2, c.hscrDeactivation2->max() / 2);
        fixture::UserMoves(c.hscrDeactivation1, c.hscrDeactivation2->max() / 4);
        korlan::toolkit::Surface& surface = w.frmMain->surface();
        surface.clearRecorded();
        surface.setRecording(true);
        korlan::PaintGraph(*w.state, surface, c);
        surface.setRecording(false);

        float right = 0.0F;
        int curvePoints = 0;
        for (const SurfaceOperation& op : surface.recorded()) {
            // Ticks are the only lines drawn out to x 400, left of the plot, so they are skipped.
            const bool tick = op.kind == SurfaceOperation::Kind::Line && op.x2 == 400.0F;
            if (op.kind != SurfaceOperation::Kind::Line || tick) {
                continue;
            }
            for (const auto& [x, y] : {std::pair{op.x1, op.y1}, std::pair{op.x2, op.y2}}) {
                QVERIFY2(x >= 500.0F && x <= 6615.01F && y >= 1000.0F && y <= 3000.0F,
                         qPrintable(QStringLiteral("(%1, %2)").arg(x).arg(y)));
            }
            right = std::max(right, op.x2);
            ++curvePoints;
        }
        // At least 99 segments each for the height, gradient and speed curves.
        QVERIFY(curvePoints >= 3 * 99);
        QVERIFY(std::abs(right - 6615.0F) < 0.01F);

        // When KORLAN_SCREENSHOTS names a folder, the window is saved at 100 % and 200 % zoom.
        const QString shots = qEnvironmentVariable("KORLAN_SCREENSHOTS");
        if (!shots.isEmpty()) {
            for (const int percent : {100, 200}) {
                w.frmMain->setZoomPercent(percent);
                QVERIFY(QTest::qWaitForWindowExposed(w.frmMain->window()));
                w.frmMain->window()->grab().save(shots +
                                                 QStringLiteral("/hilly-%1.png").arg(percent));
            }
        }
    }

    // Same state, same picture; only the very first drawing has boxes one pixel wide.
    void drawingAgainGivesTheSamePicture() {
        const RecordedStart start(
            fixture::WriteCircuit(folder_, fixture::Straight(3289.5, 123), "straight.cir"));
        korlan::toolkit::Surface& surface = start.frmMain->surface();
        surface.clearRecorded();
        korlan::PaintGraph(*start.state, surface, start.frmMain->controls());
        // Drawing again gives the same list, except that the boxes are now 2 wide.
        QVERIFY(surface.recorded() == StartUpChart(2));
        // The last label's width follows the slider maximum: 1.8 * 3290 twips.
        QVERIFY((PhaseLabels(start.frmMain->controls()).back() == LabelPlace{500, 1.8F * 3290}));
    }

    void sliderRangeFromTheLapLength_data() {
        QTest::addColumn<double>("lap");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("large");
        QTest::addColumn<int>("small");
        // 3290 / 10 = 329 and 3290 / 100 = 32.9, truncated to 32; 3288 gives 328 and 32.
        QTest::newRow("3289.5 m: halves go to even") << 3289.5 << 3290 << 329 << 32;
        QTest::newRow("3288.5 m") << 3288.5 << 3288 << 328 << 32;
        QTest::newRow("3289.4 m") << 3289.4 << 3289 << 328 << 32;
    }
    void sliderRangeFromTheLapLength() {
        QFETCH(double, lap);
        QFETCH(int, maximum);
        QFETCH(int, large);
        QFETCH(int, small);
        const StartedWindow w(fixture::WriteCircuit(folder_, fixture::Straight(lap)));
        for (const auto* slider :
             {w.c().hscrDeactivation1, w.c().hscrActivation2, w.c().hscrDeactivation2}) {
            QCOMPARE(slider->max(), maximum);
            QCOMPARE(slider->largeChange(), large);
            QCOMPARE(slider->smallChange(), small);
        }
    }

    // The level lap of 3289 m driven from a standing start with the engine on up to 1000 m and
    // from 1500 m to 2500 m.
    void chartAfterALap() {
        const StartedWindow w(fixture::WriteCircuit(folder_, fixture::EvenlySpaced(3289)));
        const MainControls& c = w.c();
        fixture::UserMoves(c.hscrDeactivation2, 2500);
        fixture::UserMoves(c.hscrActivation2, 1500);
        korlan::toolkit::Surface& surface = w.frmMain->surface();
        surface.setRecording(true);
        // Recording starts just before this move, so only the drawings it causes are kept.
        fixture::UserMoves(c.hscrDeactivation1, 1000);

        const Operations& all = surface.recorded();
        // 311 operations per drawing: 1 clear + 2 boxes + 99 height + 1 zero line + 99 gradient +
        // 6 ticks + 99 speed + 1 edge + 3 markers.
        QCOMPARE(all.size(), std::size_t{2 * 311}); // drawn at the end of the lap and once more
        const Operations chart(all.begin() + 311, all.end());
        QVERIFY(Operations(all.begin(), all.begin() + 311) == chart);

        // Box 1 spans 500 to X(1000) = 2300; box 2 spans X(1500) = 3200 to X(2500) = 5000.
        QVERIFY((chart[1] ==
                 SurfaceOperation{Kind::Rectangle, 500, 1000, X(1000), 3000, Light, Light, 2}));
        QVERIFY((chart[2] ==
                 SurfaceOperation{Kind::Rectangle, X(1500), 1000, X(2500), 3000, Light, Light, 2}));
        const Operations markers(chart.end() - 3, chart.end());
        QVERIFY(
            (markers == Operations{
                            {Kind::Line, X(1000), 1000, X(1000), 3000, qRgb(0, 128, 0), Light, 2},
                            {Kind::Line, X(1500), 1000, X(1500), 3000, qRgb(192, 0, 192), Light, 2},
                            {Kind::Line, X(2500), 1000, X(2500), 3000, qRgb(0, 0, 192), Light, 2},
                        }));
        // The widths come from the phase lengths at 1.8 twips a metre: 1000 m → 1800, 500 m → 900,
        // 1000 m → 1800, and 3289 - 2500 = 789 m for the last phase.
        QVERIFY(
            (PhaseLabels(c) == std::vector<LabelPlace>{{500, 1800},
                                                       {X(1000), 900},
                                                       {X(1500), 1800},
                                                       {X(2500), static_cast<float>(1.8 * 789)}}));

        // The speed curve: 99 teal lines ending at each point's speed.
        const auto speedCurve = chart.begin() + 1 + 2 + 99 + 1 + 99 + 6;
        const auto speedY = [&w](int point) {
            // 30 twips per unit of speed, measured down from y 100 at speed 67; a speed of 0 gives
            // 2110.
            return static_cast<float>(100 + (67 - w.state->PointSpeed(point)) * 30);
        };
        // Segment i-2 ends at point i's speed, and the first segment starts at point 1's.
        QCOMPARE(speedCurve->y1, speedY(1));
        for (int i = 2; i <= 100; ++i) {
            const SurfaceOperation& line = *(speedCurve + (i - 2));
            QCOMPARE(line.pen, Teal);
            QCOMPARE(line.y2, speedY(i));
        }
        QVERIFY(std::abs(w.state->PointSpeed(100) - 11.378) < 0.001);
        // A flying lap gives 9.16 here instead, as the optimise dialog test shows.
        QCOMPARE(w.state->StepSpeed(1), 0.4583333333333333); // the First Lap box is ticked

        QCOMPARE(c.lblASpeed->caption(), QStringLiteral(" 49.5 km/h"));
        QCOMPARE(c.Label18fuel->caption(), QStringLiteral(" 2.072 ml/km"));
        QCOMPARE(c.Label18time->caption(), QStringLiteral(" 218 Sec"));
        QCOMPARE(c.Label18->caption(), QStringLiteral(" 482"));
    }

    // Everything at the maximum: the first box spans the lap, the other phases are empty.
    void allDistancesAtTheMaximum() {
        const StartedWindow w(fixture::WriteCircuit(folder_, fixture::EvenlySpaced(3289)));
        const MainControls& c = w.c();
        korlan::toolkit::Surface& surface = w.frmMain->surface();
        fixture::UserMoves(c.hscrDeactivation1, 3289);
        surface.setRecording(true);
        korlan::PaintGraph(*w.state, surface, c);
        const Operations& chart = surface.recorded();
        // D1 at the lap end: box 1 covers 500 to X(3289) ≈ 6420.2, and box 2 has zero width there.
        QVERIFY((chart[1] ==
                 SurfaceOperation{Kind::Rectangle, 500, 1000, X(3289), 3000, Light, Light, 2}));
        QVERIFY((chart[2] ==
                 SurfaceOperation{Kind::Rectangle, X(3289), 1000, X(3289), 3000, Light, Light, 2}));
        // The first phase takes the whole 1.8 * 3289 twips, and every later label has zero width
        // at X(3289).
        QVERIFY((PhaseLabels(c) == std::vector<LabelPlace>{{500, static_cast<float>(1.8 * 3289)},
                                                           {X(3289), 0},
                                                           {X(3289), 0},
                                                           {X(3289), 0}}));
    }

    // On screen: the boxes are outlines, the curves lie on top, the labels show the drawing.
    void pictureOnScreen() {
        const StartedWindow w(fixture::WriteCircuit(folder_, fixture::EvenlySpaced(3289)));
        fixture::UserMoves(w.c().hscrDeactivation2, 2500);
        fixture::UserMoves(w.c().hscrActivation2, 1500);
        fixture::UserMoves(w.c().hscrDeactivation1, 1000);
        QVERIFY(QTest::qWaitForWindowExposed(w.frmMain->window()));
        const QImage shot = w.frmMain->window()->innerArea()->grab().toImage();
        // 15 twips a pixel.
        const auto px = [](double twips) { return static_cast<int>(twips / 15); };
        QCOMPARE(shot.pixelColor(px(X(2500)), px(2800)), QColor(0, 0, 192));     // marker line
        // Face grey inside the box and Light grey on its edge at y 2999 show that the box is an
        // outline.
        QCOMPARE(shot.pixelColor(px(X(2000)), px(2800)), QColor(192, 192, 192)); // box inside
        QCOMPARE(shot.pixelColor(px(X(2000)), px(2100)), QColor(255, 0, 0));     // level gradient
        QCOMPARE(shot.pixelColor(px(X(2000)), px(2999)), QColor(224, 224, 224)); // box edge
    }
};

QTEST_MAIN(PaintGraphTest)
#include "paintgraph_test.moc"
