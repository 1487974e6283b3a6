#include "workrecovery.h"

#include "atomicfile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QUuid>

#include <algorithm>
#include <utility>

namespace korlan {

namespace {

const QString WorkSuffix = QStringLiteral(".korlan");
const QString LockSuffix = QStringLiteral(".lock");

std::filesystem::path FromQt(const QString& path) {
    return {QFile::encodeName(path).toStdString()};
}

QJsonObject WindowPart(const RecoveredWork& work) {
    QJsonObject part;
    part.insert(QStringLiteral("plan_file"),
                work.holdsPlan ? QJsonValue(work.planPath) : QJsonValue(QJsonValue::Null));
    if (work.lap) {
        const Strategy& s = work.lap->strategy;
        part.insert(QStringLiteral("lap"),
                    QJsonObject{{QStringLiteral("strategy"),
                                 QJsonArray{s.deactivation1, s.activation2, s.deactivation2}},
                                {QStringLiteral("first_lap"), work.lap->firstLapBox == 1}});
    } else {
        part.insert(QStringLiteral("lap"), QJsonValue(QJsonValue::Null));
    }
    part.insert(QStringLiteral("captions"),
                QJsonArray{work.kilometreCaptions[0], work.kilometreCaptions[1],
                           work.kilometreCaptions[2]});
    return part;
}

// The window's part as written; a part that is not there or broken leaves the work a fresh
// start of the plan.
void ReadWindowPart(const QJsonObject& part, RecoveredWork& work) {
    const QJsonValue planFile = part.value(QStringLiteral("plan_file"));
    work.holdsPlan = planFile.isString();
    work.planPath = planFile.toString();
    const QJsonObject lap = part.value(QStringLiteral("lap")).toObject();
    const QJsonArray strategy = lap.value(QStringLiteral("strategy")).toArray();
    if (strategy.size() == 3) {
        work.lap = LapInputs{
            Strategy::Metres(strategy[0].toInt(), strategy[1].toInt(), strategy[2].toInt()),
            lap.value(QStringLiteral("first_lap")).toBool() ? 1 : 0, 0};
    }
    const QJsonArray captions = part.value(QStringLiteral("captions")).toArray();
    for (qsizetype i = 0; i < std::min<qsizetype>(captions.size(), 3); ++i) {
        work.kilometreCaptions.at(static_cast<std::size_t>(i)) = captions[i].toString();
    }
}

} // namespace

std::string RecoveryJson(const RecoveredWork& work) {
    // The plan's own text, every number as the plan file writes it, with the window's part added.
    std::string text = PlanJson(work.plan);
    while (!text.empty() && text.back() != '}') {
        text.pop_back();
    }
    if (text.empty()) {
        return text;
    }
    text.pop_back();
    text += ",\"window\":";
    text += QJsonDocument(WindowPart(work)).toJson(QJsonDocument::Compact).toStdString();
    text += "}\n";
    return text;
}

Expected<RecoveredWork> ReadRecoveredWork(const QString& file) {
    const Expected<Plan> plan = ReadPlanFile(FromQt(file).string());
    if (!plan) {
        return plan.error();
    }
    RecoveredWork work;
    work.plan = plan.value();
    QFile in(file);
    if (in.open(QIODevice::ReadOnly)) {
        ReadWindowPart(QJsonDocument::fromJson(in.readAll())
                           .object()
                           .value(QStringLiteral("window"))
                           .toObject(),
                       work);
    }
    return work;
}

QString RecoveryFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           QStringLiteral("/recovery");
}

WorkRecovery::WorkRecovery(const QString& folder, std::function<RecoveredWork()> work,
                           QObject* parent)
    : QObject(parent), work_(std::move(work)) {
    QDir().mkpath(folder);
    file_ = QDir(folder).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) + WorkSuffix);
    lock_ = std::make_unique<QLockFile>(file_ + LockSuffix);
    // Held for the whole run: only a lock left by a run that is over counts as stale.
    lock_->setStaleLockTime(0);
    lock_->tryLock(0);
    timer_.setSingleShot(true);
    timer_.setInterval(SaveDelayMs);
    connect(&timer_, &QTimer::timeout, this, &WorkRecovery::saveNow);
}

WorkRecovery::~WorkRecovery() {
    QFile::remove(file_);
    lock_->unlock();
}

void WorkRecovery::changed() {
    // Not pushed back by further changes: a long run of them is saved as it goes.
    if (!timer_.isActive()) {
        timer_.start();
    }
}

void WorkRecovery::saveNow() {
    timer_.stop();
    // Best effort: a work file that cannot be written leaves the last one in place.
    WriteFileAtomically(FromQt(file_), RecoveryJson(work_()), true);
}

QStringList AbandonedWork(const QString& folder) {
    QFileInfoList files =
        QDir(folder).entryInfoList({QStringLiteral("*") + WorkSuffix}, QDir::Files, QDir::Time);
    QStringList abandoned;
    for (const QFileInfo& file : files) {
        QLockFile lock(file.filePath() + LockSuffix);
        lock.setStaleLockTime(0);
        if (lock.tryLock(0)) {
            abandoned.append(file.filePath());
            lock.unlock();
        }
    }
    return abandoned;
}

void DiscardWork(const QString& file) {
    QFile::remove(file);
}

} // namespace korlan
