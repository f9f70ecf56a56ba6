/*
 * Implements the bridge for hosts without Java: each operation ignores its arguments and throws
 * the same JavaError through one helper. Callers that skip the hasJava check therefore get an
 * exception, not an empty handle or a zero.
 */
#include "platform/device/JavaBridge.h"

namespace platform::device {
namespace {
// Being noreturn lets the methods with a result end in this call without a return statement.
[[noreturn]] void NoJava() {
    throw JavaError(std::string(kNoJavaActivity));
}
}  // namespace

JavaHandle NoJavaBridge::CurrentActivity() {
    NoJava();
}

JavaHandle NoJavaBridge::FindClass(std::string_view /*qualifiedName*/) {
    NoJava();
}

void NoJavaBridge::CallVoid(const JavaHandle& /*target*/, std::string_view /*method*/,
                            std::string_view /*signature*/, const JavaArgs& /*args*/) {
    NoJava();
}

std::int32_t NoJavaBridge::CallInt(const JavaHandle& /*target*/, std::string_view /*method*/,
                                   std::string_view /*signature*/, const JavaArgs& /*args*/) {
    NoJava();
}

std::optional<std::string> NoJavaBridge::CallString(const JavaHandle& /*target*/,
                                                    std::string_view /*method*/,
                                                    std::string_view /*signature*/,
                                                    const JavaArgs& /*args*/) {
    NoJava();
}

}  // namespace platform::device
