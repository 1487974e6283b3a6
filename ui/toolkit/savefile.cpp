#include "savefile.h"

#include "atomicfile.h"
#include "filenametext.h"

#include <QBuffer>
#include <QDir>

namespace korlan::toolkit {

namespace {

QString Failure(const QString& path, const QString& cause) {
    return QStringLiteral("Cannot write \"%1\": %2.").arg(QDir::toNativeSeparators(path), cause);
}

QString Cause(const AtomicWriteProblem& problem) {
    switch (problem.kind) {
    case AtomicWriteProblem::Kind::NoFileName:
        return QStringLiteral("it names no file");
    case AtomicWriteProblem::Kind::Folder:
        return QStringLiteral("it is a directory");
    case AtomicWriteProblem::Kind::Failed:
        return QString::fromStdString(problem.reason);
    case AtomicWriteProblem::Kind::Exists:
    case AtomicWriteProblem::Kind::Refused:
        break;
    }
    return QString::fromStdString(problem.error.message);
}

} // namespace

std::optional<QString> SaveFileAtomically(const QString& path, const ContentWriter& write) {
    // The content is made in memory and written by the one guarded writer, so that a device, a
    // pipe or a folder is refused and a symbolic link is written through, as every file is.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QString problem;
    if (!write(buffer, problem)) {
        return Failure(path, problem.isEmpty() ? buffer.errorString() : problem);
    }
    if (const std::optional<AtomicWriteProblem> refused = WriteFileAtomicallyOr(
            FileNameBytes(path).toStdString(),
            std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
            /*replace=*/true)) {
        return Failure(path, Cause(*refused));
    }
    return std::nullopt;
}

} // namespace korlan::toolkit
