#pragma once

#include "modglobal.h"
#include "presentlap.h"
#include "pulseplan.h"
#include "strategy.h"

#include <QDate>
#include <QString>

#include <array>
#include <optional>

namespace korlan {

// What the exports say about the lap the strategy window shows.
struct LapReport {
    QString circuit; // the circuit file's name
    QString car;
    bool firstLap = true;
    QDate date;
    Strategy strategy;
    std::optional<PulsePlan> pulses; // the pulse plan the lap runs in place of `strategy`
    int lapLimit = 0;                // the lap in whole metres, as the sliders take it
    // The four figures as the window shows them, without the leading blank, each with the
    // heading the window gives it (the fuel figure named as such): average speed, motor time,
    // fuel figure, total kms. Then what the lap burns: its engine's time and starts, and the
    // fuel burned; "-" before the first run.
    std::array<std::pair<QString, QString>, 6> figures;
    const ModGlobal* track = nullptr; // the circuit and its tables
    // For a lap that does not finish, where the car stops ("The car stops at 995 m: this
    // strategy does not finish the lap"); the average speed figure then reads "stopped at
    // 995 m". Empty for a lap that finishes.
    QString stop;
    double stopDistance = 0.0; // metres, with `stop`
    // The first rule of a drivable plan that the lap breaks, one line; empty when none.
    QString note;
    // The logged lap laid over the plan: its engine against the plan's switch points and its
    // time, one line; empty without a logged run.
    QString logged;
};

// The report of what the window shows of `lap`, dated `date`.
LapReport ReportOf(const PresentLap& lap, QDate date = QDate::currentDate());

// "First lap (standing start)" or "Flying lap".
QString LapKindText(bool firstLap);

// The strategy and the figures as plain text, one line each, for the clipboard; for a lap
// that does not finish, where the car stops on a last line.
QString FiguresText(const LapReport& report);

} // namespace korlan
