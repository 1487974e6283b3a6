#pragma once

#include "expected.h"
#include "planfile.h"
#include "presentlap.h"

#include <QLockFile>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace korlan {

// The window's work as another run of the program left it: its plan (circuit, car, strategy,
// "First Lap", race), the plan file it was (when `holdsPlan`), the lap shown (none on a fresh
// start) and the captions under the sliders.
struct RecoveredWork {
    Plan plan;
    QString planPath;
    bool holdsPlan = false;
    std::optional<LapInputs> lap;
    std::array<QString, 3> kilometreCaptions;
};

// The recovery file's text: the plan file's object with the window's part under "window".
std::string RecoveryJson(const RecoveredWork& work);
Expected<RecoveredWork> ReadRecoveredWork(const QString& file);

// Where the work is saved aside: "recovery" in the user's data folder.
QString RecoveryFolder();

// Saves the running window's work aside in `folder`, under a name of its own that a lock marks
// as this run's, within SaveDelayMs of each change; a clean end (destroying this) removes it.
class WorkRecovery : public QObject {
    Q_OBJECT
public:
    static constexpr int SaveDelayMs = 1000;

    WorkRecovery(const QString& folder, std::function<RecoveredWork()> work,
                 QObject* parent = nullptr);
    ~WorkRecovery() override;
    WorkRecovery(const WorkRecovery&) = delete;
    WorkRecovery& operator=(const WorkRecovery&) = delete;
    WorkRecovery(WorkRecovery&&) = delete;
    WorkRecovery& operator=(WorkRecovery&&) = delete;

    // The work changed: saved SaveDelayMs after the first change not saved yet.
    void changed();
    void saveNow();
    [[nodiscard]] const QString& file() const { return file_; }

private:
    QString file_;
    std::unique_ptr<QLockFile> lock_;
    std::function<RecoveredWork()> work_;
    QTimer timer_;
};

// The work files in `folder` that no running program holds (their run ended abnormally), the
// newest first.
QStringList AbandonedWork(const QString& folder);
// Removes an abandoned work file.
void DiscardWork(const QString& file);

} // namespace korlan
