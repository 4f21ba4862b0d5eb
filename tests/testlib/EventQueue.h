#pragma once
// A window thread for the tests, run by the test's own thread when it says so.

#include "commands/WindowThread.h"
#include "testlib/WaitUntil.h"

#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace testing_support {

// A window thread's event queue, run when the test says so.
class EventQueue {
public:
    // Safe from any thread.
    void Post(WindowThread::Task task) {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    WindowThread::Poster Poster() {
        return [this](WindowThread::Task task) { Post(std::move(task)); };
    }
    std::shared_ptr<WindowThread> thread = WindowThread::Create(Poster());
    // Runs what has been handed over, and what that hands over, until
    // nothing is left.
    void Run() {
        for (;;) {
            std::deque<WindowThread::Task> tasks;
            {
                std::lock_guard lock(mutex_);
                tasks.swap(tasks_);
            }
            if (tasks.empty()) return;
            for (auto& task : tasks) task();
        }
    }
    // Runs what has been handed over until `done` holds.
    bool RunUntil(const std::function<bool()>& done) {
        return testing_support::WaitUntil(done, 10000, [this] { Run(); }, 1);
    }

private:
    std::mutex mutex_;
    std::deque<WindowThread::Task> tasks_;
};

}  // namespace testing_support
