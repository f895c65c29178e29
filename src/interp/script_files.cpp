#include "interp/script_files.h"

#include "kvx/system.h"
#include "session/version.h"

#include <algorithm>
#include <cerrno>

namespace qorbel {
namespace {

FileRecord openFullName(Text fullName, FileMode mode) {
    FileRecord record{std::move(fullName)};
    record.osError = record.file.open(record.fullName, mode);
    return record;
}

/// Takes the next folder of a search path, whose folders are separated by colons or semicolons.
std::string_view nextFolder(std::string_view& path) {
    const std::string_view folder = path.substr(0, path.find_first_of(":;"));
    path.remove_prefix(std::min(folder.size() + 1, path.size()));
    return folder;
}

} // namespace

Text scrBuildFullFileName(SessionContext& session, std::string_view name, std::string_view defaultExtension) {
    Text fullName(name, session.memory);
    kvxSysAddExtension(fullName, defaultExtension);
    return fullName;
}

bool scrCheckFileName(const SessionContext& session, std::string_view name, FileUsage usage) {
    if (sysvCompatibilityAtLeast(session, {10, 0}))
        return name.find_first_of("\"*<>?|") == std::string_view::npos;
    return usage == FileUsage::Start || name.find(' ') == std::string_view::npos;
}

FileRecord scrOpenFile(SessionContext& session, std::string_view name, std::string_view defaultExtension,
                       FileMode mode) {
    return openFullName(scrBuildFullFileName(session, name, defaultExtension), mode);
}

FileRecord scrOpenOnSqlPath(SessionContext& session, std::string_view name, std::string_view defaultExtension,
                            FileMode mode) {
    FileRecord missing{.fullName = scrBuildFullFileName(session, name, defaultExtension), .osError = ENOENT};
    if (!kvxSysFileNameParse(name).directory.empty())
        return missing;
    for (std::string_view path = kvxSysGetEnv("SQLPATH").value_or(""); !path.empty();) {
        Text fullName(nextFolder(path), session.memory);
        if (fullName.empty())
            continue;
        fullName.append(fullName.ends_with('/') ? "" : "/").append(missing.fullName);
        if (FileRecord found = openFullName(std::move(fullName), mode); found.file)
            return found;
    }
    return missing;
}

} // namespace qorbel
