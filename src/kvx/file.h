// Files and file names. An `osError` is the errno of the call that failed, and 0 for success.
#pragma once

#include "kvx/storage.h"

#include <sys/types.h>

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace qorbel {

enum class FileMode {
    Read,
    Replace, ///< creates the file, or empties it
    Create,  ///< fails with EEXIST when the file exists, and leaves it alone
    Append,  ///< creates the file when it is missing
};

/// An open file, or none. Child processes do not inherit it. Destroying it closes it without a word, so whoever has
/// written to it calls close() and looks at the result.
class File {
public:
    /// Returns the osError. A folder cannot be opened.
    [[nodiscard]] int open(std::string_view name, FileMode mode);

    /// Returns the osError, which also tells of any earlier write that failed. The file is closed either way.
    [[nodiscard]] int close();

    /// After a write that failed, closed or not: removes the file that open() made, or cuts the one that it appended
    /// to back to its old length, so that no half-written text is left to be run. A replaced file stays as it is.
    void undoWrites();

    /// What a ReadRequest or a WriteRequest carries; null while no file is open.
    std::FILE* handle() const { return stream_.get(); }
    explicit operator bool() const { return stream_ != nullptr; }

private:
    struct Closer {
        void operator()(std::FILE* stream) const { static_cast<void>(std::fclose(stream)); }
    };
    enum class Undo { Nothing, Remove, CutBack };

    std::unique_ptr<std::FILE, Closer> stream_;
    std::string path_; ///< of the file opened last for writing
    Undo undo_ = Undo::Nothing;
    off_t keptLength_ = 0;
};

/// How the reading of a line ended.
enum class FileReadStatus { Complete, Truncated, EndOfFile, Interrupted, Failed };

struct FileRead {
    FileReadStatus status;
    std::size_t length = 0;
    int osError = 0;
};

/// Reads one line, with its line feed if that fits, into at most `size` bytes, and adds no terminator. A last line
/// without a line feed is complete. The rest of a truncated line stays unread.
FileRead kvxFileRead(std::FILE* file, char* buffer, std::size_t size);

/// Overwrites the stream's buffer, which may hold a password: what it has handed out, and what earlier reads left
/// beyond the end of the last one. What it has yet to hand out stays as it is.
void kvxFileWipeConsumedInput(std::FILE* file);

/// Reads one line, however long, and keeps none of it; the length is 0.
FileRead kvxFileSkipLine(std::FILE* file);

/// These return the osError. Output that is lost because a signal came is no failure: the user asked for it to stop.
int kvxFileWrite(std::FILE* file, std::string_view bytes);
int kvxFileFlush(std::FILE* file);

bool kvxFileIsTerminal(std::FILE* file);

/// The parts of a file name, which joined give the name again.
struct FileNameParts {
    std::string_view directory; ///< with its last slash
    std::string_view base;
    std::string_view extension; ///< from the last point of the last component on; a leading point starts none
};

FileNameParts kvxSysFileNameParse(std::string_view name);

/// Appends a point and `extension` to a name that has no extension, unless it names a device under /dev/.
void kvxSysAddExtension(Text& name, std::string_view extension);

} // namespace qorbel
