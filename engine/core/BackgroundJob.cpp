/*
 * Hands one closure at a time from the owner thread to a lazily started worker. run() fills the
 * job slot and flips the flags under the mutex, loop() takes the job, runs it unlocked and marks
 * it done, and wait() sees that and carries a thrown exception back to the owner. One condition
 * variable serves both directions, which is why notifications go to all waiters.
 */
#include "engine/core/BackgroundJob.h"

#include <utility>

namespace engine {

BackgroundJob::~BackgroundJob() {
    if (!thread_.joinable()) return;
    {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return done_; });
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void BackgroundJob::run(std::function<void()> job) {
    // If the previous job threw, its exception leaves from here and the new job is not queued.
    wait();
    if (!thread_.joinable()) thread_ = std::thread([this] { loop(); });
    {
        std::lock_guard lock(mutex_);
        job_ = std::move(job);
        queued_ = true;
        done_ = false;
    }
    running_ = true;
    wake_.notify_all();
}

void BackgroundJob::wait() {
    if (!running_) return;
    std::exception_ptr failure;
    {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return done_; });
        // Emptying the slot makes a failure surface once; running_ is cleared before the rethrow,
        // so a later run() starts normally.
        failure = std::exchange(failure_, nullptr);
    }
    running_ = false;
    if (failure) std::rethrow_exception(failure);
}

bool BackgroundJob::finished() {
    if (!running_) return true;
    std::lock_guard lock(mutex_);
    return done_;
}

void BackgroundJob::loop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return queued_ || stop_; });
        if (stop_) return;
        queued_ = false;
        std::function<void()> job = std::move(job_);
        // The job runs without the lock, so finished() can answer meanwhile instead of blocking
        // for the job's whole length.
        lock.unlock();
        std::exception_ptr failure;
        try {
            job();
        } catch (...) {
            failure = std::current_exception();
        }
        lock.lock();
        failure_ = failure;
        done_ = true;
        wake_.notify_all();
    }
}

}  // namespace engine
