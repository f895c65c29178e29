// One bind variable, for the files that declare, bind and print them.
#pragma once

#include "db/bind_variables.h"
#include "kvx/statement.h"

namespace qorbel {

struct BindVariable {
    Text name;                 ///< in lower case
    std::string_view typeWord; ///< as VARIABLE lists it
    KvxVariable value;
};

} // namespace qorbel
