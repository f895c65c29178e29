// The message files that a session has open.
#pragma once

#include "kvx/message_file.h"

namespace qorbel {

struct MessageFileSet {
    MessageFile qb1File;
    MessageFile qb2File;
    MessageFile cpyFile;
};

} // namespace qorbel
