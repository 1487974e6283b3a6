#include "backgroundtask.h"

#include <QAbstractButton>
#include <QProgressBar>

#include <cmath>
#include <exception>
#include <initializer_list>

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
        if (!isRunning()) {
            return;
        }
        revealed_ = true;
        setPartsVisible(true);
        pollTimer_.start();
        emit revealed();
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
    setPartsVisible(revealed_);
}

double BackgroundTask::progress() const {
    return control_ != nullptr ? control_->progress_.load() : 0.0;
}

void BackgroundTask::cancel() {
    if (control_ != nullptr) {
        control_->cancel_ = true;
    }
}

void BackgroundTask::forget() {
    if (worker_.joinable()) {
        control_->cancel_ = true;
        worker_.join();
    }
    endRun();
}

void BackgroundTask::start(std::function<Delivery(const TaskControl&)> work) {
    forget();
    control_ = std::make_shared<TaskControl>();
    if (bar_ != nullptr) {
        bar_->setValue(0);
    }
    const int run = ++runs_;
    worker_ = std::thread([this, run, control = control_, work = std::move(work)]() mutable {
        Delivery delivery;
        QString failure;
        try {
            delivery = work(*control);
        } catch (const std::exception& problem) {
            failure = QString::fromLocal8Bit(problem.what());
        } catch (...) {
            failure = QStringLiteral("unknown failure");
        }
        if (!delivery && failure.isEmpty()) {
            failure = QStringLiteral("unknown failure");
        }
        work = nullptr; // the job's own data goes with its thread
        // The task joins this thread before it is destroyed, so it is alive to take the post.
        QMetaObject::invokeMethod(
            this,
            [this, run, delivery = std::move(delivery), failure] {
                arrive(run, delivery, failure);
            },
            Qt::QueuedConnection);
    });
    revealTimer_.start(revealDelayMs_);
}

void BackgroundTask::arrive(int run, const Delivery& delivery, const QString& failure) {
    // A run forgotten since it reported, or replaced by a newer one, hands on nothing.
    if (run != runs_ || !worker_.joinable()) {
        return;
    }
    worker_.join(); // its last act was this report
    endRun();
    emit finished();
    if (!failure.isEmpty()) {
        emit failed(failure);
    } else {
        delivery();
    }
}

void BackgroundTask::poll() {
    const double fraction = progress();
    if (bar_ != nullptr) {
        bar_->setValue(static_cast<int>(std::lround(fraction * ProgressSteps)));
    }
    emit progressed(fraction);
}

void BackgroundTask::endRun() {
    revealTimer_.stop();
    pollTimer_.stop();
    revealed_ = false;
    setPartsVisible(false);
    control_.reset();
}

void BackgroundTask::setPartsVisible(bool visible) {
    for (QWidget* part : std::initializer_list<QWidget*>{bar_, cancelButton_}) {
        if (part != nullptr) {
            part->setVisible(visible);
        }
    }
}

} // namespace korlan::toolkit
