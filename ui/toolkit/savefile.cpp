#include "savefile.h"

#include <QDir>
#include <QSaveFile>

namespace korlan::toolkit {

namespace {

QString Failure(const QString& path, const QString& cause) {
    return QStringLiteral("Cannot write \"%1\": %2.").arg(QDir::toNativeSeparators(path), cause);
}

} // namespace

std::optional<QString> SaveFileAtomically(const QString& path, const ContentWriter& write) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return Failure(path, file.errorString());
    }
    QString problem;
    if (!write(file, problem)) {
        file.cancelWriting();
        return Failure(path, problem.isEmpty() ? file.errorString() : problem);
    }
    // commit() reports a failed write that happened before (a full disk) as well as its own.
    if (!file.commit()) {
        return Failure(path, file.errorString());
    }
    return std::nullopt;
}

} // namespace korlan::toolkit
