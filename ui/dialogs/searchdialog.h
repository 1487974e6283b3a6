#pragma once

#include "backgroundtask.h"
#include "car.h"
#include "modglobal.h"
#include "presentlap.h"
#include "searchtask.h"
#include "strategy.h"

#include <QDialog>
#include <QString>

#include <memory>
#include <utility>

class QAbstractButton;
class QProgressBar;

namespace korlan {

// The controls of the strategy window: the search dialogs have constructors that take them,
// defined beside the window, for code that holds the window's parts rather than the window.
struct MainControls;

// What a dialog says when its background run failed with `what` ("out of memory").
[[nodiscard]] QString FailureText(const QString& what);

// What the search dialogs (optimise, trade-off, race plan) share: the window's present lap
// handed in, one search at a time in the background over a copy of the track tables, its
// progress and cancel, and the chosen strategy handed back to the window, which applies it.
class SearchDialog : public QDialog {
    Q_OBJECT
public:
    [[nodiscard]] bool isRunning() const { return task_.isRunning(); }

signals:
    // The user chose `strategy`, to run with the "First Lap" box at `firstLapBox`.
    void strategyChosen(const korlan::Strategy& strategy, int firstLapBox);
    // The user ran a search with these race settings; the window's plan takes them.
    void raceChosen(const korlan::RaceSettings& race);

protected:
    // `car` drives every lap the searches try.
    SearchDialog(PresentLapSource presentLap, Car car, const QString& title, QWidget* parent);

    [[nodiscard]] PresentLap presentLap() const { return presentLap_(); }
    [[nodiscard]] const Car& car() const { return car_; }

    // The task hides `bar` and `cancelButton` until a run has lasted a moment.
    void showProgressIn(QProgressBar* bar, QAbstractButton* cancelButton);

    // Runs `search(track, lapLimit, task)` on a worker thread over its own copy of the window's
    // track tables, then `done(result)` here. Nothing but this thread touches the window's state.
    template <typename Search, typename Done> void runSearch(Search search, Done done) {
        const PresentLap lap = presentLap();
        task_.run([search = std::move(search),
                   track = std::make_shared<const ModGlobal>(*lap.track), limit = lap.lapLimit](
                      const toolkit::TaskControl& task) { return search(*track, limit, task); },
                  std::move(done));
    }
    void cancelRun() { task_.cancel(); }

    // Hands the window `strategy` with the "First Lap" box at `firstLapBox`; returns the lap the
    // window then shows.
    PresentLap chooseStrategy(const Strategy& strategy, int firstLapBox);

    // Esc, the close box and Close stop a running search before the dialog goes; the dialog
    // then shows its parts as after a cancelled run.
    void reject() override;
    virtual void runForgotten() = 0;
    // A run that threw (out of memory, a thread that could not start): the dialog shows its parts
    // as after a cancelled run, ready for another, and `message` (FailureText) says what failed.
    virtual void runFailed(const QString& message) = 0;

private:
    PresentLapSource presentLap_;
    Car car_;
    // Last, so a running search stops before anything above goes.
    toolkit::BackgroundTask task_;
};

} // namespace korlan
