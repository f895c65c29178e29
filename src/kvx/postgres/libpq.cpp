/*
 * Opens libpq at the first lookup and resolves its functions by name, turning a null from the
 * loader into a Failure with dlerror's text.
 */
#include "kvx/postgres/libpq.h"

#include "kvx/failure.h"

#include <dlfcn.h>

#include <string>

namespace qorbel::postgres {
namespace {

void* found(void* address) {
    if (address == nullptr)
        throw makeFailure(kvn::kNotSupported,
                          std::string("the PostgreSQL client library cannot be used: ") + dlerror());
    return address;
}

} // namespace

void* findInLibpq(const char* name) {
    // If this throws, the static stays uninitialised and the next call tries again.
    static void* const library = found(dlopen("libpq.so.5", RTLD_LAZY | RTLD_LOCAL));
    return found(dlsym(library, name));
}

} // namespace qorbel::postgres
