// The chart's scales for circuits of every size: the default frame where a circuit fits it,
// else scales that spread the height curve over the plot and keep every curve inside it.
#include "chartdrawing.h"
#include "chartscales.h"
#include "tracktables.h"

#include <QTest>

#include <cmath>
#include <memory>

using korlan::ChartPlotBottom;
using korlan::ChartPlotTop;
using korlan::ChartRight;
using korlan::ChartScales;
using korlan::ChartScalesFor;
using korlan::CircuitExtent;

// Registers CircuitExtent with Qt's meta-type system, so the data tables below can carry it as a
// column through QTest::addColumn and read it back with QFETCH.
Q_DECLARE_METATYPE(CircuitExtent)

namespace {

// Both bounds are inclusive, so a point drawn exactly on the top or bottom edge of the plot still
// counts as inside. Higher heights get smaller y values here, which is why the spread check below
// subtracts the highest point's y from the lowest point's y.
bool InPlot(double y) {
    return y >= ChartPlotTop && y <= ChartPlotBottom;
}

// A tick at a round height: a whole multiple of 1, 2 or 5 times a power of ten.
bool Round(double value, double step) {
    // The largest power of ten not above the step. For example, step 20 gives log10 ≈ 1.30, floor
    // 1, power 10 and multiple 2. Step 0.5 gives log10 ≈ -0.30, floor -1, power 0.1 and multiple
    // 5.
    const double power = std::pow(10.0, std::floor(std::log10(step)));
    const double multiple = step / power;
    // The 1e-9 tolerance absorbs the rounding error from pow and the division, so a step like 0.5
    // still matches 5 exactly.
    const bool roundStep = std::abs(multiple - 1) < 1e-9 || std::abs(multiple - 2) < 1e-9 ||
                           std::abs(multiple - 5) < 1e-9;
    // The tick must also be a whole number of steps. With step 20, the value 40 gives 2 and
    // passes, while 45 gives 2.25 and fails.
    return roundStep && std::abs(value / step - std::round(value / step)) < 1e-9;
}

} // namespace

// QtTest runs each private slot as a test in declaration order. A slot ending in _data fills the
// rows for the test of the same name, which then runs once per row.
class ChartScalesTest : public QObject {
    Q_OBJECT

private slots:
    // Both rows are expected to keep the default frame: one is the shipped circuit's extent, the
    // other a level lap of nearly the same length.
    void defaultCircuitKeepsTheDefaultFrame_data() {
        QTest::addColumn<CircuitExtent>("circuit");
        // The default circuit's own extent, and a level lap of about the same length.
        QTest::newRow("default circuit") << CircuitExtent{3288.12, 6.3, 21.8, 7.2, -0.04, 0.05};
        QTest::newRow("level 3289 m at 12.3 m") << CircuitExtent{3289.5, 12.3, 12.3, 12.3, 0, 0};
    }
    // A circuit that fits the default frame gets exactly the default-constructed scales on both
    // axes, the horizontal scale of 1.8 twips a metre, and the legend without a tick range.
    // heightY(10) and gradientStartY(10) pin the frame's positions to fixed numbers.
    void defaultCircuitKeepsTheDefaultFrame() {
        QFETCH(CircuitExtent, circuit);
        const ChartScales scales = ChartScalesFor(circuit);
        const ChartScales frame{};
        QCOMPARE(scales.twipsPerMetre, 1.8);
        QCOMPARE(scales.heightZeroY, frame.heightZeroY);
        QCOMPARE(scales.twipsPerHeightMetre, frame.twipsPerHeightMetre);
        QCOMPARE(scales.gradientZeroY, frame.gradientZeroY);
        QCOMPARE(scales.twipsPerGradient, frame.twipsPerGradient);
        QVERIFY(scales.defaultHeightFrame);
        QCOMPARE(scales.heightTicks, (std::vector<double>{10, 20, 30}));
        QCOMPARE(scales.heightY(10), 1850.0);
        QCOMPARE(scales.gradientStartY(10), 2100.0);
        QCOMPARE(korlan::HeightLegend(scales), std::string("height of the road"));
    }

    // The circuit the program ships with is drawn in the default frame, scale for scale.
    void shippedCircuitIsDrawnInTheDefaultFrame() {
        auto state = std::make_unique<korlan::ModGlobal>();
        // LoadCircuit's result is tested as false on success, so a true result here means the file
        // could not be loaded.
        QVERIFY(!korlan::LoadCircuit(KORLAN_SOURCE_DIR "/data/CASTEL99.CIR", *state));
        // ChartScalesOf derives the extent from the loaded state, so this covers the whole path
        // from the file to the scales.
        const ChartScales scales = korlan::ChartScalesOf(*state);
        const ChartScales frame{};
        QCOMPARE(scales.twipsPerMetre, 1.8);
        QCOMPARE(scales.heightZeroY, frame.heightZeroY);
        QCOMPARE(scales.twipsPerHeightMetre, frame.twipsPerHeightMetre);
        QCOMPARE(scales.gradientZeroY, frame.gradientZeroY);
        QCOMPARE(scales.twipsPerGradient, frame.twipsPerGradient);
        QVERIFY(scales.defaultHeightFrame);
        QCOMPARE(scales.heightTicks, frame.heightTicks);
    }

