/*
 * Remembers the kernel's id of the thread that calls Initialize and compares later callers with
 * it.
 */
#include "core/zip/ThreadManagement.h"

#include <unistd.h>

namespace core::zip {

std::int32_t ThreadManagement::GetCurrentThreadId() {
    return static_cast<std::int32_t>(::gettid());
}

void ThreadManagement::Initialize() {
    MainThreadId = GetCurrentThreadId();
}

bool ThreadManagement::IsMainThread() {
    // Zero means Initialize has not run, and the answer is then false on any thread.
    return MainThreadId != 0 && GetCurrentThreadId() == MainThreadId;
}

}  // namespace core::zip
