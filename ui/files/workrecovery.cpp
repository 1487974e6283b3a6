#include "workrecovery.h"

#include "atomicfile.h"
#include "filetext.h"
#include "modglobal.h"
#include "usertext.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QUuid>

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>

namespace korlan {

namespace {

const QString WorkSuffix = QStringLiteral(".korlan");
const QString LockSuffix = QStringLiteral(".lock");
// As large as a plan file may be.
constexpr std::uintmax_t MostWorkMiB = 16;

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

// The longest caption under a slider that the window writes ("12.345 km" and the like).
constexpr qsizetype MostCaptionLength = 64;

// A whole number of metres as the window part writes it.
std::optional<int> WholeMetres(const QJsonValue& value) {
    const double number = value.toDouble(-1.0);
    if (!value.isDouble() || number < 0.0 || number > 32767.0 || number != std::floor(number)) {
        return std::nullopt;
    }
    return static_cast<int>(number);
}

// The window's part as written, checked against the plan's lap limit before any of it reaches
// the lap or the sliders; a part that is not there leaves the work a fresh start of the plan.
std::optional<std::string> ReadWindowPart(const QJsonObject& part, int lapLimit,
                                          RecoveredWork& work) {
    const QJsonValue planFile = part.value(QStringLiteral("plan_file"));
    if (!planFile.isNull() && !planFile.isString()) {
        return "plan_file must be the plan file's path or null";
    }
    work.holdsPlan = planFile.isString();
    work.planPath = planFile.toString();
    const QJsonValue lap = part.value(QStringLiteral("lap"));
    if (lap.isObject()) {
        const QJsonArray strategy = lap.toObject().value(QStringLiteral("strategy")).toArray();
        std::array<int, 3> metres{};
        bool fits = strategy.size() == 3;
        for (std::size_t i = 0; fits && i < metres.size(); ++i) {
            const std::optional<int> value = WholeMetres(strategy[static_cast<qsizetype>(i)]);
            fits = value && *value >= (i == 0 ? 0 : metres.at(i - 1)) && *value <= lapLimit;
            metres.at(i) = value.value_or(0);
        }
        if (!fits) {
            return "lap: strategy must be three whole metres from 0 to " +
                   std::to_string(lapLimit) + ", each at least the one before";
        }
        const QJsonValue firstLap = lap.toObject().value(QStringLiteral("first_lap"));
        if (!firstLap.isBool()) {
            return "lap: first_lap must be true or false";
        }
        work.lap = LapInputs{Strategy::Metres(metres[0], metres[1], metres[2]),
                             firstLap.toBool() ? 1 : 0, 0};
    } else if (!lap.isNull()) {
        return "lap must be the lap shown or null";
    }
    const QJsonArray captions = part.value(QStringLiteral("captions")).toArray();
    if (captions.size() != 3) {
        return "captions must be the three captions under the sliders";
    }
    for (qsizetype i = 0; i < captions.size(); ++i) {
        if (!captions[i].isString() || captions[i].toString().size() > MostCaptionLength) {
            return "captions must be the three captions under the sliders";
        }
        work.kilometreCaptions.at(static_cast<std::size_t>(i)) = captions[i].toString();
    }
    return std::nullopt;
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
    const std::string path = FromQt(file).string();
    const std::string source = "recovery file \"" + ShortenedText(path, PathChars) + "\"";
    const Expected<std::string> text = ReadFileText(path, source, MostWorkMiB, "recovery file");
    if (!text) {
        return text.error();
    }
    const Expected<Plan> plan =
        ParsePlanJson(*text, source, std::filesystem::path(path).stem().string());
    if (!plan) {
        return plan.error();
    }
    RecoveredWork work;
    work.plan = plan.value();
    const QJsonObject whole = QJsonDocument::fromJson(QByteArray::fromStdString(*text)).object();
    if (const QJsonValue part = whole.value(QStringLiteral("window")); !part.isUndefined()) {
        auto scratch = std::make_unique<ModGlobal>();
        const Expected<std::int16_t> limit = LoadPlanLap(work.plan, *scratch);
        if (!limit) {
            return limit.error();
        }
        if (const std::optional<std::string> problem =
                part.isObject() ? ReadWindowPart(part.toObject(), *limit, work)
                                : std::optional<std::string>("it must be an object")) {
            return Error{source + ": window: " + *problem};
        }
    }
    return work;
}

bool IsNewerWork(const QString& file) {
    // Only a file small enough to be work is looked into; its version is a top-level number.
    if (QFileInfo(file).size() > static_cast<qint64>(MostWorkMiB) * (qint64{1} << 20U)) {
        return false;
    }
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QJsonValue version =
        QJsonDocument::fromJson(in.readAll()).object().value(QStringLiteral("korlan_plan"));
    return version.isDouble() && version.toDouble() > PlanFileVersion;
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
    // Taken only once the folder is made and the lock's stale time set.
    locked_ = lock_->tryLock(0); // NOLINT(cppcoreguidelines-prefer-member-initializer)
    timer_.setSingleShot(true);
    timer_.setInterval(SaveDelayMs);
    connect(&timer_, &QTimer::timeout, this, &WorkRecovery::saveNow);
}

WorkRecovery::~WorkRecovery() {
    if (locked_) {
        QFile::remove(file_);
        lock_->unlock();
    }
}

void WorkRecovery::changed() {
    // Not pushed back by further changes: a long run of them is saved as it goes.
    if (!timer_.isActive()) {
        timer_.start();
    }
}

void WorkRecovery::saveNow() {
    timer_.stop();
    if (!locked_) {
        return; // unlocked work would be another run's to take
    }
    // Best effort: a work file that cannot be written leaves the last one in place.
    WriteFileAtomically(FromQt(file_), RecoveryJson(work_()), true);
}

QStringList AbandonedWork(const QString& folder) {
    // A run killed before its first save left only its lock.
    for (const QFileInfo& lockFile :
         QDir(folder).entryInfoList({QStringLiteral("*") + WorkSuffix + LockSuffix}, QDir::Files)) {
        const QString work = lockFile.filePath().chopped(LockSuffix.size());
        QLockFile lock(lockFile.filePath());
        lock.setStaleLockTime(0);
        if (!QFileInfo::exists(work) && lock.tryLock(0)) {
            lock.unlock();
        }
    }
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

QString DamagedWorkFolder(const QString& folder) {
    return QDir(folder).filePath(QStringLiteral("damaged"));
}

bool KeepDamagedWork(const QString& file) {
    const QFileInfo info(file);
    const QDir aside(DamagedWorkFolder(info.path()));
    if (!QDir().mkpath(aside.path())) {
        return false;
    }
    // Never over work kept aside before.
    QString name = info.fileName();
    for (int n = 2; QFileInfo::exists(aside.filePath(name)); ++n) {
        name = info.completeBaseName() + QStringLiteral("-%1.").arg(n) + info.suffix();
    }
    return QFile::rename(file, aside.filePath(name));
}

} // namespace korlan
