/*
 * Builds the strategy window's caption and chart title from the circuit file's path, and decides
 * whether two paths name one file. The caption uses the full file name and the title the name
 * without its last extension.
 */
#include "circuitname.h"

#include <QFileInfo>

#include <system_error>

namespace korlan {

QString WindowCaption(const QString& circuitFile, bool defaultCircuit) {
    const QString program = QStringLiteral("KORLAN");
    return defaultCircuit ? program
                          : program + QStringLiteral(" - ") + QFileInfo(circuitFile).fileName();
}

QString ChartTitle(const QString& circuitFile, bool defaultCircuit) {
    const QString title = QStringLiteral("Simulation of the Circuit ");
    return title + (defaultCircuit ? QStringLiteral("Varennel") : CircuitName(circuitFile));
}

QString CircuitName(const QString& circuitFile) {
    // Only the last suffix is cut: "ring.v2.CIR" gives "ring.v2".
    return QFileInfo(circuitFile).completeBaseName();
}

bool IsSameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code code;
    // The error_code form does not throw; when equivalence cannot be decided, both paths are made
    // canonical instead.
    if (std::filesystem::equivalent(a, b, code) && !code) {
        return true;
    }
    const std::filesystem::path left = std::filesystem::weakly_canonical(a, code);
    if (code) {
        // When a cannot be made canonical, the paths are compared lexically only, so "a/./x" and
        // "a/x" still match.
        return a.lexically_normal() == b.lexically_normal();
    }
    const std::filesystem::path right = std::filesystem::weakly_canonical(b, code);
    return !code && left == right;
}

} // namespace korlan
