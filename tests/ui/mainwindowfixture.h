#pragma once

// Helpers for tests that start the strategy window: circuit files and the introduction.

#include "button.h"
#include "car.h"
#include "frmmain.h"
#include "label.h"
#include "lapfigures.h"
#include "modglobal.h"
#include "slider.h"
#include "sliderplan.h"
#include "strategy.h"

#include <QApplication>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace fixture {

// (x, y, height in tenths of a metre) per point.
using Points = std::vector<std::array<double, 3>>;

// A level straight: 98 stretches of 33 m, then the last point at `lastX`.
inline Points Straight(double lastX, double heightTenths = 0) {
    Points points;
    for (int i = 1; i <= 99; ++i) {
        points.push_back({33.0 * (i - 1), 0.0, heightTenths});
    }
    points.push_back({lastX, 0.0, heightTenths});
    return points;
}

// A level lap of 100 equally spaced points over `length` metres.
inline Points EvenlySpaced(double length) {
    Points points;
    for (int i = 1; i <= 100; ++i) {
        points.push_back({length * (i - 1) / 99.0, 0.0, 0.0});
    }
    return points;
}

// Three right-aligned fields of 10 characters; x takes six of them.
inline QString WriteCircuit(const QTemporaryDir& folder, const Points& points,
                            const QString& name = QStringLiteral("circuit.cir")) {
    const QString path = folder.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return {};
    }
    for (const auto& [x, y, h] : points) {
        const int decimals = x < 1000 ? 2 : 1;
        file.write(QString::asprintf("    %6.*f%10.1f%10.0f\r\n", decimals, x, y, h).toLatin1());
    }
    return path;
}

// Presses "&Go" on the introduction once it is shown; `whileShown` runs first.
inline void DismissIntroWhenShown(std::function<void()> whileShown = {}) {
    QTimer::singleShot(0, [whileShown = std::move(whileShown)] {
        if (whileShown) {
            whileShown();
        }
        if (QWidget* intro = QApplication::activeModalWidget()) {
            if (auto* go = intro->findChild<korlan::toolkit::Button*>(QStringLiteral("cmdGO"))) {
                go->click();
            }
        }
    });
}

// A strategy window over its own state, started as the program starts it.
struct StartedWindow {
    explicit StartedWindow(const QString& circuitPath)
        : state(std::make_unique<korlan::ModGlobal>()),
          frmMain(std::make_unique<korlan::FrmMain>(*state, circuitPath.toStdString())) {
        DismissIntroWhenShown();
        frmMain->show();
    }
    [[nodiscard]] const korlan::MainControls& c() const { return frmMain->controls(); }

    std::unique_ptr<korlan::ModGlobal> state;
    std::unique_ptr<korlan::FrmMain> frmMain;
};

// A strategy window that is never shown, loaded with `start` (a circuit or a plan file), with
// `defaultCircuit` as the program's default; unloaded when it goes.
struct LoadedWindow {
    LoadedWindow(const QString& defaultCircuit, const QString& start)
        : state(std::make_unique<korlan::ModGlobal>()),
          frmMain(std::make_unique<korlan::FrmMain>(*state, defaultCircuit.toStdString(),
                                                    start.toStdString(),
                                                    korlan::FrmMain::Start::Headless)) {
        frmMain->load();
    }
    ~LoadedWindow() { frmMain->unload(); }
    LoadedWindow(const LoadedWindow&) = delete;
    LoadedWindow& operator=(const LoadedWindow&) = delete;
    LoadedWindow(LoadedWindow&&) = delete;
    LoadedWindow& operator=(LoadedWindow&&) = delete;

    [[nodiscard]] const korlan::MainControls& c() const { return frmMain->controls(); }

    std::unique_ptr<korlan::ModGlobal> state;
    std::unique_ptr<korlan::FrmMain> frmMain;
};

// A car other than the default, so that a dialog that drops the window's car shows.
inline korlan::Car LightCar() {
    korlan::Car car;
    car.massKg = 70.0;
    return car;
}

// As the user leaves the thumb at `value`: the change comes on release.
template <typename Slider> void UserMoves(Slider* slider, int value) {
    slider->setSliderDown(true);
    slider->setSliderPosition(value);
    slider->setSliderDown(false);
}

// Average speed, motor time, fuel and total kms, as the window shows them.
inline QStringList Captions(const korlan::MainControls& c) {
    return {c.lblASpeed->caption(), c.Label18time->caption(), c.Label18fuel->caption(),
            c.Label18->caption()};
}

inline QStringList Captions(const korlan::PlanOutcome& outcome) {
    return {QString::fromStdString(outcome.averageSpeed), QString::fromStdString(outcome.motorTime),
            QString::fromStdString(outcome.fuel), QString::fromStdString(outcome.totalKms)};
}

// The captions of the lap the state holds, driven by `car`.
inline QStringList Captions(korlan::ModGlobal state, const korlan::Car& car) {
    const korlan::LapFigureValues figures = korlan::LapFigures(state, car);
    return {QString::fromStdString(korlan::AverageSpeedCaption(figures.averageSpeedKmh)),
            QString::fromStdString(korlan::MotorTimeCaption(figures.motorTime)),
            QString::fromStdString(korlan::FuelCaption(figures.fuel)),
            QString::fromStdString(korlan::TotalKmsCaption(figures.totalKms))};
}

inline korlan::Strategy SliderValues(const korlan::MainControls& c) {
    return korlan::Strategy::Metres(c.hscrDeactivation1->value(), c.hscrActivation2->value(),
                                    c.hscrDeactivation2->value());
}

// From start-up, as the user would: every slider goes up, the last one first.
inline void UserMovesTo(const korlan::MainControls& c, const korlan::Strategy& start) {
    UserMoves(c.hscrDeactivation2, start[2]);
    UserMoves(c.hscrActivation2, start[1]);
    UserMoves(c.hscrDeactivation1, start[0]);
}

} // namespace fixture
