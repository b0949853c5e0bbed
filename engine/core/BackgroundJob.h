#pragma once
// One job at a time on a thread of its own, started by one owner thread and waited for by it.
// The thread is created by the first run(), so an owner that never runs a job costs nothing.

#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace engine {

class BackgroundJob {
public:
    BackgroundJob() = default;
    ~BackgroundJob();  // waits for a running job, then ends the thread
    BackgroundJob(const BackgroundJob&) = delete;
    BackgroundJob& operator=(const BackgroundJob&) = delete;

    // Starts `job` on the thread; a job still running is waited for first.
    void run(std::function<void()> job);
    // Returns once the last job has finished; rethrows what it threw.
    void wait();
    // A job was started and not yet waited for (it may have finished meanwhile).
    bool running() const { return running_; }
    // The last job started is done (or none was): wait() would return at once. Never blocks on
    // the job, so an owner can do the work itself rather than wait for a thread still waking.
    bool finished();

private:
    void loop();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::function<void()> job_;
    std::exception_ptr failure_;
    bool queued_ = false;
    bool done_ = true;
    bool stop_ = false;
    bool running_ = false;  // the owner's own flag
    std::thread thread_;
};

}  // namespace engine
