/*
 * Checks the animation form: its window and controls as defined, the twip positions of track
 * points, the drawing made at load and by each timer tick, the speed caption, keys and the close
 * box, reloading, fitting another circuit into the window, and opening the form modally from the
 * strategy window. RecordedSimulation makes the surface record every operation, so the tests can
 * compare the exact list of lines with one built from PlanPosition, RaisedPosition and
 * TracedPosition. Timer1->fire() advances the animation by one step without waiting for real time.
 * Each test owns a ModGlobal, and the form both reads it and writes its AnimPoint.
 */
#include "mainwindowfixture.h"

#include "button.h"
#include "classiclook.h"
#include "frmsimulation.h"
#include "imagebox.h"
#include "label.h"
#include "modglobal.h"
#include "surface.h"
#include "timer.h"
#include "trackpositions.h"

#include <QApplication>
#include <QFontInfo>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <vector>

using korlan::FrmSimulation;
using korlan::ModGlobal;
using korlan::PlanPosition;
using korlan::PointCount;
using korlan::RaisedPosition;
using korlan::TracedPosition;
using korlan::TwipPoint;
using korlan::toolkit::SurfaceOperation;
using Operations = std::vector<SurfaceOperation>;

// Registers TwipPoint with the meta-type system, so that it can be used as a QTest data column and
// read with QFETCH.
Q_DECLARE_METATYPE(TwipPoint)

namespace {

const QRgb Black = qRgb(0, 0, 0);
const QRgb Red = qRgb(255, 0, 0);

// Records everything drawn from the load event on.
class RecordedSimulation : public FrmSimulation {
public:
    using FrmSimulation::FrmSimulation;

protected:
    // Recording is switched on after the base class has created the controls but before the load
    // event draws, so the drawing made at load is captured.
    void createControls(korlan::toolkit::FormWindow& window) override {
        FrmSimulation::createControls(window);
        window.surface().setRecording(true);
    }
};

// A winding lap whose heights run from 6.6 m to 11.4 m, point 1 below 8.2 m.
void FillCircuit(ModGlobal& state) {
    // x rises by 7.3 m per point, y follows a sine wave, and the height cycles through nine steps
    // of 0.6 m from 6.0 m. Point 1 is at 6.6 m.
    for (int i = 1; i <= PointCount; ++i) {
        state.Circuit(i, 1) = 30.0 + 7.3 * i;
        state.Circuit(i, 2) = 400.0 + 50.0 * std::sin(i / 10.0);
        state.Circuit(i, 3) = 6.0 + (i % 9) * 0.6;
    }
}

// Builds the operation that a line drawn with this pen would record. The second colour is always
// black; the pen defaults to black, width 1.
SurfaceOperation Line(TwipPoint from, TwipPoint to, QRgb pen = Black, int width = 1) {
    return {SurfaceOperation::Kind::Line, from.x, from.y, to.x, to.y, pen, Black, width};
}

// Plan outline, raised outline, then the posts of points 2..100.
Operations LoadDrawing(const ModGlobal& state) {
    // Three passes of 99 lines each over points 2 to 100, giving the 297 operations that the load
    // tests expect.
    Operations lines;
    for (int i = 2; i <= PointCount; ++i) {
        lines.push_back(Line(PlanPosition(state, i - 1), PlanPosition(state, i)));
    }
    for (int i = 2; i <= PointCount; ++i) {
        lines.push_back(Line(RaisedPosition(state, i - 1), RaisedPosition(state, i)));
    }
    for (int i = 2; i <= PointCount; ++i) {
        lines.push_back(Line(PlanPosition(state, i), RaisedPosition(state, i)));
    }
    return lines;
}

// Counts only pixels that are exactly pure red, so anti-aliased edges of the trace are not
// counted.
int RedPixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            count += image.pixel(x, y) == Red ? 1 : 0;
        }
    }
    return count;
}

} // namespace

