/*
 * Builds a warning box with a single OK button over `parent` and opens it with open(), which makes
 * it window-modal and returns at once; once closed it is deleted, so the returned pointer is only
 * good until then.
 */
#include "problembox.h"

#include <QMessageBox>

namespace korlan::toolkit {

QMessageBox* ShowProblem(QWidget* parent, const QString& title, const QString& text) {
    auto* box = new QMessageBox(QMessageBox::Warning, title, text, QMessageBox::Ok, parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
    return box;
}

} // namespace korlan::toolkit
