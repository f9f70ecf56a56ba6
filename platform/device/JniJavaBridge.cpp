/*
 * Calls Java from C++ through JNI: it finds classes, reads the current activity from a static
 * field and invokes instance methods by name and signature. StartJvmBridge gets the process-wide
 * JVM from StartOrJoin, which creates or joins it under a mutex, and hands it to a JniJavaBridge.
 * Work in Java runs inside an AttachedEnv, and only global references wrapped in GlobalRef or
 * plain C++ values leave that scope. A call goes through signature parsing, argument conversion,
 * method lookup and invocation, and a pending Java exception becomes a JavaError. Without
 * WL_HAVE_JNI the same three functions are stubs, and starting the bridge throws.
 */
#include "platform/device/JniJavaBridge.h"

#ifdef WL_HAVE_JNI

#include <dlfcn.h>
#include <jni.h>

#include <algorithm>
#include <mutex>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/device/JavaText.h"

namespace platform::device {
namespace {

// Shared by the bridges and by every GlobalRef, so a handle that outlives its bridge still has a
// VM through which to release its reference.
struct Jvm {
    JavaVM* vm = nullptr;
};

// The process's JVM once started; JNI allows one, and it is never unloaded.
std::mutex& JvmMutex() {
    // Built on first use, which the language makes thread-safe, so no initialisation order between
    // source files matters.
    static std::mutex m;
    return m;
}
// Guarded by JvmMutex: StartOrJoin sets it and CurrentThreadAttachedToJvm copies it, both under
// the lock. Null until a start succeeds.
std::shared_ptr<Jvm>& ProcessJvm() {
    static std::shared_ptr<Jvm> jvm;
    return jvm;
}

// JNI names classes with slashes: "wanderlore.bridge.HostPlayer" becomes
// "wanderlore/bridge/HostPlayer".
std::string Slashed(std::string_view dotted) {
    std::string s(dotted);
    std::replace(s.begin(), s.end(), '.', '/');
    return s;
}

// A JNI environment for the calling thread, attached for this scope when it was not,
// with a local frame so the references a call makes go with it.
class AttachedEnv {
  public:
    // GetEnv tells an attached thread from a detached one. Only for a detached one does this
    // object make the attachment and later undo it, so a nested scope on the same thread leaves
    // the outer one's attachment alone.
    AttachedEnv(JavaVM* vm, bool localFrame) : vm_(vm) {
        void* env = nullptr;
        const jint got = vm->GetEnv(&env, JNI_VERSION_1_8);
        if (got == JNI_EDETACHED) {
            if (vm->AttachCurrentThread(&env, nullptr) != JNI_OK) {
                throw JavaError("cannot attach this thread to the JVM");
            }
            attached_ = true;
        } else if (got != JNI_OK) {
            throw JavaError("no JNI environment for this thread");
        }
        env_ = static_cast<JNIEnv*>(env);
        if (localFrame) {
            // On a thread that stays attached nothing else would free the local references soon,
            // so the frame bounds their life. 32 is the number of references it has room reserved
            // for.
            if (env_->PushLocalFrame(32) != 0) {
                // A failed push leaves an exception pending, and a constructor that throws gets no
                // destructor call, so the exception and the attachment are both undone by hand
                // here.
                env_->ExceptionClear();
                Detach();
                throw JavaError("no room for a local frame in the JVM");
            }
            framed_ = true;
        }
    }
    ~AttachedEnv() {
        // The frame goes first: once the thread is detached, env_ may no longer be used.
        if (framed_) {
            env_->PopLocalFrame(nullptr);
        }
        Detach();
    }
    // A copy would pop the frame and detach the thread a second time.
    AttachedEnv(const AttachedEnv&) = delete;
    AttachedEnv& operator=(const AttachedEnv&) = delete;
    JNIEnv* operator->() const { return env_; }
    JNIEnv* get() const { return env_; }

