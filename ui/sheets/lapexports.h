#pragma once

#include "presentlap.h"

#include <QString>

#include <optional>

namespace korlan {

// The exports of the window's present lap that need no window. A failure gives a one-sentence
// message that names the file; the file is then left as it was.

// The last simulated lap as CSV; an error when no lap has been simulated yet.
std::optional<QString> ExportLapData(const PresentLap& lap, const QString& path);
// The driver sheet as a PDF file.
std::optional<QString> ExportDriverSheet(const PresentLap& lap, const QString& path);
// The strategy and the four figures as text on the clipboard.
void CopyFigures(const PresentLap& lap);

} // namespace korlan
