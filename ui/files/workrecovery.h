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
// The work a recovery file holds. A file that is not a plan, or whose window part is broken (a
// lap out of the circuit's range or out of order, captions that are not three short texts), is
// refused with one line naming the file and the part; a file without a window part is a fresh
// start of its plan.
Expected<RecoveredWork> ReadRecoveredWork(const QString& file);
// Whether a recovery file was written by a newer version of the program (a plan file version
// this one does not read).
bool IsNewerWork(const QString& file);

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
    // Whether the work is saved aside at all: only under a lock this run holds, so that no other
    // run takes it for abandoned work while this one is still going.
    [[nodiscard]] bool savesAside() const { return locked_; }

private:
    QString file_;
    std::unique_ptr<QLockFile> lock_;
    bool locked_ = false;
    std::function<RecoveredWork()> work_;
    QTimer timer_;
};

// The work files in `folder` that no running program holds (their run ended abnormally), the
// newest first. Locks of ended runs that left no work (ended before their first save) go.
QStringList AbandonedWork(const QString& folder);
// Removes an abandoned work file.
void DiscardWork(const QString& file);
// Where work that cannot be restored is kept: "damaged" beside the work files.
QString DamagedWorkFolder(const QString& folder);
// Moves an abandoned work file into DamagedWorkFolder(its folder); false when it cannot.
bool KeepDamagedWork(const QString& file);

} // namespace korlan