  private:
    void Detach() {
        if (attached_) {
            vm_->DetachCurrentThread();
            attached_ = false;
        }
    }
    JavaVM* vm_;
    JNIEnv* env_ = nullptr;
    bool attached_ = false;
    bool framed_ = false;
};

// Copies the UTF-16 units into our own buffer, so there is nothing to release afterwards. The
// length counts units, not characters: one emoji outside the 16-bit range counts as two. A null
// reference gives nullopt, which keeps it apart from an empty string.
std::optional<std::string> ReadString(JNIEnv* env, jstring s) {
    if (s == nullptr) {
        return std::nullopt;
    }
    const jsize length = env->GetStringLength(s);
    std::u16string units(static_cast<std::size_t>(length), u'\0');
    env->GetStringRegion(s, 0, length, reinterpret_cast<jchar*>(units.data()));
    return FromUtf16(units);
}

// The pending exception's toString, cleared; the describing itself may not throw on.
std::string TakeException(JNIEnv* env) {
    // The exception must be cleared before the calls below, since GetMethodID and CallObjectMethod
    // may not run with one pending. The local reference in thrown keeps the object usable after
    // that.
    jthrowable thrown = env->ExceptionOccurred();
    env->ExceptionClear();
    if (thrown == nullptr) {
        return "a Java exception";
    }
    jclass type = env->GetObjectClass(thrown);
    jmethodID toString = env->GetMethodID(type, "toString", "()Ljava/lang/String;");
    if (toString == nullptr) {
        env->ExceptionClear();
        return "a Java exception";
    }
    auto* text = static_cast<jstring>(env->CallObjectMethod(thrown, toString));
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return "a Java exception";
    }
    // A toString that returns null ends in the same fallback text.
    return ReadString(env, text).value_or("a Java exception");
}

// Turns a pending Java exception into a JavaError and leaves none pending on the thread; with none
// pending it does nothing, so it can follow a JNI call directly. The message is what, a colon and
// the exception's own text.
void ThrowIfPending(JNIEnv* env, const std::string& what) {
    if (env->ExceptionCheck()) {
        throw JavaError(what + ": " + TakeException(env));
    }
}

// Owns one JNI global reference, which stays valid across threads and local frames until deleted.
// The type also marks objects that belong to this bridge: Call and Convert find the reference by a
// dynamic_cast to it.
class GlobalRef final : public JavaObject {
  public:
    GlobalRef(std::shared_ptr<Jvm> jvm, jobject ref) : jvm_(std::move(jvm)), ref_(ref) {}
    ~GlobalRef() override {
        try {
            // The last handle may be dropped on a thread that is not attached, hence the
            // AttachedEnv. It needs no local frame, because deleting a global reference makes no
            // local ones.
            const AttachedEnv env(jvm_->vm, false);
            env->DeleteGlobalRef(ref_);
        } catch (const JavaError&) {
            // A thread the JVM refuses keeps the reference; it is not worth a crash.
        }
    }
    // Two copies would delete the same reference twice.
    GlobalRef(const GlobalRef&) = delete;
    GlobalRef& operator=(const GlobalRef&) = delete;
    jobject get() const { return ref_; }

  private:
    std::shared_ptr<Jvm> jvm_;
    jobject ref_;
};

// Object is accepted only as a parameter and Void only as a result; ParseSignature refuses them
// the other way round.
enum class Kind { Int, String, Object, Void };

// The parameter kinds and the result kind of a JNI method signature; only the kinds a
// call can carry (int, String, other objects; void, int and String results).
struct Signature {
    std::vector<Kind> params;
    Kind result = Kind::Void;
};

// Reads one type at position at and moves at past it. For "Ljava/lang/String;I" from 0 it returns
// String and leaves at on 18, the I. Types outside the set, such as J, Z or an array's [, give
// nullopt.
std::optional<Kind> ReadType(std::string_view s, std::size_t& at) {
    if (at >= s.size()) {
        return std::nullopt;
    }
    const char c = s[at++];
    if (c == 'I') {
        return Kind::Int;
    }
    if (c == 'V') {
        return Kind::Void;
    }
    if (c != 'L') {
        return std::nullopt;
    }
    const std::size_t end = s.find(';', at);
    // Refuses a name without its closing semicolon and the empty name in "L;".
    if (end == std::string_view::npos || end == at) {
        return std::nullopt;
    }
    const std::string_view name = s.substr(at, end - at);
    at = end + 1;
    return name == "java/lang/String" ? Kind::String : Kind::Object;
}

// For "(ILjava/lang/String;)V" the loop reads the int at 1 and the String at 2, and stops on the
// bracket at 20. The result is read at 21, which leaves at on 22, the length of the text.
Signature ParseSignature(std::string_view s) {
    const auto bad = [&] {
        return JavaError("unsupported or malformed JNI signature \"" + std::string(s) + "\"");
    };
    if (s.empty() || s[0] != '(') {
        throw bad();
    }
    Signature sig;
    std::size_t at = 1;
    while (at < s.size() && s[at] != ')') {
        const auto kind = ReadType(s, at);
        // ReadType knows V as a type, but it is no parameter, so "(V)V" is refused here.
        if (!kind || *kind == Kind::Void) {
            throw bad();
        }
        sig.params.push_back(*kind);
    }
    if (at >= s.size()) {
        throw bad();
    }
    ++at;
    const auto result = ReadType(s, at);
    // Text after the result, as in "()VI", is refused, and so is an object result.
    if (!result || at != s.size() || *result == Kind::Object) {
        throw bad();
    }
    sig.result = *result;
    return sig;
}

const char* KindName(Kind k) {
    switch (k) {
        case Kind::Int:
            return "int";
        case Kind::String:
            return "String";
        case Kind::Object:
            return "object";
        case Kind::Void:
            break;
    }
    return "void";
}

// The fields are set in the constructor and only read afterwards. Each operation that needs Java
// makes its own AttachedEnv, so a caller's thread need not be attached beforehand.
class JniJavaBridge final : public JavaBridge {
  public:
    JniJavaBridge(std::shared_ptr<Jvm> jvm, JvmOptions options)
        : jvm_(std::move(jvm)), options_(std::move(options)) {}

