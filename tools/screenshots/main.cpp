// korlan-screenshots FOLDER: writes tradeoff.png, raceplan.png and car.png of the strategy
// window's dialogs on the default circuit, with the real searches. Run it off screen:
//   QT_QPA_PLATFORM=offscreen build/tools/screenshots/korlan-screenshots docs/screenshots

#include "button.h"
#include "cardialog.h"
#include "checkbox.h"
#include "classiclook.h"
#include "frmmain.h"
#include "modglobal.h"
#include "raceplandialog.h"
#include "slider.h"
#include "tradeoffdialog.h"

#include <QApplication>
#include <QChartView>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QScatterSeries>
#include <QTextStream>
#include <QTimer>

#include <functional>

namespace {

// Runs the event loop until `done`, at most `seconds`.
bool WaitFor(const std::function<bool()>& done, int seconds) {
    // Checks `done` before processing anything, so a condition that already holds returns true at
    // once. Otherwise each round processes events for at most 50 ms, and the wait returns false
    // once more than `seconds` have passed.
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > seconds * 1000LL) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return true;
}

bool Save(QWidget& dialog, const QDir& folder, const QString& name) {
    // Letting the dialog take its size and handling the pending events first makes the grab show
    // the laid-out dialog. Both outcomes are reported on stderr, and the result feeds the exit
    // code.
    dialog.adjustSize();
    QCoreApplication::processEvents();
    const QString path = folder.filePath(name);
    const bool saved = dialog.grab().save(path);
    QTextStream(stderr) << (saved ? "wrote " : "could not write ") << path << '\n';
    return saved;
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    // The windows are driven by processing events by hand below, so closing one must not make the
    // application quit.
    QApplication::setQuitOnLastWindowClosed(false);
    korlan::toolkit::ApplyClassicLook();
    const QStringList arguments = QCoreApplication::arguments();
    // Exactly one argument, the output folder, is accepted; anything else prints the usage and
    // exits with 2.
    if (arguments.size() != 2) {
        QTextStream(stderr) << "usage: korlan-screenshots FOLDER\n";
        return 2;
    }
    const QDir folder(arguments.at(1));

    // Past the introduction, as the user presses "Go".
    QTimer pressGo;
    // Started before the main window is built, this zero-delay timer fires at the first event
    // processing after that. If a modal widget is active then, its child button named cmdGO is
    // clicked. Without a modal widget or such a button the shot does nothing.
    pressGo.setSingleShot(true);
    QObject::connect(&pressGo, &QTimer::timeout, [] {
        if (QWidget* intro = QApplication::activeModalWidget()) {
            if (auto* go = intro->findChild<korlan::toolkit::Button*>(QStringLiteral("cmdGO"))) {
                go->click();
            }
        }
    });
    pressGo.start(0);
    korlan::FrmMain frmMain(korlan::modGlobal, KORLAN_CIRCUIT);
    frmMain.show();
    // A startup error ends the run with exit code 1 before any image is written.
    if (frmMain.startupError()) {
        QTextStream(stderr) << QString::fromStdString(frmMain.startupError()->message) << '\n';
        return 1;
    }
    const korlan::MainControls& c = frmMain.controls();
    // A strategy the user might have reached by hand.
    c.hscrDeactivation2->setValue(2900);
    c.hscrActivation2->setValue(1900);
    c.hscrDeactivation1->setValue(1200);

    // A callable rather than a value, so each dialog reads the window's present lap, including the
    // scroll bar values set above, whenever it asks.
    const korlan::PresentLapSource presentLap = [&frmMain] { return frmMain.presentLap(); };
    bool ok = true;
    {
        korlan::TradeOffDialog dialog(presentLap, frmMain.car(), frmMain.window());
        dialog.show();
        dialog.compute();
        // ok falls to false if the search does not finish within 600 seconds or leaves no fronts.
        // The image is still saved, so the other two images are written either way.
        ok = WaitFor([&] { return !dialog.isComputing(); }, 600) && dialog.fronts() && ok;
        if (dialog.fronts() && !dialog.fronts()->flyingLap.points.empty()) {
            // As if the mouse rested on a point in the middle of the flying-lap front.
            const std::size_t middle = dialog.fronts()->flyingLap.points.size() / 2;
            dialog.parts().message->setText(dialog.describe(0, middle));
        }
        ok = Save(dialog, folder, QStringLiteral("tradeoff.png")) && ok;
    }
    {
        korlan::RacePlanDialog dialog(presentLap, frmMain.car(), frmMain.window());
        dialog.show();
        dialog.startPlanning();
        ok = WaitFor([&] { return !dialog.isPlanning(); }, 600) && dialog.plan() && ok;
        ok = Save(dialog, folder, QStringLiteral("raceplan.png")) && ok;
    }
    {
        korlan::CarDialog dialog(frmMain.car(), frmMain.window());
        dialog.show();
        ok = Save(dialog, folder, QStringLiteral("car.png")) && ok;
    }
    frmMain.unload();
    return ok ? 0 : 1;
}
