#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform::device {

// What the Java side raised, a method or class that is not there, an argument list that
// does not fit the signature, or no Java at all. The pending Java exception, if any,
// has been cleared: the next call starts clean.
class JavaError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

inline constexpr std::string_view kNoJavaActivity = "no Java activity on this host";

// A Java object or class the bridge keeps alive for as long as a copy of the handle
// lives (a global reference, valid on every thread).
class JavaObject {
  public:
    virtual ~JavaObject() = default;
};
using JavaHandle = std::shared_ptr<const JavaObject>;

// An argument: Java int, Java string (UTF-8 here, UTF-16 there) or an object.
using JavaArg = std::variant<std::int32_t, std::string, JavaHandle>;
using JavaArgs = std::vector<JavaArg>;

// The engine's Java bridge: the current activity, classes by fully qualified name
// ("pkg.Name"), and instance methods called by name and JNI signature
// ("(Ljava/lang/String;I)V"). Any thread may call.
class JavaBridge {
  public:
    virtual ~JavaBridge() = default;

    // False on a host without Java, where callers answer the device questions with
    // their desktop defaults instead of calling.
    virtual bool hasJava() const = 0;

    virtual JavaHandle CurrentActivity() = 0;
    virtual JavaHandle FindClass(std::string_view qualifiedName) = 0;
    virtual void CallVoid(const JavaHandle& target, std::string_view method,
                          std::string_view signature, const JavaArgs& args) = 0;
    virtual std::int32_t CallInt(const JavaHandle& target, std::string_view method,
                                 std::string_view signature, const JavaArgs& args) = 0;
    // None for a null Java string.
    virtual std::optional<std::string> CallString(const JavaHandle& target, std::string_view method,
                                                  std::string_view signature,
                                                  const JavaArgs& args) = 0;
};

// The desktop: no Java. Every operation raises JavaError(kNoJavaActivity).
class NoJavaBridge final : public JavaBridge {
  public:
    bool hasJava() const override { return false; }
    JavaHandle CurrentActivity() override;
    JavaHandle FindClass(std::string_view qualifiedName) override;
    void CallVoid(const JavaHandle& target, std::string_view method, std::string_view signature,
                  const JavaArgs& args) override;
    std::int32_t CallInt(const JavaHandle& target, std::string_view method,
                         std::string_view signature, const JavaArgs& args) override;
    std::optional<std::string> CallString(const JavaHandle& target, std::string_view method,
                                          std::string_view signature,
                                          const JavaArgs& args) override;
};

}  // namespace platform::device