    bool hasJava() const override { return true; }

    // The field is read anew on each call, so a change of activity shows in the next one; handles
    // given out earlier keep referring to the old object.
    JavaHandle CurrentActivity() override {
        const AttachedEnv env(jvm_->vm, true);
        jclass player = FindClassIn(env.get(), options_.playerClass);
        // A field descriptor wraps the slashed name: "a.b.C" gives "La/b/C;". It must match the
        // type the field is declared with, not the class of the object it holds.
        const std::string type = "L" + Slashed(options_.activityClass) + ";";
        jfieldID field =
            env->GetStaticFieldID(player, options_.activityField.c_str(), type.c_str());
        ThrowIfPending(env.get(), "no static field " + options_.activityField + " of type " + type +
                                      " on " + options_.playerClass);
        jobject activity = env->GetStaticObjectField(player, field);
        ThrowIfPending(env.get(), "reading the current activity");
        if (activity == nullptr) {
            throw JavaError("the current activity is null");
        }
        // The local reference ends with the frame when env goes out of scope, so a global one is
        // made first.
        return Keep(env.get(), activity);
    }

    // The handle refers to the java.lang.Class object itself, so methods called on it are those of
    // Class, not static methods of the named class.
    JavaHandle FindClass(std::string_view qualifiedName) override {
        const AttachedEnv env(jvm_->vm, true);
        return Keep(env.get(), FindClassIn(env.get(), qualifiedName));
    }

    void CallVoid(const JavaHandle& target, std::string_view method, std::string_view signature,
                  const JavaArgs& args) override {
        // Call needs a value to return, so the lambda yields a 0 that is dropped.
        Call<int>(target, method, signature, args, Kind::Void,
                  [](JNIEnv* env, jobject obj, jmethodID id, const jvalue* values) {
                      env->CallVoidMethodA(obj, id, values);
                      return 0;
                  });
    }

    std::int32_t CallInt(const JavaHandle& target, std::string_view method,
                         std::string_view signature, const JavaArgs& args) override {
        return Call<std::int32_t>(
            target, method, signature, args, Kind::Int,
            [](JNIEnv* env, jobject obj, jmethodID id, const jvalue* values) {
                return static_cast<std::int32_t>(env->CallIntMethodA(obj, id, values));
            });
    }

    std::optional<std::string> CallString(const JavaHandle& target, std::string_view method,
                                          std::string_view signature,
                                          const JavaArgs& args) override {
        // Read inside the call's local frame; null (also when Java threw) reads none.
        return Call<std::optional<std::string>>(
            target, method, signature, args, Kind::String,
            [](JNIEnv* env, jobject obj, jmethodID id, const jvalue* values) {
                auto* s = static_cast<jstring>(env->CallObjectMethodA(obj, id, values));
                // ReadString makes JNI calls that are not allowed with an exception pending. The
                // exception is left in place, and Call raises it once the lambda returns.
                if (env->ExceptionCheck()) {
                    return std::optional<std::string>();
                }
                return ReadString(env, s);
            });
    }

  private:
    // NewGlobalRef gives null when memory runs out. ThrowIfPending then reports Java's exception
    // if there is one, and the plain throw covers the case without.
    JavaHandle Keep(JNIEnv* env, jobject local) {
        jobject global = env->NewGlobalRef(local);
        if (global == nullptr) {
            ThrowIfPending(env, "keeping a Java reference");
            throw JavaError("the JVM gave no global reference");
        }
        return std::make_shared<const GlobalRef>(jvm_, global);
    }

