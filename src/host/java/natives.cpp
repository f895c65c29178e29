// What the Java machine calls: the load hooks, and the native methods of JNItoQorbelBridge.
#include "host/java/policy.h"
#include "host/java/task_loop.h"

using namespace qorbel;

namespace {

/// Null when the machine does not serve the version.
JNIEnv* environmentOf(JavaVM& machine) {
    void* env = nullptr;
    return machine.GetEnv(&env, JNI_VERSION_1_2) == JNI_OK ? static_cast<JNIEnv*>(env) : nullptr;
}

/// The body of a native method. A failure outside any session's work, for want of memory, becomes a Java error.
template <class Work>
auto guardNative(JNIEnv& env, Work work) -> decltype(work()) {
    try {
        return work();
    } catch (const std::exception& failure) {
        if (const auto error = env.FindClass("java/lang/InternalError"))
            env.ThrowNew(error, failure.what());
        return decltype(work())();
    }
}

} // namespace

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* machine, void*) {
    JNIEnv* env = environmentOf(*machine);
    return env != nullptr && jniHoldClasses(*env) ? JNI_VERSION_1_2 : JNI_ERR;
}

JNIEXPORT void JNICALL JNI_OnUnload(JavaVM* machine, void*) {
    if (JNIEnv* env = environmentOf(*machine))
        jniReleaseClasses(*env);
}

JNIEXPORT void JNICALL Java_korvan_qorbel_iqrbl_jni_JNItoQorbelBridge_init(JNIEnv* env, jclass, jobjectArray args) {
    guardNative(*env, [&] { jniSetPolicy(jniReadStrings(*env, args, heapMemory())); });
}

JNIEXPORT jint JNICALL Java_korvan_qorbel_iqrbl_jni_JNItoQorbelBridge_doTask(JNIEnv* env, jobject bridgeObject) {
    return guardNative(*env, [&] { return jniRunTasks(FrontEnd(*env, bridgeObject)); });
}

JNIEXPORT jstring JNICALL Java_korvan_qorbel_iqrbl_jni_JNItoQorbelBridge_getConnectedAs(JNIEnv* env, jclass,
                                                                                        jint handle) {
    return guardNative(*env, [&] { return jniMakeString(*env, jniConnectedAs(handle), heapMemory()).release(); });
}

JNIEXPORT void JNICALL Java_korvan_qorbel_iqrbl_jni_JNItoQorbelBridge_terminate(JNIEnv* env, jclass, jint handle) {
    guardNative(*env, [&] { jniEndSession(handle); });
}

} // extern "C"
