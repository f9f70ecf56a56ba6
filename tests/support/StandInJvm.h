#pragma once

#include <memory>
#include <string>

#include "platform/device/JavaBridge.h"

namespace wltest {

// The process's JVM bridge over the stand-in Java side compiled into the build tree,
// with JNI's own checks on. Started on first use (one JVM per process).
std::shared_ptr<platform::device::JavaBridge> StandInJvm();

// What the stand-in activity recorded since the last read, one call a line.
std::string TakeJavaCalls();

}  // namespace wltest
