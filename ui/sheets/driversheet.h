#pragma once

#include "lapreport.h"

#include <QRectF>
#include <QString>

#include <optional>

class QPainter;
class QPrinter;

namespace korlan {

// The driver's sheet of a strategy, one A4 page in portrait: the switch points in large type
// in driving order, the circuit's plan with the start line, the driving direction and the
// numbered switch points, the height profile with the engine phases, the four figures, and
// what the plan is for (circuit, car, kind of lap, date).
//
// Paints the sheet into `page` (device units of the painter's device, `dotsPerInch` of them to
// the inch), scaled down evenly when the page is smaller than A4.
void PaintDriverSheet(QPainter& painter, const QRectF& page, double dotsPerInch,
                      const LapReport& report);

// The sheet as a PDF file, written atomically; the message of a failure names the file.
std::optional<QString> SaveDriverSheetPdf(const QString& path, const LapReport& report);

// How many metres apart the height profile labels its distance ticks (500 m or a round multiple):
// as close as labels `labelWidth` wide leave room for on a profile `width` wide.
int KilometreLabelStep(double lapLength, double width, double labelWidth);

// The sheet on a printer the user has set up; false when the printer could not be used.
bool PrintDriverSheet(QPrinter& printer, const LapReport& report);

} // namespace korlan