class FrmSimulationTest : public QObject {
    Q_OBJECT

private slots:
    void windowSettings() {
        ModGlobal state;
        FrmSimulation simulation(state);
        simulation.load();
        const QWidget* window = simulation.window();
        QCOMPARE(window->windowTitle(), QStringLiteral("Simulation"));
        QCOMPARE(window->geometry(), QRect(268, 62, 552, 514)); // (4020, 936), 8280 x 7704
        // Equal minimum and maximum sizes mean the window cannot be resized.
        QCOMPARE(window->minimumSize(), window->maximumSize());
        QVERIFY(!window->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!window->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(window->windowFlags().testFlag(Qt::WindowCloseButtonHint));
        const auto* timer = simulation.controls().Timer1;
        // The timer is already enabled with a 200 ms interval once the form is loaded, so the
        // animation starts without any further call.
        QCOMPARE(timer->interval(), 200);
        QVERIFY(timer->isEnabled());
        simulation.unload();
    }

    void controlsAsDefined_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("place");
        // Twips / 15, rounded.
        QTest::newRow("cmdBack") << "cmdBack" << QRect(472, 8, 73, 25);
        // At its own size the aerial view covers 4944 x 2160 twips.
        QTest::newRow("Image2") << "Image2" << QRect(248, 360, 330, 144);
        // lblSpeed1 and lblSpeed2 share their top-left corner at (8, 368); the stacking test below
        // puts lblSpeed1 in front.
        QTest::newRow("Label1") << "Label1" << QRect(8, 8, 353, 41);
        QTest::newRow("Image1") << "Image1" << QRect(104, 160, 117, 84);
        QTest::newRow("lblSpeed1") << "lblSpeed1" << QRect(8, 368, 73, 17);
        QTest::newRow("lblSpeed2") << "lblSpeed2" << QRect(8, 368, 233, 65);
    }
    void controlsAsDefined() {
        QFETCH(QString, name);
        QFETCH(QRect, place);
        ModGlobal state;
        FrmSimulation simulation(state);
        simulation.load();
        const auto* control = simulation.window()->findChild<QWidget*>(name);
        QVERIFY(control != nullptr);
        QCOMPARE(control->geometry(), place);
        simulation.unload();
    }

    void captionsPicturesAndStacking() {
        ModGlobal state;
        FrmSimulation simulation(state);
        simulation.load();
        const FrmSimulation::Controls& c = simulation.controls();
        QCOMPARE(c.cmdBack->text(), QStringLiteral("&Back"));
        // Back is the default button, so Enter presses it. With no cancel button, Esc has nothing
        // to press.
        QCOMPARE(simulation.window()->defaultButton(), c.cmdBack);
        QCOMPARE(simulation.window()->cancelButton(), nullptr);

        const QString note = c.Label1->caption();
        QVERIFY(note.startsWith(QString::fromUtf8(
            u8"Cette simulation du circuit du Castellet, est faite avec des dénivelés accentués "
            u8"par un facteur 10.  La vue aérienne révèle les vrais dénivelés.   ")));
        // The note's first run of spaces is exactly three long: the character after it is not a
        // space.
        QVERIFY(note.at(note.indexOf(QStringLiteral("   ")) + 3) != QLatin1Char(' '));
        QVERIFY(!c.Label1->isTransparent());
        QCOMPARE(c.Label1->font(), korlan::toolkit::DefaultFont());

        QCOMPARE(c.lblSpeed1->caption(), QStringLiteral("Speed:"));
        QVERIFY(c.lblSpeed1->isTransparent());
        QCOMPARE(c.lblSpeed2->caption(), QStringLiteral("00 km/h"));
        QVERIFY(!c.lblSpeed2->isTransparent());
        QCOMPARE(c.lblSpeed2->alignment(), korlan::toolkit::Alignment::Centre);
        QCOMPARE(QFontInfo(c.lblSpeed2->font()).family(), QStringLiteral("DejaVu Sans"));
        // 36 pt at 96 dpi is 36 × 96 / 72 = 48 pixels.
        QCOMPARE(c.lblSpeed2->font().pixelSize(), 48); // 36 pt
        QVERIFY(c.lblSpeed2->font().italic());
        QVERIFY(!c.lblSpeed2->font().bold());

        // The aerial view is shown at its own size, not stretched to fill its box, while Image1 is
        // stretched.
        QVERIFY(!c.Image2->stretches());
        QCOMPARE(c.Image2->picture().size(), QSize(412, 180));
        QVERIFY(c.Image1->stretches());
        QCOMPARE(c.Image1->picture().size(), QSize(325, 260));

        // Later in the child list lies in front.
        const QObjectList& children = simulation.window()->children();
        QVERIFY(children.indexOf(c.lblSpeed1) > children.indexOf(c.lblSpeed2));
        QVERIFY(children.indexOf(c.cmdBack) > children.indexOf(c.Image2));
        simulation.unload();
    }

