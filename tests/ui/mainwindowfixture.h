#pragma once

// Helpers for tests that start the strategy window: circuit files and the introduction.

#include "button.h"
#include "frmmain.h"
#include "modglobal.h"

#include <QApplication>
#include <QFile>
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

// As the user leaves the thumb at `value`: the change comes on release.
template <typename Slider> void UserMoves(Slider* slider, int value) {
    slider->setSliderDown(true);
    slider->setSliderPosition(value);
    slider->setSliderDown(false);
}

} // namespace fixture
