/*
 * Converts strings and arrays between Java and native memory. Strings travel as UTF-16 units,
 * which are paired and split here, and whatever cannot be converted becomes the replacement
 * character. The makers return an empty reference when Java fails, and the readers take a null
 * reference as nothing. jniHoldClasses must have succeeded before jniMakeStrings is used, since
 * that needs the String class.
 */
#include "host/java/values.h"

#include "kvx/text.h"

namespace qorbel {
namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kFirstPaired = 0x10000;
constexpr char32_t kHighSurrogates = 0xD800;
constexpr char32_t kLowSurrogates = 0xDC00;
constexpr int kSurrogateBits = 10;
constexpr char32_t kSurrogateMask = (1U << kSurrogateBits) - 1;
// In UTF-8 a single unit needs at most three bytes, and a surrogate pair needs four, within the
// six allowed for its two units.
constexpr std::size_t kMaxBytesPerUnit = 3;
/// More than a text holds inside itself, so that it lives in a block of its own, and a move leaves no copy behind.
constexpr std::size_t kBeyondInnerText = sizeof(Text);

// A global reference, because a local one would die with the native call that found it.
jclass stringClass = nullptr;

// Clears the low ten bits and compares the rest: 0xD83D becomes 0xD800, a high surrogate.
bool isAmong(char32_t unit, char32_t surrogates) {
    return (unit & ~kSurrogateMask) == surrogates;
}

void appendUtf16(Vector<jchar>& units, char32_t code) {
    if (code < kFirstPaired)
        return units.push_back(static_cast<jchar>(code));
    // For 0x1F600 the difference is 0xF600; its upper bits, 0x3D, give 0xD83D, and the low ten
    // bits, 0x200, give 0xDE00. Taking away 0x10000 does not change the low ten bits, so the
    // second unit can use the code itself.
    units.push_back(static_cast<jchar>(kHighSurrogates | (code - kFirstPaired) >> kSurrogateBits));
    units.push_back(static_cast<jchar>(kLowSurrogates | (code & kSurrogateMask)));
}

// Takes one character off the front of `units`, which must not be empty. 0xD83D followed by 0xDE00
// gives 0x1F600 and uses up both units. A surrogate without its partner uses up one and becomes
// kReplacement, so the unit after it is still read by itself.
char32_t takeCharacter(std::span<const jchar>& units) {
    const char32_t first = units[0];
    const char32_t second = units.size() > 1 ? units[1] : 0;
    const bool paired = isAmong(first, kHighSurrogates) && isAmong(second, kLowSurrogates);
    units = units.subspan(paired ? 2 : 1);
    if (paired)
        return kFirstPaired + ((first & kSurrogateMask) << kSurrogateBits | (second & kSurrogateMask));
    return isAmong(first, kHighSurrogates) || isAmong(first, kLowSurrogates) ? kReplacement : first;
}

} // namespace

bool jniClearException(JNIEnv& env) {
    if (!env.ExceptionCheck())
        return false;
    env.ExceptionDescribe();
    // Most JNI calls are forbidden while an exception is pending, so it has to go before the
    // caller carries on.
    env.ExceptionClear();
    return true;
}

bool jniHoldClasses(JNIEnv& env) {
    if (const auto found = jniResult<jclass>(env, env.FindClass("java/lang/String")))
        stringClass = static_cast<jclass>(env.NewGlobalRef(found.get()));
    return stringClass != nullptr;
}

void jniReleaseClasses(JNIEnv& env) {
    env.DeleteGlobalRef(std::exchange(stringClass, nullptr));
}

LocalRef<jstring> jniMakeString(JNIEnv& env, std::string_view text, Memory memory) {
    Vector<jchar> units(memory);
    // The extra unit gives even an empty text a block, so that NewString is not handed a null
    // pointer.
    units.reserve(text.size() + 1);
    while (!text.empty()) {
        const Character character = kvxNlsFirstChar(text);
        appendUtf16(units, character.code == Character::kInvalid ? kReplacement : character.code);
        text.remove_prefix(character.bytes);
    }
    return jniResult<jstring>(env, env.NewString(units.data(), static_cast<jsize>(units.size())));
}

LocalRef<jobjectArray> jniMakeStrings(JNIEnv& env, std::span<const Text> texts, Memory memory) {
    const auto count = static_cast<jsize>(texts.size());
    // Every element starts as the empty string, so one whose own string cannot be made stays empty
    // instead of null.
    auto array =
        jniResult<jobjectArray>(env, env.NewObjectArray(count, stringClass, jniMakeString(env, "", memory).get()));
    for (jsize index = 0; array && index < count; ++index) {
        if (const LocalRef<jstring> string = jniMakeString(env, texts[index], memory))
            env.SetObjectArrayElement(array.get(), index, string.get());
    }
    return array;
}

LocalRef<jintArray> jniMakeInts(JNIEnv& env, std::span<const jint> numbers) {
    const auto count = static_cast<jsize>(numbers.size());
    auto array = jniResult<jintArray>(env, env.NewIntArray(count));
    if (array)
        env.SetIntArrayRegion(array.get(), 0, count, numbers.data());
    return array;
}

std::optional<Text> jniReadString(JNIEnv& env, jstring string, Memory memory) {
    if (string == nullptr)
        return std::nullopt;
    // It may be a password: the units are wiped, and the text never moves to a larger block.
    Vector<jchar> units(env.GetStringLength(string), memory);
    Text text(memory);
    // Ten units reserve 30 bytes plus kBeyondInnerText, enough for the whole text before the first
    // character is appended.
    text.reserve(units.size() * kMaxBytesPerUnit + kBeyondInnerText);
    // Copies straight into our own buffer, so there is no other copy of the characters from JNI
    // that would escape the wiping.
    env.GetStringRegion(string, 0, static_cast<jsize>(units.size()), units.data());
    for (std::span<const jchar> rest = units; !rest.empty();)
        kvxNlsAppendChar(text, takeCharacter(rest));
    if (!units.empty())
        memWipe(units.data(), units.size() * sizeof(jchar));
    return text;
}

Vector<std::optional<Text>> jniReadStrings(JNIEnv& env, jobjectArray array, Memory memory) {
    Vector<std::optional<Text>> texts(memory);
    const jsize count = array != nullptr ? env.GetArrayLength(array) : 0;
    for (jsize index = 0; index < count; ++index) {
        const auto element = jniResult<jstring>(env, env.GetObjectArrayElement(array, index));
        // A null element is kept as an empty optional, so the later ones do not shift; Task relies
        // on these positions.
        texts.push_back(jniReadString(env, element.get(), memory));
    }
    return texts;
}

Vector<jint> jniReadInts(JNIEnv& env, jintArray array, Memory memory) {
    // A null array and an empty one give the same result.
    Vector<jint> numbers(array != nullptr ? env.GetArrayLength(array) : 0, memory);
    if (!numbers.empty())
        env.GetIntArrayRegion(array, 0, static_cast<jsize>(numbers.size()), numbers.data());
    return numbers;
}

} // namespace qorbel
