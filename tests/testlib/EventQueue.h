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
    std::shared_ptr<WindowThread> thread = WindowThread::Create([this](WindowThread::Task task) {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    });
    // Runs what has been handed over until `done` holds.
    bool RunUntil(const std::function<bool()>& done) {
        return testing_support::WaitUntil(done, 10000, [this] {
            std::deque<WindowThread::Task> tasks;
            {
                std::lock_guard lock(mutex_);
                tasks.swap(tasks_);
            }
            for (auto& task : tasks) task();
        }, 1);
    }

private:
    std::mutex mutex_;
    std::deque<WindowThread::Task> tasks_;
};

}  // namespace testing_support
