#pragma once

#include "exportcommand.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace korlan {

// What the command line of korlan asks for.
struct CommandLine {
    // The circuit file to start with; empty for the default circuit.
    QString circuitFile;
    // Set when the program is to print `output` and end with this status without opening a
    // window: 0 for --help and --version (output to standard output), 2 for a bad command line
    // (output to standard error).
    std::optional<int> exitStatus;
    QString output;
    // --export: write a file without a window (the circuit file is then the export's).
    std::optional<ExportRequest> exportRequest;
};

// Reads the arguments (the program's name first). Needs an application object for the name in
// the usage line; the program parses once before any window system is touched.
CommandLine ParseCommandLine(const QStringList& arguments);

// "korlan 1.1.0": the program's name and the project version.
QString VersionText();

} // namespace korlan
