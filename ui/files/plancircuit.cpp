/*
 * Turns a plan's circuit name and text into a file path. When the name and the bytes match the
 * default circuit on disk, that file is used as it is. Otherwise the text is written into a new
 * temporary folder under the last part of the name. The folder is held through a shared_ptr, so
 * copies of the returned object share it and keep it alive.
 */
#include "plancircuit.h"

#include <QFile>
#include <QFileInfo>

namespace korlan {

namespace {

QByteArray FileBytes(const std::filesystem::path& path) {
    QFile file(QString::fromStdString(path.string()));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

std::optional<PlanCircuitFile> PlanCircuitFile::Make(const std::string& name,
                                                     const std::string& text,
                                                     const std::filesystem::path& defaultCircuit,
                                                     QString& problem) {
    PlanCircuitFile file;
    const QByteArray bytes = QByteArray::fromStdString(text);
    // Both the file name and the exact bytes must agree, so an edited copy of the default circuit
    // gets a file of its own.
    if (name == defaultCircuit.filename().string() && FileBytes(defaultCircuit) == bytes) {
        file.path_ = defaultCircuit;
        return file;
    }
    file.folder_ = std::make_shared<QTemporaryDir>();
    // Only the name's last part: a plan's text must not place a file anywhere else.
    QString fileName = QFileInfo(QString::fromStdString(name)).fileName();
    if (fileName.isEmpty() || fileName == QLatin1String(".") || fileName == QLatin1String("..")) {
        // A name such as "plans/" or ".." falls back to this fixed name.
        fileName = QStringLiteral("circuit.CIR");
    }
    const QString path = file.folder_->filePath(fileName);
    QFile out(path);
    if (!file.folder_->isValid() || !out.open(QIODevice::WriteOnly) ||
        out.write(bytes) != bytes.size() || !out.flush()) {
        problem = QStringLiteral("cannot write the plan's circuit to a temporary file: %1")
                      .arg(out.errorString());
        return std::nullopt;
    }
    // encodeName uses the local file-system encoding, so the std path names the same file as the
    // QString.
    file.path_ = QFile::encodeName(path).toStdString();
    return file;
}

} // namespace korlan