    void positions_data() {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::addColumn<double>("height");
        QTest::addColumn<TwipPoint>("plan");
        QTest::addColumn<TwipPoint>("raised");
        // The rows imply plan x = 7x and plan y = 5000 - 7y, with the raised point lifted by 100
        // twips per metre above 8.2 m: for example, 127.35 × 7 = 891.45 and 5000 - 891.45 =
        // 4108.55.
        QTest::newRow("at 8.2 m the raised point is the plan point")
            << 88.38 << 127.35 << 8.2 << TwipPoint{618.66F, 4108.55F}
            << TwipPoint{618.66F, 4108.55F};
        QTest::newRow("two metres up")
            << 100.0 << 200.0 << 10.2 << TwipPoint{700.0F, 3600.0F} << TwipPoint{700.0F, 3400.0F};
        QTest::newRow("one metre down")
            << 100.0 << 200.0 << 7.2 << TwipPoint{700.0F, 3600.0F} << TwipPoint{700.0F, 3700.0F};
        // A negative y lands below the 5000 baseline: 5000 + 700 = 5700. Then 0.5 m above 8.2 m
        // lifts it by 50, to 5650.
        QTest::newRow("below the baseline")
            << 0.0 << -100.0 << 8.7 << TwipPoint{0.0F, 5700.0F} << TwipPoint{0.0F, 5650.0F};
    }
    void positions() {
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(double, height);
        QFETCH(TwipPoint, plan);
        QFETCH(TwipPoint, raised);
        ModGlobal state;
        state.Circuit(7, 1) = x;
        state.Circuit(7, 2) = y;
        state.Circuit(7, 3) = height;
        QCOMPARE(PlanPosition(state, 7).x, plan.x);
        QCOMPARE(PlanPosition(state, 7).y, plan.y);
        QCOMPARE(RaisedPosition(state, 7).x, raised.x);
        QCOMPARE(RaisedPosition(state, 7).y, raised.y);
        // For the default circuit, the traced point of the animation is the raised point.
        QVERIFY(TracedPosition(state, 7) == RaisedPosition(state, 7));
    }

    void loadDrawsBothOutlinesAndThePosts() {
        ModGlobal state;
        FillCircuit(state);
        // Set to a non-zero value, so that the load event can be seen resetting it to 0.
        state.AnimPoint = 57;
        RecordedSimulation simulation(state);
        simulation.load();
        const korlan::toolkit::Surface& surface = simulation.surface();
        const Operations& drawn = surface.recorded();
        QCOMPARE(drawn.size(), std::size_t{297});
        QVERIFY(drawn == LoadDrawing(state));
        // Spot checks that do not lean on the position functions.
        QCOMPARE(drawn.front().x1, static_cast<float>(37.3 * 7));
        // The last operation is point 100's post: x = 30 + 730 = 760 m. Its height is 6.0 + (100
        // mod 9) × 0.6 = 6.6 m, so it is raised by (6.6 - 8.2) × 100 twips.
        QCOMPARE(drawn.back().x2, static_cast<float>(760.0 * 7));
        QCOMPARE(drawn.back().y2, static_cast<float>((5000 - (400 + 50 * std::sin(10.0)) * 7) -
                                                     (6.0 + 0.6 - 8.2) * 100));
        // After loading, the current position is back at point 1's plan position, so the first
        // tick's line starts there.
        QCOMPARE(surface.currentX(), PlanPosition(state, 1).x);
        QCOMPARE(surface.currentY(), PlanPosition(state, 1).y);
        QCOMPARE(surface.penColour(), QColor(Black));
        QCOMPARE(surface.penWidth(), 1);
        QCOMPARE(static_cast<int>(state.AnimPoint), 0);
        simulation.unload();
    }

