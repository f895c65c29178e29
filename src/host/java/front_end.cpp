/*
 * Calls the Java bridge object back over JNI for the length of one native call. The method IDs are
 * looked up once, at construction, and a failed lookup leaves a null ID that each call tests
 * before use. Arguments and results pass through the converters of values.h, so callers see only
 * native types. A Java exception is cleared before control returns to the caller, except in
 * consumeTask, which leaves it pending.
 */
#include "host/java/front_end.h"

namespace qorbel {

// The method IDs are set by default member initializers that call findMethod, so env_ and
// bridgeObject_ must stay declared ahead of them.
FrontEnd::FrontEnd(JNIEnv& env, jobject bridgeObject) : env_(env), bridgeObject_(bridgeObject) {}

jmethodID FrontEnd::findMethod(const char* name, const char* signature) const {
    const LocalRef<jclass> bridgeClass(env_, env_.GetObjectClass(bridgeObject_));
    const auto method = env_.GetMethodID(bridgeClass.get(), name, signature);
    // A failed lookup leaves a Java exception pending, and the next lookup must not run with one.
    return jniClearException(env_) ? nullptr : method;
}

template <class Reference>
LocalRef<Reference> FrontEnd::fetch(jmethodID method) const {
    return jniResult<Reference>(env_, method != nullptr ? env_.CallObjectMethod(bridgeObject_, method) : nullptr);
}

Vector<std::optional<Text>> FrontEnd::consumeTask() const {
    if (consumeTask_ == nullptr)
        return Vector<std::optional<Text>>(memory_);
    const LocalRef<jobjectArray> task(env_, env_.CallObjectMethod(bridgeObject_, consumeTask_));
    // The exception is left for the caller of doTask, which ends here.
    if (env_.ExceptionCheck())
        return Vector<std::optional<Text>>(memory_);
    return jniReadStrings(env_, task.get(), memory_);
}

bool FrontEnd::addOutput(std::string_view text, AddOutputKind kind) const {
    const LocalRef<jstring> string = jniMakeString(env_, text, memory_);
    if (!string || addOutput_ == nullptr)
        return false;
    // The exception is tested first, because the answer means nothing after a throw; a throw
    // therefore never counts as a cancel.
    const jint answer = env_.CallIntMethod(bridgeObject_, addOutput_, string.get(), static_cast<jint>(kind));
    return !jniClearException(env_) && answer != 0;
}

Text FrontEnd::getInputVariable() const {
    return jniReadString(env_, fetch<jstring>(getInputVariable_).get(), memory_).value_or(Text(memory_));
}

Vector<jint> FrontEnd::getSystemVariableKeys() const {
    return jniReadInts(env_, fetch<jintArray>(getSystemVariableKeys_).get(), memory_);
}

// Keeps one text for each array element, so that a value's index still matches that of its key.
Vector<Text> FrontEnd::getSystemVariableValues() const {
    Vector<Text> values(memory_);
    for (const std::optional<Text>& value :
         jniReadStrings(env_, fetch<jobjectArray>(getSystemVariableValues_).get(), memory_))
        values.push_back(value.value_or(Text(memory_)));
    return values;
}

void FrontEnd::setSystemVariables(std::span<const jint> keys, std::span<const Text> values) const {
    const LocalRef<jintArray> javaKeys = jniMakeInts(env_, keys);
    const LocalRef<jobjectArray> javaValues = jniMakeStrings(env_, values, memory_);
    // Java gets both arrays or no call at all, so a failed allocation never passes it a null.
    if (javaKeys && javaValues && setSystemVariables_ != nullptr)
        env_.CallVoidMethod(bridgeObject_, setSystemVariables_, javaKeys.get(), javaValues.get());
    jniClearException(env_);
}

void FrontEnd::setScriptFromUrl(std::string_view script) const {
    const LocalRef<jstring> string = jniMakeString(env_, script, memory_);
    if (string && setScriptFromUrl_ != nullptr)
        env_.CallVoidMethod(bridgeObject_, setScriptFromUrl_, string.get());
    jniClearException(env_);
}

} // namespace qorbel
