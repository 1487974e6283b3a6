#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <type_traits>
#include <utility>

class QAbstractButton;
class QProgressBar;

namespace korlan::toolkit {

// What a background job sees of its run: a flag asking it to stop early and a way to report how
// far it has come. Both may be used from any thread.
class TaskControl {
public:
    [[nodiscard]] bool cancelled() const { return cancel_.load(); }
    // For work that watches an atomic flag itself.
    [[nodiscard]] const std::atomic<bool>& cancelFlag() const { return cancel_; }
    // The fraction done, 0..1; the window shows the latest one.
    void progress(double fraction) const { progress_.store(fraction); }

private:
    friend class BackgroundTask;
    std::atomic<bool> cancel_{false};
    mutable std::atomic<double> progress_{0.0};
};

// Runs one long job at a time on a worker thread of its own and hands its result to the UI
// thread. Progress shows only once a run has lasted a moment; a new run, forget() or the task's
// destruction cancels the old run, waits for its thread and drops its result, so a stale answer
// never arrives. Jobs must watch the cancel flag, as every long search does, so that wait is
// short. Each run gets a plain std::thread: joined before anything it uses goes away, and not
// shared with other work, so a cancelled search never delays the next one.
class BackgroundTask : public QObject {
    Q_OBJECT
public:
    static constexpr int DefaultRevealDelayMs = 200; // quicker runs never show progress
    static constexpr int ProgressSteps = 1000;       // of a progress bar shown by the task

    explicit BackgroundTask(QObject* parent = nullptr, int revealDelayMs = DefaultRevealDelayMs);
    ~BackgroundTask() override;
    BackgroundTask(const BackgroundTask&) = delete;
    BackgroundTask& operator=(const BackgroundTask&) = delete;
    BackgroundTask(BackgroundTask&&) = delete;
    BackgroundTask& operator=(BackgroundTask&&) = delete;

    // The task hides these, shows them once a run has lasted the reveal delay, keeps the bar
    // (range 0..ProgressSteps) up to date and hides them when the run ends; the button cancels.
    // Hidden parts keep their room, so a dialog does not change size when they appear.
    void showProgressIn(QProgressBar* bar, QAbstractButton* cancelButton);

    // Runs `job(const TaskControl&)` on a worker thread after forgetting any earlier run, then
    // `done(result)` on this object's thread, unless the run is forgotten first. A cancelled
    // job's result still arrives: the job says in it that it stopped early.
    template <typename Job, typename Done> void run(Job job, Done done) {
        using Result = std::invoke_result_t<Job&, const TaskControl&>;
        start([job = std::move(job),
               done = std::move(done)](const TaskControl& control) mutable -> Delivery {
            auto result = std::make_shared<Result>(job(control));
            return [done = std::move(done), result = std::move(result)]() mutable {
                done(std::move(*result));
            };
        });
    }

    [[nodiscard]] bool isRunning() const { return worker_.joinable(); }
    // Whether the running job's progress is on show.
    [[nodiscard]] bool isRevealed() const { return revealed_; }
    // The last fraction the running job reported.
    [[nodiscard]] double progress() const;

    // Asks the running job to stop; its result still comes.
    void cancel();
    // Stops the running job, waits for its thread and drops its result.
    void forget();

signals:
    // The run has lasted the reveal delay.
    void revealed();
    // While revealed, every few tens of milliseconds: the latest fraction.
    void progressed(double fraction);
    // The run is over, just before its result is handed on (not for a forgotten run).
    void finished();
    // The job threw instead of returning a result ("out of memory" for std::bad_alloc, else the
    // exception's own words); nothing else arrives.
    void failed(const QString& what);

private:
    using Delivery = std::function<void()>;
    // One run as its thread and the task share it: the thread fills in the delivery or the
    // failure before it reports, the task reads them after the report.
    struct Run {
        TaskControl control;
        Delivery delivery;
        QString failure;
    };
    void start(std::function<Delivery(const TaskControl&)> work);
    Q_INVOKABLE void arrive(int number);
    void poll();
    void endRun();
    void setPartsVisible(bool visible);

    int revealDelayMs_;
    std::thread worker_;
    std::shared_ptr<Run> run_; // the running job's, shared with its thread
    int runs_ = 0;             // numbers the runs: a forgotten run's report is known
    bool revealed_ = false;
    QTimer revealTimer_;
    QTimer pollTimer_;
    QPointer<QProgressBar> bar_;
    QPointer<QAbstractButton> cancelButton_;
};

} // namespace korlan::toolkit
