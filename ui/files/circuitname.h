#pragma once

#include <QString>

#include <filesystem>

namespace korlan {

// How the strategy window names its circuit: "KORLAN" and the Varennel title for the default
// circuit, the file's name for any other.

// "KORLAN", or "KORLAN - " followed by the file's name.
QString WindowCaption(const QString& circuitFile, bool defaultCircuit);

// "Simulation of the Circuit Varennel", or "Simulation of the Circuit " followed by the file's
// base name (no extension).
QString ChartTitle(const QString& circuitFile, bool defaultCircuit);

// The file's base name, without its extension.
QString CircuitName(const QString& circuitFile);

// Whether two paths name the same file (through links and relative paths alike).
bool IsSameFile(const std::filesystem::path& a, const std::filesystem::path& b);

} // namespace korlan
