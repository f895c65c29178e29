#include "kvx/file.h"

#include "kvx/system.h"

#include <stdio_ext.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <string>

namespace qorbel {
namespace {

const char* openModeOf(FileMode mode) {
    switch (mode) {
    case FileMode::Replace:
        return "we";
    case FileMode::Create:
        return "wxe";
    case FileMode::Append:
        return "ae";
    case FileMode::Read:
        break;
    }
    return "re";
}

bool isFolder(std::FILE* stream) {
    struct stat facts {};
    return fstat(fileno(stream), &facts) == 0 && S_ISDIR(facts.st_mode);
}

/// What it means that a read gave EOF after `length` bytes of a line.
FileRead endOfBytes(std::FILE* file, std::size_t length) {
    if (ferror_unlocked(file) != 0) {
        const int osError = errno;
        clearerr_unlocked(file);
        return {osError == EINTR ? FileReadStatus::Interrupted : FileReadStatus::Failed, 0, osError};
    }
    return {length > 0 ? FileReadStatus::Complete : FileReadStatus::EndOfFile, length};
}

/// Whether the stream has read ahead, so that the next byte needs no wait.
bool hasBufferedInput(const std::FILE* file) {
    return file->_IO_read_ptr < file->_IO_read_end;
}

int writeError(std::FILE* file) {
    if (errno != EINTR)
        return errno;
    clearerr_unlocked(file);
    return 0;
}

} // namespace

int File::open(std::string_view name, FileMode mode) {
    stream_.reset();
    // The system would stop at the NUL, and open another file than the one that was checked.
    if (name.find('\0') != std::string_view::npos)
        return EINVAL;
    const std::string path(name);
    struct stat before {};
    const bool existed = mode != FileMode::Read && stat(path.c_str(), &before) == 0;
    undo_ = Undo::Nothing;
    stream_.reset(std::fopen(path.c_str(), openModeOf(mode)));
    if (!stream_)
        return errno;
    if (mode != FileMode::Read) {
        path_ = path;
        if (!existed)
            undo_ = Undo::Remove;
        else if (mode == FileMode::Append && S_ISREG(before.st_mode))
            undo_ = Undo::CutBack;
        keptLength_ = before.st_size;
    }
    if (mode == FileMode::Read && isFolder(handle())) {
        stream_.reset();
        return EISDIR;
    }
    return 0;
}

int File::close() {
    if (!stream_)
        return 0;
    const bool lostOutput = std::ferror(handle()) != 0;
    if (std::fclose(stream_.release()) != 0)
        return errno;
    return lostOutput ? EIO : 0;
}

void File::undoWrites() {
    stream_.reset();
    if (undo_ == Undo::Remove)
        static_cast<void>(unlink(path_.c_str()));
    else if (undo_ == Undo::CutBack)
        static_cast<void>(truncate(path_.c_str(), keptLength_));
    undo_ = Undo::Nothing;
}

// A file is only ever used by one session's thread, so the reads and writes below take no lock.

FileRead kvxFileRead(std::FILE* file, char* buffer, std::size_t size) {
    for (std::size_t length = 0;;) {
        if (!hasBufferedInput(file) && !kvxSysWaitForInput(fileno(file)))
            return {FileReadStatus::Interrupted, 0, EINTR};
        const int byte = getc_unlocked(file);
        if (byte == EOF)
            return endOfBytes(file, length);
        if (length < size) {
            buffer[length++] = static_cast<char>(byte);
        } else if (byte != '\n') {
            // One byte just read can always be pushed back.
            static_cast<void>(std::ungetc(byte, file));
            return {FileReadStatus::Truncated, length};
        }
        if (byte == '\n')
            return {FileReadStatus::Complete, length};
    }
}

void kvxFileWipeConsumedInput(std::FILE* file) {
    char* const start = file->_IO_buf_base;
    char* const end = file->_IO_buf_end;
    // Bytes pushed back live in an area of their own; the buffer is wiped once they have been read again.
    const bool inBuffer = start != nullptr && file->_IO_read_ptr >= start && file->_IO_read_end <= end;
    if (!inBuffer)
        return;
    // A read fills the buffer from its start, but no further than its bytes reach: beyond them lies what earlier reads
    // left, the rest of a longer line among it.
    memWipe(start, static_cast<std::size_t>(file->_IO_read_ptr - start));
    memWipe(file->_IO_read_end, static_cast<std::size_t>(end - file->_IO_read_end));
}

FileRead kvxFileSkipLine(std::FILE* file) {
    std::array<char, BUFSIZ> skipped;
    FileRead read{FileReadStatus::Truncated};
    std::size_t used = 0;
    while (read.status == FileReadStatus::Truncated) {
        read = kvxFileRead(file, skipped.data(), skipped.size());
        used = std::max(used, read.length);
    }
    // The line may be the rest of a hidden answer that was too long.
    memWipe(skipped.data(), used);
    return {read.status, 0, read.osError};
}

int kvxFileWrite(std::FILE* file, std::string_view bytes) {
    if (bytes.empty())
        return 0;
    const bool written = bytes.size() == 1 ? putc_unlocked(bytes.front(), file) != EOF
                                           : fwrite_unlocked(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return written ? 0 : writeError(file);
}

int kvxFileFlush(std::FILE* file) {
    return __fpending(file) == 0 || std::fflush(file) == 0 ? 0 : writeError(file);
}

bool kvxFileIsTerminal(std::FILE* file) {
    return isatty(fileno(file)) != 0;
}

FileNameParts kvxSysFileNameParse(std::string_view name) {
    const std::string_view directory = name.substr(0, name.rfind('/') + 1);
    const std::string_view last = name.substr(directory.size());
    const std::size_t point = last.rfind('.');
    if (point == std::string_view::npos || point == 0)
        return {directory, last, {}};
    return {directory, last.substr(0, point), last.substr(point)};
}

void kvxSysAddExtension(Text& name, std::string_view extension) {
    if (!extension.empty() && !name.starts_with("/dev/") && kvxSysFileNameParse(name).extension.empty())
        name.append(1, '.').append(extension);
}

} // namespace qorbel
