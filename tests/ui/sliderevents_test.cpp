/*
 * Drives the main window's three distance sliders through a started window and checks how they
 * keep Deactivation1 ≤ Activation2 ≤ Deactivation2. Moving one slider past a neighbour pushes that
 * neighbour along, and the window's trace lists the change events in the order they finish, with
 * one simulated strategy and two drawings per event. Each case then checks the stored distances,
 * the kilometre captions and where each slider stands.
 */
#include "mainwindowfixture.h"

#include "label.h"
#include "slider.h"

#include <QTest>

using fixture::StartedWindow;
using korlan::MainControls;
using korlan::toolkit::Slider;

namespace {

using Moves = QList<QPair<QString, int>>;
using Distances = QList<int>; // Deactivation1, Activation2, Deactivation2; -1 = still empty
using Captions = QStringList; // under hscrDeactivation1, hscrActivation2, hscrDeactivation2

const QString D1 = QStringLiteral("hscrDeactivation1");
const QString A2 = QStringLiteral("hscrActivation2");
const QString D2 = QStringLiteral("hscrDeactivation2");

// Any name other than D1 or A2 picks Deactivation2.
Slider* SliderNamed(const MainControls& c, const QString& name) {
    return name == D1 ? c.hscrDeactivation1 : name == A2 ? c.hscrActivation2 : c.hscrDeactivation2;
}

// An empty distance reads as -1, the same marker Distances uses for a slider still empty.
int Read(const korlan::Scalar<std::int16_t>& distance) {
    return distance.isEmpty() ? -1 : static_cast<int>(distance);
}

} // namespace

class SliderEventsTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir folder_;
    QString circuit_;

