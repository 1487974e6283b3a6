#include "backgroundtask.h"

#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QVBoxLayout>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>
#include <thread>

using korlan::toolkit::BackgroundTask;
using korlan::toolkit::TaskControl;

namespace {

// What one job saw and did, shared with the test because a job outlives nothing it points to.
struct JobLog {
    std::atomic<bool> started{false};
    std::atomic<bool> sawCancel{false};
    std::atomic<bool> returned{false};
    std::atomic<Qt::HANDLE> thread{nullptr};
};

// Reports `fraction`, then works until asked to stop; answers -1 when stopped.
auto UntilCancelled(std::shared_ptr<JobLog> log, double fraction = 0.0) {
    return [log = std::move(log), fraction](const TaskControl& control) {
        log->thread = QThread::currentThreadId();
        log->started = true;
        control.progress(fraction);
        while (!control.cancelled()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        log->sawCancel = true;
        log->returned = true;
        return -1;
    };
}

auto Answers(std::shared_ptr<JobLog> log, int answer) {
    return [log = std::move(log), answer](const TaskControl&) {
        log->thread = QThread::currentThreadId();
        log->returned = true;
        return answer;
    };
}

bool WaitFor(const std::atomic<bool>& flag) {
    for (int i = 0; i < 10000 && !flag; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return flag;
}

} // namespace

class BackgroundTaskTest : public QObject {
    Q_OBJECT

private slots:
    // The job runs on another thread; its result comes on the UI thread, once, and the task is
    // then free for the next run.
    void resultOnTheUiThread() {
        BackgroundTask task;
        QSignalSpy finished(&task, &BackgroundTask::finished);
        auto log = std::make_shared<JobLog>();
        std::optional<int> result;
        Qt::HANDLE deliveredOn = nullptr;
        task.run(Answers(log, 42), [&](int answer) {
            result = answer;
            deliveredOn = QThread::currentThreadId();
        });
        QVERIFY(task.isRunning());
        QTRY_VERIFY(result.has_value());
        QCOMPARE(*result, 42);
        QCOMPARE(deliveredOn, QThread::currentThreadId());
        QVERIFY(log->thread != QThread::currentThreadId());
        QVERIFY(!task.isRunning());
        QCOMPARE(finished.size(), 1);

        // Move-only results pass through as well.
        std::unique_ptr<int> moved;
        task.run([](const TaskControl&) { return std::make_unique<int>(7); },
                 [&](std::unique_ptr<int> answer) { moved = std::move(answer); });
        QTRY_VERIFY(moved != nullptr);
        QCOMPARE(*moved, 7);
    }

    // Cancel asks the job to stop; what it returns then still arrives.
    void cancelStopsTheJob() {
        BackgroundTask task;
        auto log = std::make_shared<JobLog>();
        std::optional<int> result;
        task.run(UntilCancelled(log), [&](int answer) { result = answer; });
        QVERIFY(WaitFor(log->started));
        QVERIFY(!log->sawCancel);
        task.cancel();
        QTRY_VERIFY(result.has_value());
        QCOMPARE(*result, -1);
        QVERIFY(log->sawCancel);
        QVERIFY(!task.isRunning());
        task.cancel(); // nothing running: nothing happens
    }

    // A new run stops the old one and waits for it; the old result is dropped, even one that was
    // already on its way when the new run began.
    void staleResultsDropped_data() {
        QTest::addColumn<bool>("oldOneFinished");
        QTest::newRow("old run still working") << false;
        QTest::newRow("old result already posted") << true;
    }
    void staleResultsDropped() {
        QFETCH(bool, oldOneFinished);
        BackgroundTask task;
        QSignalSpy finished(&task, &BackgroundTask::finished);
        auto oldLog = std::make_shared<JobLog>();
        int oldResults = 0;
        if (oldOneFinished) {
            task.run(Answers(oldLog, 1), [&](int) { ++oldResults; });
            QVERIFY(WaitFor(oldLog->returned)); // posted, not yet handled
        } else {
            task.run(UntilCancelled(oldLog), [&](int) { ++oldResults; });
            QVERIFY(WaitFor(oldLog->started));
        }
        auto newLog = std::make_shared<JobLog>();
        std::optional<int> result;
        task.run(Answers(newLog, 2), [&](int answer) { result = answer; });
        QVERIFY(oldLog->returned); // joined before the new run began
        QCOMPARE(bool(oldLog->sawCancel), !oldOneFinished);
        QTRY_VERIFY(result.has_value());
        QCOMPARE(*result, 2);
        QTest::qWait(20);
        QCOMPARE(oldResults, 0);
        QCOMPARE(finished.size(), 1);
    }

    // Forget stops the job at once and nothing arrives afterwards.
    void forgetDropsTheResult() {
        BackgroundTask task;
        QSignalSpy finished(&task, &BackgroundTask::finished);
        auto log = std::make_shared<JobLog>();
        int results = 0;
        task.run(UntilCancelled(log), [&](int) { ++results; });
        QVERIFY(WaitFor(log->started));
        task.forget();
        QVERIFY(!task.isRunning());
        QVERIFY(log->returned);
        QTest::qWait(20);
        QCOMPARE(results, 0);
        QCOMPARE(finished.size(), 0);
    }

    // Destroying the task stops and joins its job; the result never arrives anywhere.
    void destroyedWhileRunning() {
        auto log = std::make_shared<JobLog>();
        int results = 0;
        {
            BackgroundTask task;
            task.run(UntilCancelled(log), [&results](int) { ++results; });
            QVERIFY(WaitFor(log->started));
        }
        QVERIFY(log->sawCancel);
        QVERIFY(log->returned);
        QTest::qWait(20);
        QCOMPARE(results, 0);
    }

    // Progress shows only once a run has lasted the delay, follows the job's reports, cancels
    // with its button and goes away with the run; the parts keep their room while hidden.
    void progressAfterTheDelay() {
        QWidget dialog;
        auto* layout = new QVBoxLayout(&dialog);
        auto* bar = new QProgressBar(&dialog);
        auto* cancel = new QPushButton(QStringLiteral("&Cancel"), &dialog);
        layout->addWidget(bar);
        layout->addWidget(cancel);
        dialog.show();
        constexpr int delayMs = 100;
        BackgroundTask task(nullptr, delayMs);
        task.showProgressIn(bar, cancel);
        QVERIFY(!bar->isVisible() && !cancel->isVisible());
        QVERIFY(bar->sizePolicy().retainSizeWhenHidden());
        QSignalSpy revealed(&task, &BackgroundTask::revealed);
        QSignalSpy progressed(&task, &BackgroundTask::progressed);

        auto log = std::make_shared<JobLog>();
        std::optional<int> result;
        const auto began = std::chrono::steady_clock::now();
        task.run(UntilCancelled(log, 0.25), [&](int answer) { result = answer; });
        QVERIFY(!bar->isVisible());
        QTRY_VERIFY(task.isRevealed());
        QVERIFY(std::chrono::steady_clock::now() - began >= std::chrono::milliseconds(delayMs));
        QCOMPARE(revealed.size(), 1);
        QVERIFY(bar->isVisible() && cancel->isVisible());
        QTRY_COMPARE(bar->value(), 250);
        QVERIFY(!progressed.isEmpty());
        QCOMPARE(progressed.last().at(0).toDouble(), 0.25);

        cancel->click();
        QTRY_VERIFY(result.has_value());
        QVERIFY(!task.isRevealed());
        QVERIFY(!bar->isVisible() && !cancel->isVisible());

        // The next run starts from an empty bar.
        auto slow = std::make_shared<JobLog>();
        task.run(UntilCancelled(slow), [](int) {});
        QCOMPARE(bar->value(), 0);
        task.forget();
        QVERIFY(!bar->isVisible());
    }

    // A run that ends before the delay never shows its progress, not even later.
    void quickRunShowsNoProgress() {
        QWidget dialog;
        auto* layout = new QVBoxLayout(&dialog);
        auto* bar = new QProgressBar(&dialog);
        layout->addWidget(bar);
        dialog.show();
        constexpr auto delay = std::chrono::milliseconds(1000);
        BackgroundTask task(nullptr, int(delay.count()));
        task.showProgressIn(bar, nullptr);
        QSignalSpy revealed(&task, &BackgroundTask::revealed);
        std::optional<int> result;
        const auto began = std::chrono::steady_clock::now();
        task.run([](const TaskControl&) { return 0; }, [&](int answer) { result = answer; });
        QTRY_VERIFY(result.has_value());
        if (std::chrono::steady_clock::now() - began >= delay) {
            QSKIP("the machine was too busy for the run to end before the delay");
        }
        QTest::qWait(int(delay.count()) * 6 / 5);
        QCOMPARE(revealed.size(), 0);
        QVERIFY(!bar->isVisible());
    }

    // A job that throws reports why; no result, and the task takes the next run.
    void failingJob() {
        BackgroundTask task;
        QSignalSpy failed(&task, &BackgroundTask::failed);
        int results = 0;
        task.run([](const TaskControl&) -> int { throw std::runtime_error("out of memory"); },
                 [&](int) { ++results; });
        QTRY_COMPARE(failed.size(), 1);
        QCOMPARE(failed.at(0).at(0).toString(), QStringLiteral("out of memory"));
        QCOMPARE(results, 0);
        QVERIFY(!task.isRunning());
        task.run([](const TaskControl&) { return 3; }, [&](int) { ++results; });
        QTRY_COMPARE(results, 1);
    }
};

QTEST_MAIN(BackgroundTaskTest)
#include "backgroundtask_test.moc"
