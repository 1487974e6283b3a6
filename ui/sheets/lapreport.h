#pragma once

#include "modglobal.h"
#include "presentlap.h"
#include "strategy.h"

#include <QDate>
#include <QString>

#include <array>

namespace korlan {

// What the exports say about the lap the strategy window shows.
struct LapReport {
    QString circuit; // the circuit file's name
    QString car;
    bool firstLap = true;
    QDate date;
    Strategy strategy;
    int lapLimit = 0; // the lap in whole metres, as the sliders take it
    // The four figures as the window shows them, without the leading blank, each with the
    // heading the window gives it: average speed, motor time, fuel, total kms.
    std::array<std::pair<QString, QString>, 4> figures;
    const ModGlobal* track = nullptr; // the circuit and its tables
};

// The report of what the window shows of `lap`, dated `date`.
LapReport ReportOf(const PresentLap& lap, QDate date = QDate::currentDate());

// "First lap (standing start)" or "Flying lap".
QString LapKindText(bool firstLap);

// The strategy and the four figures as plain text, one line each, for the clipboard.
QString FiguresText(const LapReport& report);

} // namespace korlan
