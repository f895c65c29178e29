// The Java object that made a native call, and the methods by which the bridge calls it back.
#pragma once

#include "host/java/values.h"

namespace qorbel {

/// What a text given to addOutput is. Those below 8 are the output streams.
enum class AddOutputKind : jint {
    Normal = 1,
    Messages = 2,
    Help = 3,
    Prompt = 5,
    PageBreak = 7,
    EndOfTask = 8,
    InputWanted = 9,
    InputHidden = 10,
};

/// Serves one native call, on its thread. A method that is missing or throws counts as having returned null or 0.
class FrontEnd {
public:
    FrontEnd(JNIEnv& env, jobject bridgeObject);

    /// No task when it throws; then the exception is still pending, and must reach the caller of doTask.
    Vector<std::optional<Text>> consumeTask() const;

    /// True when the front end asks to cancel the running work.
    bool addOutput(std::string_view text, AddOutputKind kind) const;

    Text getInputVariable() const;
    Vector<jint> getSystemVariableKeys() const;

    /// A null element is an empty text.
    Vector<Text> getSystemVariableValues() const;

    void setSystemVariables(std::span<const jint> keys, std::span<const Text> values) const;
    void setScriptFromUrl(std::string_view script) const;

private:
    jmethodID findMethod(const char* name, const char* signature) const;

    template <class Reference>
    LocalRef<Reference> fetch(jmethodID method) const;

    JNIEnv& env_;
    jobject bridgeObject_;
    Memory memory_ = heapMemory();
    jmethodID consumeTask_ = findMethod("consumeTask", "()[Ljava/lang/String;");
    jmethodID addOutput_ = findMethod("addOutput", "(Ljava/lang/String;I)I");
    jmethodID getInputVariable_ = findMethod("getInputVariable", "()Ljava/lang/String;");
    jmethodID getSystemVariableKeys_ = findMethod("getSystemVariableKeys", "()[I");
    jmethodID getSystemVariableValues_ = findMethod("getSystemVariableValues", "()[Ljava/lang/String;");
    jmethodID setSystemVariables_ = findMethod("setSystemVariables", "([I[Ljava/lang/String;)V");
    jmethodID setScriptFromUrl_ = findMethod("setScriptFromURL", "(Ljava/lang/String;)V");
};

} // namespace qorbel
