/*
 * Parses korlan's command line with QCommandLineParser into a CommandLine. The result is either
 * help or version text with exit status 0, an error message with status 2, or an optional circuit
 * file to open. The options come from the Options table, each turned into a parser option by
 * MakeOption. The single positional FILE is checked only after help, version and parse errors.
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

// Each row here becomes one parser option, and ParseCommandLine asks for "help" and "version" by
// their long names.
constexpr std::array<OptionRow, 2> Options{{
    {"h", "help", "Shows this help and exits.", nullptr},
    {"v", "version", "Shows the version and exits.", nullptr},
}};

// The short name goes first when there is one; a null value name makes the option a plain flag.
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
    "Starts with FILE, a circuit file, in place of the default circuit.";

// Failures exit with status 2 and carry the problem behind the "korlan: " prefix, followed by a
// pointer to --help.
CommandLine Fail(const QString& problem) {
    return {
        .circuitFile = {},
        .exitStatus = 2,
        .output =
            QStringLiteral("korlan: %1\nTry 'korlan --help' for more information.\n").arg(problem)};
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

    // The parse result is acted on only after help and version are checked, so "korlan --help
    // --bogus" still prints help.
    const bool parsed = parser.parse(arguments);
    // Help and version win over anything else on the line, as users expect.
    if (parser.isSet(QStringLiteral("help"))) {
        return {.circuitFile = {}, .exitStatus = 0, .output = parser.helpText()};
    }
    if (parser.isSet(QStringLiteral("version"))) {
        return {.circuitFile = {}, .exitStatus = 0, .output = VersionText() + QLatin1Char('\n')};
    }
    if (!parsed) {
        return Fail(parser.errorText());
    }
    const QStringList files = parser.positionalArguments();
    // More than one positional argument fails with the count given, for example "2 were given".
    if (files.size() > 1) {
        return Fail(
            QStringLiteral("only one circuit file can be opened, %1 were given").arg(files.size()));
    }
    CommandLine line;
    if (!files.isEmpty()) {
        line.circuitFile = files.first();
        // An argument given as an empty string counts as a file but is rejected.
        if (line.circuitFile.isEmpty()) {
            return Fail(QStringLiteral("the circuit file name is empty"));
        }
    }
    // With no FILE, circuitFile stays empty and the exit status keeps the CommandLine default.
    return line;
}

} // namespace korlan
