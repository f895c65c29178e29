// Splits and resolves any logon text; what comes out must lie inside what went in.
#include "kvx/connect_string.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

namespace {

// An empty part passes wherever it points, since it refers to no characters.
bool liesWithin(std::string_view part, std::string_view whole) {
    if (part.empty())
        return true;
    // The built-in comparison of pointers into different objects has an unspecified result;
    // std::less_equal gives a total order, so a part from elsewhere is reliably caught.
    const std::less_equal<const char*> notAfter;
    return notAfter(whole.data(), part.data()) && notAfter(part.data() + part.size(), whole.data() + whole.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto parts = qorbel::kvxConnStringParse2(text);
    if (!parts)
        return 0;
    // The trap makes the fuzzer record the input as a failure.
    if (!liesWithin(parts->password, text) || !liesWithin(parts->identifier, text) || !liesWithin(parts->edition, text))
        __builtin_trap();
    // The answers are ignored from here on; the calls only have to return for any identifier.
    for (const auto access : {qorbel::KvxAccess::Full, qorbel::KvxAccess::Restricted, qorbel::KvxAccess::Web})
        static_cast<void>(qorbel::kvxIdentifierAllowed(parts->identifier, access));
    static_cast<void>(qorbel::KVXPIsConnectstringBEQ(parts->identifier));
    static_cast<void>(qorbel::resolveConnectIdentifier(parts->identifier));
    return 0;
}
