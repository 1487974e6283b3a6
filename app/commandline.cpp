/*
 * Turns korlan's arguments into a CommandLine: either text to print with an exit status, or the
 * circuit file to open and an optional export request. ParseCommandLine registers each row of
 * Options with a QCommandLineParser and parses. It then answers in a fixed order: help, version,
 * parse errors, too many or empty file names, and export-only options used without --export. Every
 * refusal goes through Fail with status 2, while the export's own options are copied by
 * ExportRequestOf and checked later by RunExport.
 */
#include "commandline.h"

#include "korlanversion.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

#include <array>

namespace korlan {

namespace {

// Every option of korlan, one a row. A new option gets its row here and its handling below.
struct OptionRow {
    const char* shortName; // nullptr: none
    const char* longName;
    const char* description;
    const char* valueName; // nullptr: the option takes no value
};

// The size, 10, must match the count of rows; the long names are the keys ParseCommandLine and
// ExportRequestOf later query with isSet and value.
constexpr std::array<OptionRow, 10> Options{{
    {"h", "help", "Shows this help and exits.", nullptr},
    {"v", "version", "Shows the version and exits.", nullptr},
    {nullptr, "export",
     "Writes OUT without a window or a display and exits: the chart (.png, .svg), the driver "
     "sheet (.pdf) or the lap data (.csv) of the strategy on FILE, from a fresh start. FILE may "
     "be a plan (.korlan): its circuit, car, strategy and kind of lap.",
     "OUT"},
    {nullptr, "strategy",
     "The strategy of --export in whole metres (default the plan's, or 0,0,0).", "D1,A2,D2"},
    {nullptr, "pulses",
     "--export runs this pulse plan in place of the strategy: 1 to 8 engine-on stretches in "
     "whole metres from the start line, in driving order (the driver sheet and the lap data only).",
     "S1-E1,S2-E2,..."},
    {nullptr, "flying", "--export simulates a flying lap, not a first lap.", nullptr},
    {nullptr, "force", "--export replaces OUT if it exists.", nullptr},
    {nullptr, "car", "--export drives the car of a car file (JSON), not the default car.", "FILE"},
    {nullptr, "log",
     "--export lays a logged run (GPX or CSV) of the circuit over the plan: its lap on the chart, "
     "logged_speed_kmh and logged_engine_on in the lap data, its switch points on the driver "
     "sheet.",
     "LOG"},
    {nullptr, "lap", "The lap of --log to show (default the fastest complete lap).", "N"},
}};

// A short name, when given, comes first, so "-h" and "--help" name one option; a row without
// valueName becomes a flag, one with it an option whose value the help shows as that name.
QCommandLineOption MakeOption(const OptionRow& row) {
    QStringList names;
    if (row.shortName != nullptr) {
        names << QLatin1String(row.shortName);
    }
    names << QLatin1String(row.longName);
    if (row.valueName == nullptr) {
        return {names, QLatin1String(row.description)};
    }
    return {names, QLatin1String(row.description), QLatin1String(row.valueName)};
}

constexpr const char* Description =
    "Plans the engine strategy of a low-consumption car over one lap of a circuit.\n"
    "Starts with FILE, a circuit file, in place of the default circuit.\n"
    "With --export, writes a file of that circuit's lap instead, without a window.";

// An export's refusal is one line, for the script that runs it.
CommandLine Fail(const QString& problem, bool exporting = false) {
    // With exporting the text is only "korlan: <problem>\n"; otherwise the hint follows, so
    // Fail("x") gives "korlan: x\nTry 'korlan --help' for more information.\n".
    return {.circuitFile = {},
            .exitStatus = 2,
            .output = exporting ? QStringLiteral("korlan: %1\n").arg(problem)
                                : QStringLiteral("korlan: %1\nTry 'korlan --help' for more "
                                                 "information.\n")
                                      .arg(problem),
            .exportRequest = {}};
}

} // namespace

QString VersionText() {
    return QStringLiteral("korlan %1").arg(QLatin1String(KorlanVersion));
}

CommandLine ParseCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QLatin1String(Description));
    for (const OptionRow& row : Options) {
        parser.addOption(MakeOption(row));
    }
    parser.addPositionalArgument(QStringLiteral("FILE"),
                                 QStringLiteral("The circuit file to open (optional)."),
                                 QStringLiteral("[FILE]"));

    // The result waits until after the help and version checks, which ask the parser whatever
    // parse returned.
    const bool parsed = parser.parse(arguments);
    // Help and version win over anything else on the line, as users expect.
    if (parser.isSet(QStringLiteral("help"))) {
        return {
            .circuitFile = {}, .exitStatus = 0, .output = parser.helpText(), .exportRequest = {}};
    }
    if (parser.isSet(QStringLiteral("version"))) {
        return {.circuitFile = {},
                .exitStatus = 0,
                .output = VersionText() + QLatin1Char('\n'),
                .exportRequest = {}};
    }
    // Read before any error check so that each refusal of an export is one line without the help
    // hint.
    const bool exporting = parser.isSet(QStringLiteral("export"));
    if (!parsed) {
        return Fail(parser.errorText(), exporting);
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) {
        // For "korlan a b" this reads "only one circuit file can be opened, 2 were given".
        return Fail(
            QStringLiteral("only one circuit file can be opened, %1 were given").arg(files.size()),
            exporting);
    }
    CommandLine line;
    if (!files.isEmpty()) {
        line.circuitFile = files.first();
        // An argument given as an empty string counts as a file and is refused rather than taken
        // for the default circuit.
        if (line.circuitFile.isEmpty()) {
            return Fail(QStringLiteral("the circuit file name is empty"), exporting);
        }
    }
    // Set on every line; it stays empty without --export, and a given circuit file then becomes
    // the export's input.
    line.exportRequest = ExportRequestOf(parser, files);
    // These options only shape an export, so without --export they are refused; no exporting flag
    // is passed because this branch never runs for an export.
    if (!exporting &&
        (parser.isSet(QStringLiteral("strategy")) || parser.isSet(QStringLiteral("pulses")) ||
         parser.isSet(QStringLiteral("flying")) || parser.isSet(QStringLiteral("force")) ||
         parser.isSet(QStringLiteral("car")) || parser.isSet(QStringLiteral("log")) ||
         parser.isSet(QStringLiteral("lap")))) {
        return Fail(
            QStringLiteral("--strategy, --pulses, --flying, --force, --car, --log and --lap "
                           "go with --export OUT"));
    }
    return line;
}

} // namespace korlan