private slots:
    // The circuit file is written once; each case starts its own window on it, so moves in one
    // case do not carry into the next.
    void initTestCase() { circuit_ = fixture::WriteCircuit(folder_, fixture::EvenlySpaced(3289)); }

    void cascade_data() {
        QTest::addColumn<Moves>("before");
        QTest::addColumn<QString>("slider");
        QTest::addColumn<int>("value");
        QTest::addColumn<QStringList>("events"); // in the order they finish
        QTest::addColumn<Distances>("distances");
        QTest::addColumn<Captions>("captions");

        const Moves start;
        // Built D2 first, then A2, then D1, each at or below the ones already placed, so setting
        // it up pushes nothing; allAt2000 moves D1 alone from empty, which pushes the other two to
        // 2000 as well.
        const Moves ordered{{D2, 2500}, {A2, 1500}, {D1, 1000}};
        const Moves allAt2000{{D1, 2000}};
        const QString l6 = QStringLiteral("Label6");

        // From an empty start an empty slider further along is pushed, but an empty one before is
        // left empty and its caption keeps Label6: A2 to 1500 fills D2, not D1.
        QTest::newRow("start: D2 to 1200, nothing pushed")
            << start << D2 << 1200 << QStringList{D2} << Distances{-1, -1, 1200}
            << Captions{l6, l6, " 1.2 km"};
        QTest::newRow("start: A2 to 1500 pushes D2")
            << start << A2 << 1500 << QStringList{D2, A2} << Distances{-1, 1500, 1500}
            << Captions{l6, " 1.5 km", " 1.5 km"};
        // Pushed sliders finish their events before the one moved: D1 to 800 finishes D2, then A2,
        // then D1. Captions show kilometres with a leading space and no leading zero, so 800 reads
        // " .8 km".
        QTest::newRow("start: D1 to 800 pushes both")
            << start << D1 << 800 << QStringList{D2, A2, D1} << Distances{800, 800, 800}
            << Captions{" .8 km", " .8 km", " .8 km"};
        QTest::newRow("D1 up to A2 or below")
            << ordered << D1 << 1200 << QStringList{D1} << Distances{1200, 1500, 2500}
            << Captions{" 1.2 km", " 1.5 km", " 2.5 km"};
        // D1 to 2000 passes A2 at 1500 but not D2 at 2500, so only A2 is pushed and its event
        // finishes first.
        QTest::newRow("D1 between A2 and D2")
            << ordered << D1 << 2000 << QStringList{A2, D1} << Distances{2000, 2000, 2500}
            << Captions{" 2 km", " 2 km", " 2.5 km"};
        QTest::newRow("D1 past D2")
            << ordered << D1 << 3000 << QStringList{D2, A2, D1} << Distances{3000, 3000, 3000}
            << Captions{" 3 km", " 3 km", " 3 km"};
        QTest::newRow("A2 between D1 and D2")
            << ordered << A2 << 2000 << QStringList{A2} << Distances{1000, 2000, 2500}
            << Captions{" 1 km", " 2 km", " 2.5 km"};
        QTest::newRow("A2 below D1")
            << ordered << A2 << 500 << QStringList{D1, A2} << Distances{500, 500, 2500}
            << Captions{" .5 km", " .5 km", " 2.5 km"};
        QTest::newRow("A2 past D2")
            << ordered << A2 << 3000 << QStringList{D2, A2} << Distances{1000, 3000, 3000}
            << Captions{" 1 km", " 3 km", " 3 km"};
        QTest::newRow("D2 down to A2 or above")
            << ordered << D2 << 2000 << QStringList{D2} << Distances{1000, 1500, 2000}
            << Captions{" 1 km", " 1.5 km", " 2 km"};
        QTest::newRow("D2 between D1 and A2")
            << ordered << D2 << 1200 << QStringList{A2, D2} << Distances{1000, 1200, 1200}
            << Captions{" 1 km", " 1.2 km", " 1.2 km"};
        QTest::newRow("D2 below D1")
            << ordered << D2 << 500 << QStringList{D1, A2, D2} << Distances{500, 500, 500}
            << Captions{" .5 km", " .5 km", " .5 km"};
        // Ties count as in order, so meeting a neighbour exactly pushes nothing.
        QTest::newRow("equal to a neighbour pushes nothing")
            << ordered << D1 << 1500 << QStringList{D1} << Distances{1500, 1500, 2500}
            << Captions{" 1.5 km", " 1.5 km", " 2.5 km"};
        // Setting the value a slider already holds raises no event, so nothing is simulated or
        // drawn.
        QTest::newRow("the same value runs nothing")
            << ordered << D1 << 1000 << QStringList{} << Distances{1000, 1500, 2500}
            << Captions{" 1 km", " 1.5 km", " 2.5 km"};
        QTest::newRow("all at 2000, D2 to 0")
            << allAt2000 << D2 << 0 << QStringList{D1, A2, D2} << Distances{0, 0, 0}
            << Captions{" 0 km", " 0 km", " 0 km"};
        QTest::newRow("the whole lap")
            << ordered << D2 << 3289 << QStringList{D2} << Distances{1000, 1500, 3289}
            << Captions{" 1 km", " 1.5 km", " 3.289 km"};
    }
    void cascade() {
        QFETCH(Moves, before);
        QFETCH(QString, slider);
        QFETCH(int, value);
        QFETCH(QStringList, events);
        QFETCH(Distances, distances);
        QFETCH(Captions, captions);

        const StartedWindow w(circuit_);
        const MainControls& c = w.c();
        for (const auto& [name, to] : before) {
            fixture::UserMoves(SliderNamed(c, name), to);
        }
        korlan::FrmMain::Trace& trace = w.frmMain->trace();
        // Cleared after the setup moves so only the move under test shows in the trace.
        trace = {};

        fixture::UserMoves(SliderNamed(c, slider), value);

        QCOMPARE(trace.events, events);
        QCOMPARE(trace.simulatedStrategies.size(), static_cast<std::size_t>(events.size()));
        // Each event simulates once and draws twice, so three finished events mean three
        // strategies and six drawings.
        QCOMPARE(trace.drawings, 2 * static_cast<int>(events.size()));
        // Checks every simulation along the way, not only the end state: even the pushed sliders'
        // events saw ordered distances.
        for (const auto& [d1, a2, d2] : trace.simulatedStrategies) {
            QVERIFY2(d1 <= a2 && a2 <= d2, "a simulation saw the distances out of order");
        }
        const korlan::ModGlobal& s = *w.state;
        QCOMPARE((Distances{Read(s.Deactivation1), Read(s.Activation2), Read(s.Deactivation2)}),
                 distances);
        QCOMPARE((Captions{c.lblDeactivation1km->caption(), c.lblActivation2km->caption(),
                           c.lblDeactivation2km->caption()}),
                 captions);
        // Each slider stands at its distance.
        QCOMPARE(c.hscrDeactivation1->value(), std::max(0, distances[0]));
        QCOMPARE(c.hscrActivation2->value(), std::max(0, distances[1]));
        QCOMPARE(c.hscrDeactivation2->value(), std::max(0, distances[2]));
    }

    // The chart after a cascade shows the final strategy: its last marker is Deactivation2.
    void lastDrawingShowsTheFinalStrategy() {
        const StartedWindow w(circuit_);
        korlan::toolkit::Surface& surface = w.frmMain->surface();
        surface.setRecording(true);
        fixture::UserMoves(w.c().hscrDeactivation1, 800);
        const auto& ops = surface.recorded();
        // D1 to 800 from the start pushes both others, so three events make six drawings; each
        // drawing is recorded as 311 operations, and the one at index 310 is the last of each.
        QCOMPARE(ops.size(), std::size_t{6 * 311});
        // All three distances end at 800, so every drawing's marker lands at x = 500 + 1.8 × 800 =
        // 1940, in the pen qRgb(0, 0, 192).
        const float x = static_cast<float>(500 + 1.8 * 800);
        for (std::size_t drawing = 0; drawing < 6; ++drawing) {
            const auto& marker = ops[drawing * 311 + 310];
            QCOMPARE(marker.x1, x);
            QCOMPARE(marker.pen, qRgb(0, 0, 192));
        }
    }
};

QTEST_MAIN(SliderEventsTest)
#include "sliderevents_test.moc"