    // Tick 1 puts a post on point 1, ticks 2..100 trace the raised outline, tick 101 only stops.
    void ticksTraceTheRaisedOutline() {
        ModGlobal state;
        FillCircuit(state);
        for (int i = 1; i <= PointCount; ++i) {
            // Point i moves at i m/s, so point 100 shows 100 × 3.6 = 360 km/h.
            state.PointSpeed(i) = i; // i x 3.6 km/h
        }
        RecordedSimulation simulation(state);
        simulation.load();
        korlan::toolkit::Surface& surface = simulation.surface();
        // Discards the load drawing, so only the lines drawn by ticks remain to compare.
        surface.clearRecorded();
        const FrmSimulation::Controls& c = simulation.controls();

        Operations expected;
        TwipPoint from = PlanPosition(state, 1);
        for (int k = 1; k <= PointCount; ++k) {
            QVERIFY(c.Timer1->fire());
            QCOMPARE(static_cast<int>(state.AnimPoint), k);
            const TwipPoint to = TracedPosition(state, k);
            // Each tick draws a red line, three pixels wide, from the previous point to the traced
            // position of point k. Tick 1 starts from point 1's plan position, so it draws that
            // point's post.
            expected.push_back(Line(from, to, Red, 3));
            from = to;
        }
        QVERIFY(surface.recorded() == expected);
        // Point 1 at 6.6 m lies below 8.2 m, so its raised point is lower on screen, and twip y
        // grows downwards.
        QVERIFY(expected.front().y2 > expected.front().y1); // point 1 lies below 8.2 m
        QCOMPARE(c.lblSpeed2->caption(), QStringLiteral(" 360 km/h"));

        // Tick 101 only moves AnimPoint to 101 and disables the timer. It draws nothing and leaves
        // the caption as it was.
        QVERIFY(c.Timer1->fire());
        QCOMPARE(static_cast<int>(state.AnimPoint), 101);
        QVERIFY(!c.Timer1->isEnabled());
        QCOMPARE(surface.recorded().size(), expected.size());
        QCOMPARE(c.lblSpeed2->caption(), QStringLiteral(" 360 km/h"));
        // Once disabled, fire() returns false and leaves AnimPoint unchanged.
        QVERIFY(!c.Timer1->fire());
        QCOMPARE(static_cast<int>(state.AnimPoint), 101);
        simulation.unload();
    }

    // The pen is set again at every tick, whatever happened to it in between.
    void everyTickSetsTheRedPen() {
        ModGlobal state;
        FillCircuit(state);
        RecordedSimulation simulation(state);
        simulation.load();
        korlan::toolkit::Surface& surface = simulation.surface();
        QVERIFY(simulation.controls().Timer1->fire());
        // Changes the pen between ticks, so the next tick must set both the colour and the width
        // again.
        surface.setPenColour(QColor(0, 0, 255));
        surface.setPenWidth(1);
        QVERIFY(simulation.controls().Timer1->fire());
        QCOMPARE(surface.recorded().back().pen, Red);
        QCOMPARE(surface.recorded().back().width, 3);
        simulation.unload();
    }

    void speedCaptions_data() {
        QTest::addColumn<double>("metresPerSecond");
        QTest::addColumn<QString>("caption");
        // km/h is m/s × 3.6, shown after a leading space: 8.5 gives 30.6, which the caption shows
        // as "30.", and 0.2 gives 0.72, shown as ".72".
        QTest::newRow("cut ends on the point") << 8.5 << " 30. km/h";
        QTest::newRow("whole") << 10.0 << " 36 km/h";
        QTest::newRow("three digits") << 30.0 << " 108 km/h";
        QTest::newRow("below one") << 0.2 << " .72 km/h";
        QTest::newRow("standing or never simulated") << 0.0 << " 0 km/h";
    }
    void speedCaptions() {
        QFETCH(double, metresPerSecond);
        QFETCH(QString, caption);
        ModGlobal state;
        FillCircuit(state);
        state.PointSpeed(1) = metresPerSecond;
        FrmSimulation simulation(state);
        simulation.load();
        const FrmSimulation::Controls& c = simulation.controls();
        QVERIFY(c.Timer1->fire());
        QCOMPARE(c.lblSpeed2->caption(), caption);
        // lines() gives the caption as wrapped in the box. A single element means the text fits on
        // one line.
        QCOMPARE(c.lblSpeed2->lines(), QStringList{caption}); // fits the box on one line
        simulation.unload();
    }

