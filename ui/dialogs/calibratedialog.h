#pragma once

#include "backgroundtask.h"
#include "car.h"
#include "coastfit.h"
#include "presentlap.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class QChartView;
class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QValueAxis;

namespace korlan {

// Calibrates the window's car from coast-down logs: reads GPX and CSV logs, fits the rolling
// resistance and the air drag to their runs in the background (over the slopes of the window's
// circuit when ticked), draws each run's logged speed against the fitted model's and what the
// fit leaves, and hands the calibrated car to the window or saves it as a car file.
class CalibrateDialog : public QDialog {
    Q_OBJECT
public:
    // The base car, whose mass and gravity the fit takes, is the window's car.
    explicit CalibrateDialog(PresentLapSource presentLap, QWidget* parent = nullptr);

    struct Parts {
        QPushButton* open = nullptr;
        QLabel* logs = nullptr; // the logs fitted
        QCheckBox* slopes = nullptr;
        QProgressBar* progress = nullptr;
        QPushButton* cancel = nullptr;
        QChartView* speedChart = nullptr;
        QValueAxis* timeAxis = nullptr;
        QValueAxis* speedAxis = nullptr;
        QChartView* residualChart = nullptr;
        QValueAxis* residualTimeAxis = nullptr;
        QValueAxis* residualAxis = nullptr;
        QLabel* values = nullptr;  // the fitted values with their intervals
        QLabel* message = nullptr; // what is going on, or why there is no fit, in one line
        QPushButton* useCar = nullptr;
        QPushButton* save = nullptr;
        QPushButton* close = nullptr;
    };
    [[nodiscard]] const Parts& parts() const { return parts_; }

    [[nodiscard]] bool isFitting() const { return task_.isRunning(); }
    [[nodiscard]] const std::optional<CoastFit>& fit() const { return fit_; }
    // The base car with the fitted values, once a fit is shown.
    [[nodiscard]] std::optional<Car> calibratedCar() const;

    // Reads the logs at `paths` and fits their runs in the background.
    void fitLogs(const QStringList& paths);
    // Writes the calibrated car to a car file, replacing it all at once; says so if it cannot.
    bool saveFile(const QString& path);

signals:
    // "Use This Car": the window drives the calibrated car from now on.
    void carChosen(const korlan::Car& car);

protected:
    // Esc, the close box and Close stop a running fit before the dialog goes.
    void reject() override;

private:
    struct Outcome;
    void buildParts();
    void chooseLogs();
    void refit();
    void fitted(const Outcome& outcome);
    void showFit();
    void clearCharts();
    void chooseFileToSave();
    void setFitting(bool fitting);

    PresentLapSource presentLap_;
    Car base_;
    bool hasCircuit_ = false; // the window has a circuit whose slopes the fit may take
    QStringList logs_;
    std::vector<CoastRun> runs_;
    std::optional<CoastFit> fit_;
    Parts parts_;
    // Last, so a running fit stops before anything above goes.
    toolkit::BackgroundTask task_;
};

} // namespace korlan
