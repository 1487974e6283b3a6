#pragma once

#include <QString>

class QMessageBox;
class QWidget;

namespace korlan::toolkit {

// A warning over `parent` that blocks it until the user closes it, without blocking the caller;
// it goes away by itself once closed.
QMessageBox* ShowProblem(QWidget* parent, const QString& title, const QString& text);

} // namespace korlan::toolkit
