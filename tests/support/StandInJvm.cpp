/*
 * Gives tests one shared JVM bridge and reads back the calls recorded on the Java side; a build
 * without WL_JAVA_CLASSES_DIR throws JavaError instead.
 */
#include "support/StandInJvm.h"

#include "platform/device/JniJavaBridge.h"

namespace wltest {

std::shared_ptr<platform::device::JavaBridge> StandInJvm() {
#ifdef WL_JAVA_CLASSES_DIR
    // Initialised once, even with several threads calling; if the start throws, the next call
    // tries again.
    static const auto bridge = [] {
        platform::device::JvmOptions options;
        options.classPath = WL_JAVA_CLASSES_DIR;
        options.jvmOptions = {"-Xcheck:jni"};
        return platform::device::StartJvmBridge(options);
    }();
    return bridge;
#else
    throw platform::device::JavaError("this test binary knows no stand-in Java classes");
#endif
}

std::string TakeJavaCalls() {
    const auto bridge = StandInJvm();
    return bridge->CallString(bridge->CurrentActivity(), "TakeCalls", "()Ljava/lang/String;", {})
        .value_or("<null>");
}

}  // namespace wltest
