// The names of the files that commands read and write, and where those files are looked for.
#pragma once

#include "kvx/file.h"
#include "session/context.h"

#include <cstddef>
#include <string_view>

namespace qorbel {

/// The longest file name that SAVE, GET, EDIT and STORE take, in bytes.
inline constexpr std::size_t kMaxFileNameLength = 256;

/// The outcome of opening a file.
struct FileRecord {
    Text fullName; ///< also when the file is not open
    File file{};
    int osError = 0; ///< why it is not
};

/// The name, with the default extension when it has none.
Text scrBuildFullFileName(SessionContext& session, std::string_view name, std::string_view defaultExtension);

enum class FileUsage { Spool = 1, Edit = 2, Store = 3, Start = 5 };

/// Whether a name may be used. From compatibility 10.0 on it must hold none of " * < > ? |; before that it must hold no
/// blank, unless it names a script. Prints nothing.
bool scrCheckFileName(const SessionContext& session, std::string_view name, FileUsage usage);

/// Opens the file under its full name.
FileRecord scrOpenFile(SessionContext& session, std::string_view name, std::string_view defaultExtension,
                       FileMode mode);

/// Opens the file in the first folder of SQLPATH where that succeeds. A name with a folder of its own is not looked
/// for. On failure the full name is that of scrOpenFile.
FileRecord scrOpenOnSqlPath(SessionContext& session, std::string_view name, std::string_view defaultExtension,
                            FileMode mode);

} // namespace qorbel
