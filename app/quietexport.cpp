/*
 * Installs a Qt message handler that drops only messages starting with Qt's XDG_RUNTIME_DIR note
 * and hands every other to the handler it replaced, or, when there was none, prints it formatted
 * to std::cerr.
 */
#include "quietexport.h"

#include <QString>
#include <QtGlobal>

#include <iostream>

namespace korlan {

namespace {

QtMessageHandler previousHandler = nullptr;

void DropNoteOrPassOn(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set"))) {
        return;
    }
    if (previousHandler != nullptr) {
        previousHandler(type, context, message);
        return;
    }
    std::cerr << qFormatLogMessage(type, context, message).toLocal8Bit().constData() << '\n';
}

} // namespace

void DropRuntimeFolderNote() {
    previousHandler = qInstallMessageHandler(DropNoteOrPassOn);
}

} // namespace korlan
