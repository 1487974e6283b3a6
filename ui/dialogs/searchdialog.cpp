/*
 * Sets up what the search dialogs share: title, classic palette and default font. It routes a
 * failure of the background task to the subclass's runFailed with FailureText's wording, and stops
 * a running task in reject before the dialog closes.
 */
#include "searchdialog.h"

#include "classiclook.h"

namespace korlan {

QString FailureText(const QString& what) {
    return QStringLiteral("The search failed: %1. Nothing was found; try again, perhaps with other "
                          "programs closed.")
        .arg(what);
}

SearchDialog::SearchDialog(PresentLapSource presentLap, Car car, const QString& title,
                           QWidget* parent)
    : QDialog(parent), presentLap_(std::move(presentLap)), car_(std::move(car)) {
    setWindowTitle(title);
    setPalette(toolkit::ClassicPalette());
    setFont(toolkit::DefaultFont());
    // The task reports a short `what`; it is wrapped into the full sentence before the subclass
    // shows it.
    connect(&task_, &toolkit::BackgroundTask::failed, this,
            [this](const QString& what) { runFailed(FailureText(what)); });
}

void SearchDialog::showProgressIn(QProgressBar* bar, QAbstractButton* cancelButton) {
    task_.showProgressIn(bar, cancelButton);
}

PresentLap SearchDialog::chooseStrategy(const Strategy& strategy, int firstLapBox) {
    emit strategyChosen(strategy, firstLapBox);
    return presentLap();
}

void SearchDialog::reject() {
    if (isRunning()) {
        // The run is forgotten and runForgotten lets the subclass reset its controls before
        // QDialog::reject closes the dialog.
        task_.forget();
        runForgotten();
    }
    QDialog::reject();
}

} // namespace korlan
