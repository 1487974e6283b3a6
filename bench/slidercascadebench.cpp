#include "button.h"
#include "classiclook.h"
#include "frmmain.h"
#include "modglobal.h"
#include "slider.h"

#include <QApplication>
#include <QTimer>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <memory>

namespace korlan {
namespace {

// The strategy window started on the default circuit, as the program starts it, off screen.
struct Harness {
    static int argc;
    static char* argv[];

    Harness() : application(argc, argv) {
        toolkit::ApplyClassicLook();
        QTimer::singleShot(0, [] { // the introduction: press "&Go"
            if (QWidget* intro = QApplication::activeModalWidget()) {
                if (auto* go = intro->findChild<toolkit::Button*>(QStringLiteral("cmdGO"))) {
                    go->click();
                }
            }
        });
        frmMain.show();
        // Repaints only reach a window once it is exposed.
        for (int round = 0;
             round < 1000 && frmMain.isLoaded() && !frmMain.window()->windowHandle()->isExposed();
             ++round) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
    }

    QApplication application;
    std::unique_ptr<ModGlobal> state = std::make_unique<ModGlobal>();
    FrmMain frmMain{*state, KORLAN_DEFAULT_CIRCUIT};
};

int Harness::argc = 1;
char* Harness::argv[] = {const_cast<char*>("korlan-bench"), nullptr}; // NOLINT

Harness& Started() {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static const std::unique_ptr<Harness> harness = std::make_unique<Harness>();
    return *harness;
}

// As the user leaves the thumb at `value`: the change comes on release.
void UserMoves(toolkit::Slider* slider, int value) {
    slider->setSliderDown(true);
    slider->setSliderPosition(value);
    slider->setSliderDown(false);
}

// The user drags hscrDeactivation1 past both other distances: three change events, three lap
// simulations, six chart drawings. Arg 1 also paints the window once afterwards.
void BM_SliderCascade(benchmark::State& bench) {
    Harness& h = Started();
    if (!h.frmMain.isLoaded()) {
        bench.SkipWithError("the strategy window did not start");
        return;
    }
    const bool repaint = bench.range(0) != 0;
    const MainControls& c = h.frmMain.controls();
    FrmMain::Trace& trace = h.frmMain.trace();
    for (auto _ : bench) {
        bench.PauseTiming();
        UserMoves(c.hscrDeactivation2, 0); // pulls all three back to the start line
        trace = {};
        bench.ResumeTiming();
        UserMoves(c.hscrDeactivation1, 2000);
        if (repaint) {
            h.frmMain.window()->repaint();
        }
    }
    if (trace.events.size() != 3 || trace.simulatedStrategies.size() != 3 || trace.drawings != 6) {
        bench.SkipWithError("the move did not run the three-event cascade");
    }
    bench.counters["drawings"] = trace.drawings;
}
BENCHMARK(BM_SliderCascade)->ArgName("repaint")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace korlan