    // Returns a local reference, valid only until the caller's frame is popped.
    static jclass FindClassIn(JNIEnv* env, std::string_view qualifiedName) {
        const std::string name = Slashed(qualifiedName);
        // On a native thread with no Java caller, FindClass uses the system class loader, so the
        // class has to be on the JVM's class path.
        jclass type = env->FindClass(name.c_str());
        ThrowIfPending(env, "no Java class " + std::string(qualifiedName));
        if (type == nullptr) {
            throw JavaError("no Java class " + std::string(qualifiedName));
        }
        return type;
    }

    // The common path of CallVoid, CallInt and CallString, which differ in the expected kind and
    // in invoke. JNI does not check the values against the method's parameters, and a wrong kind
    // or count there is undefined behaviour, so both are checked here against the signature first.
    template <class Result, class Invoke>
    Result Call(const JavaHandle& target, std::string_view method, std::string_view signature,
                const JavaArgs& args, Kind expected, Invoke invoke) {
        const std::string what = std::string(method) + std::string(signature);
        const Signature sig = ParseSignature(signature);
        if (sig.result != expected) {
            throw JavaError(what + ": the signature returns " + KindName(sig.result) + ", not " +
                            KindName(expected));
        }
        if (sig.params.size() != args.size()) {
            throw JavaError(what + ": " + std::to_string(args.size()) + " arguments for " +
                            std::to_string(sig.params.size()) + " parameters");
        }
        // A null handle and a JavaObject that is not a GlobalRef both give null here.
        const auto* self = dynamic_cast<const GlobalRef*>(target.get());
        if (self == nullptr) {
            throw JavaError(what + ": called on no Java object");
        }
        // Opened after the checks that need no JVM. Its frame lasts until Call returns, so the
        // strings Convert makes stay valid through invoke.
        const AttachedEnv env(jvm_->vm, true);
        std::vector<jvalue> values(args.size());
        for (std::size_t i = 0; i < args.size(); ++i) {
            values[i] = Convert(env.get(), what, i, sig.params[i], args[i]);
        }
        jclass type = env->GetObjectClass(self->get());
        const std::string name(method);
        const std::string sigText(signature);
        // Looks up an instance method, inherited ones included, by exact name and signature; a
        // miss leaves a Java exception pending.
        jmethodID id = env->GetMethodID(type, name.c_str(), sigText.c_str());
        ThrowIfPending(env.get(), "no method " + what);
        if (id == nullptr) {
            throw JavaError("no method " + what);
        }
        Result result = invoke(env.get(), self->get(), id, values.data());
        // Checked before the result is handed back, since a value returned from a method that
        // threw means nothing.
        ThrowIfPending(env.get(), what);
        return result;
    }

    // The argument's type must match the parsed kind; an int is not turned into a string, for
    // example. Of an object only its being one is checked, so the caller must pass one of the
    // parameter's class.
    static jvalue Convert(JNIEnv* env, const std::string& what, std::size_t i, Kind kind,
                          const JavaArg& arg) {
        jvalue v{};
        const auto mismatch = [&](const char* given) {
            return JavaError(what + ": argument " + std::to_string(i + 1) + " is " + given +
                             ", the signature wants " + KindName(kind));
        };
        if (const auto* n = std::get_if<std::int32_t>(&arg)) {
            if (kind != Kind::Int) {
                throw mismatch("an int");
            }
            v.i = *n;
        } else if (const auto* s = std::get_if<std::string>(&arg)) {
            if (kind != Kind::String) {
                throw mismatch("a string");
            }
            const std::u16string units = ToUtf16(*s);
            // The length is passed along, so a zero inside the text does not end the string early.
            v.l = env->NewString(reinterpret_cast<const jchar*>(units.data()),
                                 static_cast<jsize>(units.size()));
            ThrowIfPending(env, what);
        } else {
            const auto& handle = std::get<JavaHandle>(arg);
            if (kind != Kind::Object) {
                throw mismatch("an object");
            }
            const auto* ref = dynamic_cast<const GlobalRef*>(handle.get());
            // A null handle is a valid argument and becomes Java's null; a JavaObject that is not
            // a GlobalRef has no reference to pass and is refused.
            if (handle != nullptr && ref == nullptr) {
                throw mismatch("an object of no JVM");
            }
            v.l = ref != nullptr ? ref->get() : nullptr;
        }
        return v;
    }

