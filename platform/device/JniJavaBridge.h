#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/device/JavaBridge.h"

namespace platform::device {

// The Java bridge over a JVM in this process, through JNI. libjvm is opened at run time.
// A process has one JVM (JNI cannot make a second): the first start creates it with its
// class path, later starts join it. What the bridge keeps is held as global references;
// every call runs in its own local frame; a thread that is not attached is attached for
// the call and detached after it.
struct JvmOptions {
    std::string classPath;
    std::vector<std::string> jvmOptions;  // further options such as "-Xcheck:jni"
    std::string libjvm;                   // empty: the one found at build time
    // Where the current activity is read: a static field of the player class.
    std::string playerClass = "wanderlore.bridge.HostPlayer";
    std::string activityField = "currentActivity";
    std::string activityClass = "wanderlore.bridge.GameActivity";
};

// False when this build has no JNI: StartJvmBridge then always raises.
bool HaveJvmBridge();

// JavaError when libjvm cannot be opened or the JVM does not start.
std::shared_ptr<JavaBridge> StartJvmBridge(const JvmOptions& options);

// Whether the calling thread is attached to this process's JVM (false without one).
bool CurrentThreadAttachedToJvm();

}  // namespace platform::device
