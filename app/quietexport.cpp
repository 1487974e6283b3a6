#include "quietexport.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstdio>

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
    const QByteArray line = qFormatLogMessage(type, context, message).toLocal8Bit() + '\n';
    std::fputs(line.constData(), stderr);
}

} // namespace

void DropRuntimeFolderNote() {
    previousHandler = qInstallMessageHandler(DropNoteOrPassOn);
}

} // namespace korlan
