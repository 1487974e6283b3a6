#pragma once

#include <QString>
#include <QStringList>

#include <filesystem>
#include <optional>

class QCommandLineParser;

namespace korlan {

// korlan --export OUT [--strategy D1,A2,D2 | --pulses S1-E1,...] [--flying] [--force]
// [--log LOG [--lap N]] [CIRCUIT]: writes OUT without showing a window, by its extension the
// chart (.png, .svg), the driver sheet (.pdf) or the lap data (.csv) of that strategy (or pulse
// plan: sheet and lap data only) on that circuit, simulated from a fresh start. A plan file in
// place of CIRCUIT gives its circuit, and its car, strategy and kind of lap unless options say
// otherwise. With --log, a logged run's lap (N, or the best) is laid over the plan: on the chart,
// as the logged columns of the lap data and beside the switch points on the driver sheet.
struct ExportRequest {
    QString out;
    std::optional<QString> strategy; // none: the plan's, or 0,0,0
    std::optional<QString> pulses;   // a pulse plan in place of the strategy
    bool flying = false;
    bool force = false;         // replace an existing OUT
    QString circuit;            // empty: the default circuit; a .korlan file: a plan
    QString car;                // a car file; empty: the default car
    QString log;                // a logged run (GPX or CSV); empty: none
    std::optional<QString> lap; // the logged lap to show, by its number; none: the best
};

// Exit statuses of an export.
inline constexpr int ExportDone = 0;
inline constexpr int ExportNotWritten = 1;
inline constexpr int ExportRefused = 2; // a bad argument or circuit

// Whether the command line asks for an export, looked at before any window system starts so
// that the export can run without a display.
bool AsksForExport(int argc, char** argv);

// The request the parsed command line makes, none without --export: its options "export"
// (OUT), "strategy", "pulses", "flying", "force", "car", "log" and "lap"; `circuits` are the
// positional arguments.
std::optional<ExportRequest> ExportRequestOf(const QCommandLineParser& parser,
                                             const QStringList& circuits);

// Runs the export; a failure is one line on standard error, "korlan: ...".
int RunExport(const ExportRequest& request, const std::filesystem::path& defaultCircuit);

} // namespace korlan