    // heightsFitted is true where the test expects fitted height scales, and false where the
    // default height frame is kept. This covers the short lap, the low 10 km lap and the 40 %
    // wall.
    void otherCircuitsFitThePlot_data() {
        QTest::addColumn<CircuitExtent>("circuit");
        QTest::addColumn<bool>("heightsFitted");
        QTest::newRow("380-420 m, 9 % grades")
            << CircuitExtent{2034, 380, 420, 395, -0.09, 0.09} << true;
        QTest::newRow("35-65 m") << CircuitExtent{3100, 35, 65, 40, -0.02, 0.03} << true;
        QTest::newRow("a 101 m lap") << CircuitExtent{101, 10, 12, 10, -0.02, 0.02} << false;
        QTest::newRow("a 10 km lap") << CircuitExtent{10000, 5, 25, 5, -0.03, 0.03} << false;
        QTest::newRow("a 10 km lap at 132.4 m")
            << CircuitExtent{10000, 80.2, 132.4, 100, -0.05, 0.04} << true;
        QTest::newRow("below the sea") << CircuitExtent{4000, -28, -2.5, -3, -0.01, 0.01} << true;
        QTest::newRow("level at 300 m") << CircuitExtent{2500, 300, 300, 300, 0, 0} << true;
        QTest::newRow("a wall: 40 % grades") << CircuitExtent{3000, 0, 25, 0, -0.4, 0.4} << false;
    }
    void otherCircuitsFitThePlot() {
        QFETCH(CircuitExtent, circuit);
        QFETCH(bool, heightsFitted);
        const ChartScales scales = ChartScalesFor(circuit);

        // The lap runs to the plot's right edge, or at 1.8 twips a metre nearly so.
        const double end = scales.x(circuit.lapLength);
        // Lower bound: the lap's end must reach at least 90 % of the way from x 500 to the right
        // edge. The 1e-9 on the upper bound absorbs rounding.
        QVERIFY2(end <= ChartRight + 1e-9 && end >= 500 + 0.9 * (ChartRight - 500),
                 qPrintable(QString::number(end)));

        // Each extreme of both curves, and both curves' starting points, must land inside the
        // plot, whichever frame was chosen.
        for (const double y :
             {scales.heightY(circuit.lowest), scales.heightY(circuit.highest),
              scales.heightStartY(circuit.firstHeight), scales.gradientY(circuit.steepestDown),
              scales.gradientY(circuit.steepestUp), scales.gradientStartY(circuit.firstHeight)}) {
            QVERIFY2(InPlot(y), qPrintable(QString::number(y)));
        }
        QCOMPARE(!scales.defaultHeightFrame, heightsFitted);
        if (heightsFitted) {
            // The height curve spans most of the plot, between round ticks that enclose it.
            const double spread = scales.heightY(circuit.lowest) - scales.heightY(circuit.highest);
            // A level circuit has zero spread, so the spread check is skipped for it.
            if (circuit.highest > circuit.lowest) {
                QVERIFY2(spread >= 0.3 * (ChartPlotBottom - ChartPlotTop),
                         qPrintable(QString::number(spread)));
            }
            const std::vector<double>& ticks = scales.heightTicks;
            // Between 2 and 9 ticks, with the first at or below the lowest point and the last at
            // or above the highest.
            QVERIFY(ticks.size() >= 2 && ticks.size() <= 9);
            QVERIFY(ticks.front() <= circuit.lowest && ticks.back() >= circuit.highest);
            // The step is taken from the first two ticks. Round then checks that the step is 1, 2
            // or 5 times a power of ten and that every tick is a whole multiple of it.
            const double step = ticks[1] - ticks[0];
            for (const double tick : ticks) {
                QVERIFY2(Round(tick, step), qPrintable(QString::number(tick)));
                QVERIFY(InPlot(scales.heightY(tick)));
            }
        }
    }

    // For fitted heights, the legend appends the tick range. The flat 40.2–41.1 m lap gets ticks
    // 40 to 41.5, so the ticks enclose the curve on round values.
    void legendNamesTheTicks() {
        const ChartScales hills = ChartScalesFor(CircuitExtent{2034, 380, 420, 395, -0.09, 0.09});
        QCOMPARE(korlan::HeightLegend(hills),
                 std::string("height of the road, ticks 380 to 420 m"));
        const ChartScales flat = ChartScalesFor(CircuitExtent{3000, 40.2, 41.1, 40.2, 0, 0});
        QCOMPARE(korlan::HeightLegend(flat), std::string("height of the road, ticks 40 to 41.5 m"));
    }

    // The rows show that RoundStep rounds span/4 up to the next 1, 2 or 5 step: 52.2/4 = 13.05
    // becomes 20, 30/4 = 7.5 becomes 10, and 2/4 = 0.5 and 40/4 = 10 stay as they are.
    void roundSteps_data() {
        QTest::addColumn<double>("span");
        QTest::addColumn<double>("step");
        QTest::newRow("40 m in four") << 40.0 << 10.0;
        QTest::newRow("30 m in four") << 30.0 << 10.0;
        QTest::newRow("52.2 m in four") << 52.2 << 20.0;
        QTest::newRow("2 m in four") << 2.0 << 0.5;
    }
    void roundSteps() {
        QFETCH(double, span);
        QFETCH(double, step);
        QCOMPARE(korlan::RoundStep(span, 4), step);
    }
};

// Runs under a QCoreApplication, since these tests build no widgets.
QTEST_GUILESS_MAIN(ChartScalesTest)
#include "chartscales_test.moc"
