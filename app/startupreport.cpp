/*
 * Writes the message as one line to err, flushed by std::endl, then shows it whole in a critical
 * box.
 */
#include "startupreport.h"

#include "usertext.h"

#include <QMessageBox>
#include <QString>

namespace korlan {

void ReportStartupFailure(const Error& error, std::ostream& err, QWidget* parent) {
    err << "korlan: " << OneLine(error.message) << std::endl;
    QMessageBox::critical(parent, QStringLiteral("KORLAN"), QString::fromStdString(error.message));
}

} // namespace korlan