    void keysAndCloseBox_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("unloads");
        QTest::newRow("Enter presses Back") << int(Qt::Key_Return) << 0 << true;
        QTest::newRow("Alt+B") << int(Qt::Key_B) << int(Qt::AltModifier) << true;
        QTest::newRow("Esc does nothing") << int(Qt::Key_Escape) << 0 << false;
        // Key 0 stands for the close box rather than a key.
        QTest::newRow("close box") << 0 << 0 << true;
    }
    void keysAndCloseBox() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, unloads);
        ModGlobal state;
        FrmSimulation simulation(state);
        simulation.show();
        QVERIFY(QTest::qWaitForWindowActive(simulation.window()));
        if (key == 0) {
            simulation.window()->close();
        } else {
            // Keys go to the window handle, so that the default button and the access key from
            // "&Back" are resolved at window level.
            QTest::keyClick(simulation.window()->windowHandle(), static_cast<Qt::Key>(key),
                            static_cast<Qt::KeyboardModifiers>(modifiers));
        }
        if (unloads) {
            QTRY_VERIFY(!simulation.isLoaded()); // an access key clicks a moment later
        } else {
            // One pass of the event loop is enough to let any reaction to Esc happen before
            // checking that the form is still loaded.
            QCoreApplication::processEvents();
            QVERIFY(simulation.isLoaded());
            simulation.unload();
        }
    }

    void reopeningStartsAfresh() {
        ModGlobal state;
        FillCircuit(state);
        for (int i = 1; i <= PointCount; ++i) {
            state.PointSpeed(i) = 12.5;
        }
        RecordedSimulation simulation(state);
        simulation.load();
        // Forty ticks at 12.5 m/s leave red trace on the surface and AnimPoint at 40.
        for (int k = 1; k <= 40; ++k) {
            QVERIFY(simulation.controls().Timer1->fire());
        }
        QVERIFY(RedPixels(simulation.surface().image()) > 0);
        simulation.window()->close();
        QVERIFY(!simulation.isLoaded());
        // Closing unloads the form but leaves AnimPoint alone; only the next load resets it.
        QCOMPARE(static_cast<int>(state.AnimPoint), 40);

        simulation.load();
        const korlan::toolkit::Surface& surface = simulation.surface();
        // Reloading starts over: the surface image holds no red, the recording holds only the load
        // drawing, the pen is black and one pixel wide, the caption is at its initial text and the
        // timer runs again.
        QVERIFY(surface.recorded() == LoadDrawing(state));
        QCOMPARE(RedPixels(surface.image()), 0);
        QCOMPARE(surface.penColour(), QColor(Black));
        QCOMPARE(surface.penWidth(), 1);
        QCOMPARE(static_cast<int>(state.AnimPoint), 0);
        QCOMPARE(simulation.controls().lblSpeed2->caption(), QStringLiteral("00 km/h"));
        QVERIFY(simulation.controls().Timer1->isEnabled());
        QVERIFY(simulation.controls().Timer1->fire());
        QCOMPARE(static_cast<int>(state.AnimPoint), 1);
        simulation.unload();
    }

    // Another circuit, 5.4 km round with heights from 300 m to 340 m, is drawn whole inside the
    // free part of the window, as large as fits, heights exaggerated against the plan as for
    // the default circuit; its plan and name stand in for the aerial view.
    void anotherCircuitDrawnWhole() {
        ModGlobal state;
        for (int i = 1; i <= PointCount; ++i) {
            // One lap split into PointCount equal angles. Heights vary by ±20 m around 320 m, so
            // the lowest point is at 300 m.
            const double angle = 2.0 * M_PI * (i - 1) / PointCount;
            state.Circuit(i, 1) = 1500.0 * std::cos(angle) + 200.0 * std::cos(3 * angle);
            state.Circuit(i, 2) = 600.0 * std::sin(angle);
            state.Circuit(i, 3) = 320.0 + 20.0 * std::sin(2 * angle);
        }
        RecordedSimulation simulation(state);
        // The circuit name must be set before load(), which chooses the view, the note and the
        // picture from it.
        simulation.setCircuitName(QStringLiteral("Long Ring"));
        simulation.load();
        const korlan::TrackView& view = simulation.view();
        // The height exaggeration keeps the default view's ratio of 100 twips of lift per metre to
        // 7 twips per plan metre, whatever scale the fit chooses.
        QCOMPARE(view.liftPerMetre, view.twipsPerMetre * 100.0 / 7.0);
        QVERIFY(std::abs(view.baseHeight - 300.0) < 0.1); // the lowest point

        const korlan::TwipArea area = korlan::FittedTrackArea;
        float left = 1e9F, right = -1e9F, top = 1e9F, bottom = -1e9F;
        // Takes the bounding box of every recorded line, so the whole drawing can be compared with
        // the area it must fit.
        for (const SurfaceOperation& op : simulation.surface().recorded()) {
            left = std::min({left, op.x1, op.x2});
            right = std::max({right, op.x1, op.x2});
            top = std::min({top, op.y1, op.y2});
            bottom = std::max({bottom, op.y1, op.y2});
        }
        QCOMPARE(simulation.surface().recorded().size(), std::size_t{297});
        // Half a twip of slack allows for float rounding at the edges of the area.
        const float slack = 0.5F;
        QVERIFY(left >= area.left - slack && right <= area.right + slack);
        QVERIFY(top >= area.top - slack && bottom <= area.bottom + slack);
        // As large as fits: it spans the area's width or its height, centred in the other.
        const bool spansWidth = right - left > area.right - area.left - 1;
        const bool spansHeight = bottom - top > area.bottom - area.top - 1;
        QVERIFY(spansWidth || spansHeight);
        QVERIFY(std::abs((left + right) / 2 - (area.left + area.right) / 2) < 1.0F);
        QVERIFY(std::abs((top + bottom) / 2 - (area.top + area.bottom) / 2) < 1.0F);

        const auto& c = simulation.controls();
        QVERIFY(c.Label1->caption().contains(QStringLiteral("circuit Long Ring")));
        QVERIFY(!c.Label1->caption().contains(QStringLiteral("Castellet")));
        const QImage plan = c.Image2->picture().toImage();
        QCOMPARE(plan.size(), QSize(412, 180));
        QCOMPARE(plan.pixelColor(2, 2), QColor(18, 46, 168)); // the name box
        // The picture is drawn for this circuit, not loaded from the default aerial image.
        QVERIFY(plan != QPixmap(QStringLiteral(":/pictures/aerial.png")).toImage());

        // The trace follows the fitted raised outline.
        QVERIFY(c.Timer1->fire());
        QVERIFY(c.Timer1->fire());
        const SurfaceOperation& traced = simulation.surface().recorded().back();
        // After two ticks, the last line ends at point 2 raised in the fitted view, not in the
        // default view.
        const TwipPoint raised = RaisedPosition(state, 2, view);
        QVERIFY(std::abs(traced.x2 - raised.x) < 0.01F && std::abs(traced.y2 - raised.y) < 0.01F);
        simulation.unload();

        // Back to the default circuit: its fixed view, note and picture.
        simulation.setCircuitName({});
        simulation.load();
        QCOMPARE(simulation.view().twipsPerMetre, 7.0);
        QCOMPARE(simulation.view().baseline, 5000.0);
        QCOMPARE(simulation.controls().Label1->caption(), FrmSimulation::NoteText());
        simulation.unload();
    }

    // "&Simulate..." opens the animation modally and returns once it is closed, having done
    // nothing else to the strategy window.
    void simulateOpensTheAnimationModally() {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const fixture::StartedWindow w(
            fixture::WriteCircuit(folder, fixture::EvenlySpaced(3289.0)));
        QVERIFY(w.frmMain->isLoaded());
        const int drawings = w.frmMain->trace().drawings;
        // Set to a value that only the animation's load event would change.
        w.state->AnimPoint = 77;
        QString modalTitle;
        int animPointWhileOpen = -1;
        // A zero-delay timer fires inside the modal dialog's event loop, after the click has
        // opened it. It records what is open and presses Back. If no modal is active it does
        // nothing, and the checks below fail.
        QTimer::singleShot(0, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal == nullptr) {
                return;
            }
            modalTitle = modal->windowTitle();
            animPointWhileOpen = w.state->AnimPoint;
            if (auto* back = modal->findChild<korlan::toolkit::Button*>("cmdBack")) {
                back->click();
            }
        });
        // click() returns only once the modal animation has been closed.
        w.c().cmdSimulate->click();
        QCOMPARE(modalTitle, QStringLiteral("Simulation"));
        // Reset by the load event; a real tick may already have come.
        QVERIFY(animPointWhileOpen == 0 || animPointWhileOpen == 1);
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        // The strategy window must be unchanged: no new drawing and no simulated strategy.
        QCOMPARE(w.frmMain->trace().drawings, drawings);
        QVERIFY(w.frmMain->trace().simulatedStrategies.empty());
        QVERIFY(w.frmMain->isLoaded());
    }
};

QTEST_MAIN(FrmSimulationTest)
#include "frmsimulation_test.moc"