    std::shared_ptr<Jvm> jvm_;
    JvmOptions options_;
};

using CreateJavaVM = jint (*)(JavaVM**, void**, void*);
using GetCreatedJavaVMs = jint (*)(JavaVM**, jsize, jsize*);

// The lock is held for the whole start, so two threads cannot both create a VM: the second finds
// jvm set and returns it. If a step throws, jvm stays null and a later call tries again. Once it
// is set, the class path, JVM options and libjvm path of later calls have no effect.
std::shared_ptr<Jvm> StartOrJoin(const JvmOptions& options) {
    const std::lock_guard lock(JvmMutex());
    auto& jvm = ProcessJvm();
    if (jvm) {
        return jvm;
    }
    const std::string path = options.libjvm.empty() ? WL_LIBJVM_PATH : options.libjvm;
    // Never closed: a JVM cannot be unloaded from its process.
    void* lib = dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL);
    if (lib == nullptr) {
        // Read once into why, because dlerror clears its message when it returns it.
        const char* why = dlerror();
        throw JavaError("cannot open " + path + ": " + (why != nullptr ? why : "unknown"));
    }
    auto create = reinterpret_cast<CreateJavaVM>(dlsym(lib, "JNI_CreateJavaVM"));
    auto created = reinterpret_cast<GetCreatedJavaVMs>(dlsym(lib, "JNI_GetCreatedJavaVMs"));
    if (create == nullptr || created == nullptr) {
        throw JavaError(path + " has no JNI entry points");
    }
    JavaVM* vm = nullptr;
    jsize count = 0;
    // The process may already have a JVM that was not started here, as when the host is itself a
    // Java program. That one is joined, and the options below go unused.
    if (created(&vm, 1, &count) != JNI_OK || count == 0) {
        std::vector<std::string> texts = {"-Djava.class.path=" + options.classPath,
                                          // The host keeps its own signal handling.
                                          "-Xrs"};
        texts.insert(texts.end(), options.jvmOptions.begin(), options.jvmOptions.end());
        std::vector<JavaVMOption> jvmOptions(texts.size());
        // Each optionString points into texts, so all strings are added before the first pointer
        // is taken, and texts must stay unchanged until create returns.
        for (std::size_t i = 0; i < texts.size(); ++i) {
            jvmOptions[i].optionString = texts[i].data();
            jvmOptions[i].extraInfo = nullptr;
        }
        JavaVMInitArgs init{};
        init.version = JNI_VERSION_1_8;
        init.nOptions = static_cast<jint>(jvmOptions.size());
        init.options = jvmOptions.data();
        // An option the JVM does not know makes the start fail instead of being skipped.
        init.ignoreUnrecognized = JNI_FALSE;
        void* env = nullptr;
        // Success leaves the calling thread attached, and nothing here detaches it; an AttachedEnv
        // made on it later finds that attachment and keeps it.
        if (const jint r = create(&vm, &env, &init); r != JNI_OK) {
            throw JavaError("the JVM did not start (JNI error " + std::to_string(r) + ")");
        }
    }
    jvm = std::make_shared<Jvm>(Jvm{vm});
    return jvm;
}

}  // namespace

bool HaveJvmBridge() {
    return true;
}

// Each call makes a new bridge with its own player class and activity names, though the JVM
// beneath is shared.
std::shared_ptr<JavaBridge> StartJvmBridge(const JvmOptions& options) {
    return std::make_shared<JniJavaBridge>(StartOrJoin(options), options);
}

bool CurrentThreadAttachedToJvm() {
    std::shared_ptr<Jvm> jvm;
    {
        const std::lock_guard lock(JvmMutex());
        // Copied under the lock and used after it, so GetEnv runs without holding up a start. The
        // query itself attaches nothing.
        jvm = ProcessJvm();
    }
    if (!jvm) {
        return false;
    }
    void* env = nullptr;
    return jvm->vm->GetEnv(&env, JNI_VERSION_1_8) == JNI_OK;
}

}  // namespace platform::device

#else

namespace platform::device {

bool HaveJvmBridge() {
    return false;
}

// Throws instead of returning null, so a caller that gets a pointer has a bridge.
std::shared_ptr<JavaBridge> StartJvmBridge(const JvmOptions& /*options*/) {
    throw JavaError("this build has no JVM bridge (no JDK was found)");
}

bool CurrentThreadAttachedToJvm() {
    return false;
}

}  // namespace platform::device

#endif
