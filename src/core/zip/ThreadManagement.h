#pragma once

#include <cstdint>

namespace core::zip {

// Which thread is the main one; Initialize is called on it.
class ThreadManagement {
  public:
    static inline std::int32_t MainThreadId = 0;

    static std::int32_t GetCurrentThreadId();
    static void Initialize();
    static bool IsMainThread();
};

}  // namespace core::zip
