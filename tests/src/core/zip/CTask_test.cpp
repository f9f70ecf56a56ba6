/*
 * Queues one piece of work with a follow-up and checks that both run in order on the same thread,
 * which is not the main one.
 */
#include "core/zip/CTask.h"

#include <gtest/gtest.h>

#include <future>
#include <string>
#include <vector>

#include "core/zip/ThreadManagement.h"

namespace {

using core::zip::CTask;
using core::zip::ThreadManagement;

TEST(CTask, TheWorkAndItsFollowUpRunInOrderOnOneWorkerThread) {
    ThreadManagement::Initialize();
    EXPECT_TRUE(ThreadManagement::IsMainThread());
    std::vector<std::string> steps;
    std::int32_t doThread = 0;
    std::promise<std::int32_t> okThread;
    CTask::Queue(
        [&] {
            steps.push_back("do");
            doThread = ThreadManagement::GetCurrentThreadId();
        },
        [&] {
            steps.push_back("ok");
            okThread.set_value(
                ThreadManagement::IsMainThread() ? 0 : ThreadManagement::GetCurrentThreadId());
        },
        1);
    // Blocks until the follow-up has set the promise. That hand-over also makes the worker's
    // writes to steps and doThread visible here, so they need no lock.
    const std::int32_t ok = okThread.get_future().get();
    EXPECT_EQ(steps, (std::vector<std::string>{"do", "ok"}));
    EXPECT_EQ(ok, doThread);
    EXPECT_NE(ok, ThreadManagement::MainThreadId);
}

}  // namespace
