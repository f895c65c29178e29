// Texts and arrays on their way to and from Java.
//
// Strings cross as UTF-16, since the interface's own UTF-8 is a modified form that a Java machine may abort on when
// given anything else. What is no character, an invalid byte or half a surrogate pair, becomes U+FFFD.
#pragma once

#include "kvx/storage.h"

#include <jni.h>

#include <optional>
#include <span>
#include <string_view>

namespace qorbel {

/// A local reference, dropped at the end of the scope: one native call may run any number of tasks.
template <class Reference>
class LocalRef {
public:
    LocalRef(JNIEnv& env, jobject reference) : env_(env), reference_(static_cast<Reference>(reference)) {}
    LocalRef(LocalRef&& other) noexcept : env_(other.env_), reference_(std::exchange(other.reference_, nullptr)) {}
    ~LocalRef() { env_.DeleteLocalRef(reference_); }

    Reference get() const { return reference_; }
    Reference release() { return std::exchange(reference_, nullptr); }
    explicit operator bool() const { return reference_ != nullptr; }

private:
    JNIEnv& env_;
    Reference reference_;
};

/// Has the Java machine print the pending exception, and clears it. False when there was none.
bool jniClearException(JNIEnv& env);

/// Takes over what a call has just returned; null when the call threw.
template <class Reference>
LocalRef<Reference> jniResult(JNIEnv& env, jobject result) {
    return {env, jniClearException(env) ? nullptr : result};
}

/// Keep the Java classes that the routines below need, for as long as the library is loaded.
bool jniHoldClasses(JNIEnv& env);
void jniReleaseClasses(JNIEnv& env);

/// These are null when the Java machine has no room.
LocalRef<jstring> jniMakeString(JNIEnv& env, std::string_view text, Memory memory);
LocalRef<jobjectArray> jniMakeStrings(JNIEnv& env, std::span<const Text> texts, Memory memory);
LocalRef<jintArray> jniMakeInts(JNIEnv& env, std::span<const jint> numbers);

/// Nothing for null.
std::optional<Text> jniReadString(JNIEnv& env, jstring string, Memory memory);

/// A null array has no elements.
Vector<std::optional<Text>> jniReadStrings(JNIEnv& env, jobjectArray array, Memory memory);
Vector<jint> jniReadInts(JNIEnv& env, jintArray array, Memory memory);

} // namespace qorbel
