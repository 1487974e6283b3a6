/*
 * Runs one job on a worker thread and hands its outcome back to the UI thread. start forgets any
 * earlier run, creates a shared Run, numbers it and spawns the thread. The thread stores a
 * delivery or a failure, then queues arrive with its number. arrive drops any report whose number
 * is stale, joins the thread, ends the run and emits finished. It then emits failed or calls the
 * delivery. The reveal timer shows the progress parts after the delay, and the poll timer then
 * copies progress every 50 ms.
 */
#include "backgroundtask.h"

#include <QAbstractButton>
#include <QProgressBar>

#include <cmath>
#include <exception>
#include <initializer_list>
#include <new>

namespace korlan::toolkit {

namespace {

constexpr int PollMs = 50;

void KeepRoomWhenHidden(QWidget* widget) {
    QSizePolicy policy = widget->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    widget->setSizePolicy(policy);
}

} // namespace

BackgroundTask::BackgroundTask(QObject* parent, int revealDelayMs)
    : QObject(parent), revealDelayMs_(revealDelayMs) {
    revealTimer_.setSingleShot(true);
    connect(&revealTimer_, &QTimer::timeout, this, [this] {
        // endRun stops this timer, but a timeout already queued can still arrive after the run has
        // ended.
        if (!isRunning()) {
            return;
        }
        revealed_ = true;
        setPartsVisible(true);
        pollTimer_.start();
        emit revealed();
        // Polling at once means the bar shows the current fraction straight away instead of
        // waiting for the first interval.
        poll();
    });
    pollTimer_.setInterval(PollMs);
    connect(&pollTimer_, &QTimer::timeout, this, &BackgroundTask::poll);
}

BackgroundTask::~BackgroundTask() {
    forget();
}

void BackgroundTask::showProgressIn(QProgressBar* bar, QAbstractButton* cancelButton) {
    bar_ = bar;
    cancelButton_ = cancelButton;
    if (bar != nullptr) {
        bar->setRange(0, ProgressSteps);
        KeepRoomWhenHidden(bar);
    }
    if (cancelButton != nullptr) {
        KeepRoomWhenHidden(cancelButton);
        connect(cancelButton, &QAbstractButton::clicked, this, &BackgroundTask::cancel);
    }
    // The parts stay hidden unless a run is already revealed.
    setPartsVisible(revealed_);
}

double BackgroundTask::progress() const {
    return run_ != nullptr ? run_->control.progress_.load() : 0.0;
}

void BackgroundTask::cancel() {
    if (run_ != nullptr) {
        run_->control.cancel_ = true;
    }
}

void BackgroundTask::forget() {
    // Cancelling first keeps the join short. The forgotten thread's queued arrive later finds no
    // joinable worker and returns.
    if (worker_.joinable()) {
        run_->control.cancel_ = true;
        worker_.join();
    }
    endRun();
}

void BackgroundTask::start(std::function<Delivery(const TaskControl&)> work) {
    forget();
    run_ = std::make_shared<Run>();
    if (bar_ != nullptr) {
        bar_->setValue(0);
    }
    const int number = ++runs_;
    // The lambda holds its own shared_ptr to the Run, so the Run outlives endRun's reset of run_.
    worker_ = std::thread([this, number, run = run_, work = std::move(work)]() mutable {
        try {
            run->delivery = work(run->control);
        } catch (const std::bad_alloc&) {
            run->failure = QStringLiteral("out of memory");
        } catch (const std::exception& problem) {
            run->failure = QString::fromLocal8Bit(problem.what());
        } catch (...) {
            run->failure = QStringLiteral("unknown failure");
        }
        // A job that returns an empty delivery is reported as a failure, so arrive always has
        // something to hand on.
        if (!run->delivery && run->failure.isEmpty()) {
            run->failure = QStringLiteral("unknown failure");
        }
        work = nullptr; // the job's own data goes with its thread
        // The task joins this thread before it is destroyed, so it is alive to take the post.
        QMetaObject::invokeMethod(this, "arrive", Qt::QueuedConnection, Q_ARG(int, number));
    });
    revealTimer_.start(revealDelayMs_);
}

void BackgroundTask::arrive(int number) {
    // A run forgotten since it reported, or replaced by a newer one, hands on nothing.
    if (number != runs_ || !worker_.joinable()) {
        return;
    }
    worker_.join(); // its last act was this report
    // A copy of the Run is kept because endRun resets run_ before the delivery or failure is
    // handed on.
    const std::shared_ptr<Run> run = run_;
    endRun();
    // finished comes after the parts are hidden and before the result, so handlers see the task
    // idle.
    emit finished();
    if (!run->failure.isEmpty()) {
        emit failed(run->failure);
    } else {
        run->delivery();
    }
}

void BackgroundTask::poll() {
    const double fraction = progress();
    if (bar_ != nullptr) {
        // For example, a fraction of 0.4567 becomes lround(456.7) = 457 of 1000 steps.
        bar_->setValue(static_cast<int>(std::lround(fraction * ProgressSteps)));
    }
    emit progressed(fraction);
}

void BackgroundTask::endRun() {
    revealTimer_.stop();
    pollTimer_.stop();
    revealed_ = false;
    setPartsVisible(false);
    run_.reset();
}

void BackgroundTask::setPartsVisible(bool visible) {
    for (QWidget* part : std::initializer_list<QWidget*>{bar_, cancelButton_}) {
        // QPointer turns null when its widget is destroyed, so a bar or button that has gone is
        // skipped.
        if (part != nullptr) {
            part->setVisible(visible);
        }
    }
}

} // namespace korlan::toolkit
