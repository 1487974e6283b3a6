#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>
#include <utility>

// A named pipe that nobody writes to, for checking that a reader refuses it instead of waiting
// for a writer forever.
namespace korlan::testing_support {

class NamedPipe {
public:
    explicit NamedPipe(std::filesystem::path path) : path_(std::move(path)) {
        made_ = ::mkfifo(path_.c_str(), 0600) == 0;
    }
    ~NamedPipe() { ::unlink(path_.c_str()); }
    NamedPipe(const NamedPipe&) = delete;
    NamedPipe& operator=(const NamedPipe&) = delete;
    NamedPipe(NamedPipe&&) = delete;
    NamedPipe& operator=(NamedPipe&&) = delete;

    [[nodiscard]] bool made() const { return made_; }
    [[nodiscard]] const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    bool made_ = false;
};

// Turns a hang on the pipe into a failure: once `patience` has passed, it keeps opening the pipe
// for writing and closing it again, which lets a reader blocked in open or read go on (it then
// sees an empty file). fired() says whether it had to.
class UnblockAfter {
public:
    UnblockAfter(const NamedPipe& pipe, std::chrono::seconds patience)
        : path_(pipe.path()), thread_([this, patience] { watch(patience); }) {}
    ~UnblockAfter() {
        {
            const std::lock_guard lock(mutex_);
            done_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    UnblockAfter(const UnblockAfter&) = delete;
    UnblockAfter& operator=(const UnblockAfter&) = delete;
    UnblockAfter(UnblockAfter&&) = delete;
    UnblockAfter& operator=(UnblockAfter&&) = delete;

    [[nodiscard]] bool fired() const { return fired_; }

private:
    void watch(std::chrono::seconds patience) {
        std::unique_lock lock(mutex_);
        if (wake_.wait_for(lock, patience, [this] { return done_; })) {
            return;
        }
        fired_ = true;
        while (!wake_.wait_for(lock, std::chrono::milliseconds(50), [this] { return done_; })) {
            const int writer = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (writer >= 0) {
                ::close(writer);
            }
        }
    }

    std::filesystem::path path_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false;
    std::atomic<bool> fired_{false};
    std::thread thread_;
};

} // namespace korlan::testing_support
