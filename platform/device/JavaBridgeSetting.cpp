/*
 * Chooses the Java bridge from one setting, so that callers get a usable object whether or not a
 * JVM starts.
 */
#include "platform/device/JavaBridgeSetting.h"

#include <string>

#include "platform/device/JniJavaBridge.h"
#include "platform/io/Settings.h"
#include "platform/log/Log.h"

namespace platform::device {

std::shared_ptr<JavaBridge> MakeJavaBridge(const platform::io::Settings& settings) {
    const std::string classPath = settings.Get(kJavaBridgeSetting, "");
    if (classPath.empty()) {
        return std::make_shared<NoJavaBridge>();
    }
    // Only JavaError leads to the fallback; an exception of another type passes on to the caller.
    try {
        JvmOptions options;
        options.classPath = classPath;
        return StartJvmBridge(options);
    } catch (const JavaError& e) {
        platform::log::Error(std::string("Java bridge: ") + e.what() + "; going on without Java");
        return std::make_shared<NoJavaBridge>();
    }
}

}  // namespace platform::device
