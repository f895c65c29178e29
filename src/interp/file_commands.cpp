/*
 * Writes the session's current buffer to a file, loads it from one, and runs the editor and shell
 * commands. Saving checks and opens the file before it writes, and asks for the written part to be
 * undone when writing fails. Loading fills a buffer of its own and puts it in place of the
 * session's only after all lines were read, so a failed read leaves the old text as it was.
 * Editing without a name joins the two: the buffer is saved to the edit file, the editor runs, and
 * the file is loaded back.
 */
#include "interp/file_commands.h"

#include "interp/command_table.h"
#include "interp/editing.h"
#include "interp/host_command.h"
#include "interp/host_input.h"
#include "interp/reader.h"
#include "interp/scanner.h"
#include "interp/script_files.h"
#include "interp/variables.h"
#include "output/writer.h"
#include "session/messages.h"

#include <array>
#include <cerrno>

namespace qorbel {
namespace {

using FileMessage = MessageFor<std::string_view>;

// How one way of saving is spelled, opened and reported. `cannotOpen` serves for open failures
// other than an existing file, which has its own message.
struct SaveMode {
    std::string_view keyword;
    unsigned minAbbrev;
    FileMode mode;
    FileMessage cannotOpen;
    MessageFor<std::string_view, std::string_view> done;
};

// The number is the shortest abbreviation: "ap" stands for append, but "re" is too short for
// replace, which needs "rep".
constexpr SaveMode kSaveAppend{"append", 2, FileMode::Append, msg::cannotAppendToFile, msg::fileAppended};
constexpr SaveMode kSaveCreate{"create", 2, FileMode::Create, msg::cannotWriteFile, msg::fileCreated};
constexpr SaveMode kSaveReplace{"replace", 3, FileMode::Replace, msg::cannotWriteFile, msg::fileReplaced};
constexpr SaveMode kSaveModes[] = {kSaveAppend, kSaveCreate, kSaveReplace};

constexpr KeywordValueEntry<bool> kGetOptions[] = {{"list", kWholeWord, true}, {"nolist", kWholeWord, false}};
constexpr KeywordEntry kFileKeyword[] = {{"file"}};

/// Takes a keyword only when it is a word by itself, so that file1 and list.sql stay file names.
template <class Table>
bool skipLoneKeyword(std::string_view& args, const Table& table) {
    // Matches on a copy, because the keyword rule refuses only a letter behind the word: in
    // "file1" it matches "file" and leaves "1". `args` must then still stand at the whole name.
    std::string_view rest = args;
    if (!lexMatchKeyword(rest, table) || !(rest.empty() || isSpace(rest.front())))
        return false;
    args = rest;
    return true;
}

/// Empty, after a message, when there is no usable name.
Text readFileName(SessionContext& session, std::string_view& args) {
    // An argument that cannot be read becomes an empty name, so callers have one case to test and
    // the user gets one message.
    Text name = lexReadArgument(session, args, kMaxFileNameLength).value_or(Text(session.memory));
    if (name.empty())
        msgError(session, msg::fileNameMissing);
    return name;
}

// Names the file first and then the system's reason. The result is false so that callers can
// return the call itself.
bool reportFileError(SessionContext& session, FileMessage message, const FileRecord& record, int osError) {
    msgError(session, message, record.fullName);
    msgReportOsError(session, osError);
    return false;
}

// ---- SAVE ----

bool writeBuffer(SessionContext& session, FileRecord& record) {
    // A statement gets a closing "/" line, which dropClosingLine takes off again on loading;
    // without that pair, each save and load would add a line.
    std::FILE* handle = record.file.handle();
    if (!outWriteHandle(session, handle, OutputStream::Normal, bufCurrent(session).text) ||
        (bufIsSqlCurrent(session) && !outWriteHandle(session, handle, OutputStream::Normal, "/\n")))
        return msgError(session, msg::cannotWriteFile, record.fullName);
    // Flushing before the close lets a failure to write out buffered data be reported as a write
    // error, not as a closing error.
    if (const int osError = kvxFileFlush(handle))
        return reportFileError(session, msg::cannotWriteFile, record, osError);
    if (const int osError = record.file.close())
        return reportFileError(session, msg::cannotCloseSavedFile, record, osError);
    return true;
}

bool bufSaveToFile(SessionContext& session, std::string_view name, const SaveMode& how) {
    // Tested before the open, so that an empty buffer neither creates a file nor touches an
    // existing one.
    if (bufLineCount(bufCurrent(session)) == 0)
        return msgError(session, msg::saveEmptyBuffer);
    FileRecord record = scrOpenFile(session, name, session.settings.suffix, how.mode);
    // Must come before the general test below, which would report an existing file as one that
    // cannot be opened.
    if (record.osError == EEXIST)
        return msgError(session, msg::saveFileExists, record.fullName);
    if (!record.file)
        return reportFileError(session, how.cannotOpen, record, record.osError);
    // writeBuffer has already given the message, so only the undo is left to do.
    if (!writeBuffer(session, record)) {
        record.file.undoWrites();
        return false;
    }
    msgInfo(session, how.done, "file", record.fullName);
    return true;
}

// ---- GET ----

/// Reads a whole line, however long, with its line end. It is empty at the end of the file. Returns the osError.
int readWholeLine(File& file, Text& line) {
    std::array<char, kLineLimit> piece;
    line.clear();
    // Starts as Truncated so that the loop reads at least once.
    FileRead read{FileReadStatus::Truncated};
    // A piece that ends in a NUL ends the loop early. readLines refuses such a line anyway, so a
    // long run of NULs need not be gathered in memory.
    while (read.status == FileReadStatus::Truncated && !line.ends_with('\0')) {
        read = kvxFileRead(file.handle(), piece.data(), piece.size());
        line.append(piece.data(), read.length);
    }
    return read.osError;
}

/// Whether the first statement of a text, comments and documents aside, is a procedural unit.
bool holdsBlock(const BufferRecord& buffer) {
    const CommandEntry* open = nullptr;
    for (std::size_t number = 1; number <= bufLineCount(buffer); ++number) {
        std::string_view line = bufLine(buffer, number);
        if (!open)
            open = cmdLookupWord(line);
        if (!open)
            continue;
        if (open->has(CommandFlags::Block | CommandFlags::Sql))
            return open->has(CommandFlags::Block);
        const bool inComment = open->has(CommandFlags::Comment) && line.find("*/") == std::string_view::npos;
        if (!inComment && !(open->has(CommandFlags::Document) && line != "#"))
            open = nullptr;
    }
    return false;
}

/// Fills an empty buffer from a file. A line that is too long is reported but kept whole, since half of it could mean
/// something else.
bool readLines(SessionContext& session, FileRecord& record, BufferRecord& buffer) {
    // Set by the loop's increment, before the next read clears `line`, so that after the loop it
    // describes the last line read. Only a file whose last line has no line end loses its
    // terminator: "select 1;" without a newline does, with one it does not. An empty file leaves
    // it true.
    bool lastLineEnded = true;
    for (Text line(session.memory);; lastLineEnded = line.ends_with('\n')) {
        if (const int osError = readWholeLine(record.file, line))
            return reportFileError(session, msg::cannotReadFile, record, osError);
        // A blank line still holds its line end here, so an empty text means the end of the file.
        if (line.empty())
            break;
        if (line.find('\0') != Text::npos)
            return msgError(session, msg::cannotReadFile, record.fullName);
        if (withoutLineEnd(line).size() > kLineLimit)
            msgError(session, msg::getLineTooLong, bufLineCount(buffer) + 1);
        bufInsertInputLine(buffer, withoutLineEnd(line));
    }
    // The semicolon that ends a block is part of it.
    if (!lastLineEnded && !holdsBlock(buffer))
        bufRemoveFinalTerminator(buffer, session.settings.sqlterminator);
    return true;
}

/// Deletes a last line that only ends the entry of the statement.
void dropClosingLine(BufferRecord& buffer, bool isBlock) {
    // Lines count from 1, so 0 means an empty buffer. One line at most is dropped, and a "."
    // counts only behind a block.
    const std::size_t last = bufLineCount(buffer);
    if (last > 0 && (bufLine(buffer, last) == "/" || (isBlock && bufLine(buffer, last) == ".")))
        bufDeleteLines(buffer, last, last);
}

bool bufLoadFile(SessionContext& session, std::string_view name, bool list) {
    FileRecord record = scrOpenFile(session, name, session.settings.suffix, FileMode::Read);
    if (!record.file)
        return reportFileError(session, msg::cannotReadFile, record, record.osError);
    BufferRecord loaded{session.memory};
    if (!readLines(session, record, loaded))
        return false;
    // By now the whole text has been read, so a failed close is reported and makes the result
    // false, but the buffer is still replaced.
    const int closeError = record.file.close();
    if (closeError != 0)
        reportFileError(session, msg::cannotCloseFile, record, closeError);

    // Worked out before the closing line goes, since dropClosingLine needs the answer, and before
    // the move, after which `loaded` must not be read.
    session.reader->proceduralBlockMode = holdsBlock(loaded);
    session.reader->withProceduralFound = false;
    dropClosingLine(loaded, session.reader->proceduralBlockMode);
    bufCurrent(session) = std::move(loaded);
    if (list)
        cmdList(session, {});
    return closeError == 0;
}

// ---- EDIT ----

bool reportEditFailure(SessionContext& session, MessageFor<> message) {
    msgError(session, message);
    msgPrint(session, MessageKind::Continuation, msg::editorAdvice);
    return false;
}

// Takes the `_EDITOR` variable when it holds more than blanks, else the default editor. Nothing
// comes back when the file name or the finished command is too long.
std::optional<Text> editorCommand(SessionContext& session, std::string_view fileName) {
    if (fileName.size() > kMaxFileNameLength)
        return std::nullopt;
    const SubstVariable* editor = substFindVariable(session, "_EDITOR");
    // With an empty editor the shell would run the file itself.
    const bool chosen = editor && !strSkipSpaces(editor->value.text).empty();
    return osBuildEditorCommand(session, chosen ? editor->value.text : osDefaultEditor(), fileName);
}

} // namespace

bool cmdSave(SessionContext& session, std::string_view args) {
    if (args.empty())
        return msgError(session, msg::fileNameMissing);
    skipLoneKeyword(args, kFileKeyword);
    // An option where the name belongs is refused, abbreviations included: "save rep" is an error,
    // while "save rep.sql" names a file.
    if (skipLoneKeyword(args, kSaveModes))
        return msgError(session, msg::optionAsFileName);
    const Text name = readFileName(session, args);
    if (name.empty())
        return false;
    // Null both for no option and for an unknown word. The unknown word stays in `args`, so the
    // next test catches it, as it does any text behind a valid option.
    const SaveMode* mode = lexMatchKeyword(args, kSaveModes);
    if (!strSkipSpaces(args).empty())
        return msgError(session, msg::saveBadOption);
    // Without an option the mode is create, so an existing file is not overwritten unless the user
    // says so.
    return bufSaveToFile(session, name, mode ? *mode : kSaveCreate);
}

bool cmdGet(SessionContext& session, std::string_view args) {
    if (args.empty())
        return msgError(session, msg::fileNameMissing);
    skipLoneKeyword(args, kFileKeyword);
    // Refuses a second "file" and an option in place of the name, as in "get file list".
    if (skipLoneKeyword(args, kFileKeyword) || skipLoneKeyword(args, kGetOptions))
        return msgError(session, msg::fileNameMissing);
    const Text name = readFileName(session, args);
    if (name.empty())
        return false;
    // Null when no option is given, and the loaded text is then listed.
    const auto* list = lexMatchKeyword(args, kGetOptions);
    if (!strSkipSpaces(args).empty())
        return msgError(session, msg::getBadOption);
    return bufLoadFile(session, name, !list || list->value);
}

bool cmdEdit(SessionContext& session, std::string_view args) {
    args = strTrim(args);
    const bool editsBuffer = args.empty();
    if (!scrCheckFileName(session, args, FileUsage::Edit))
        return reportEditFailure(session, msg::badFileName);
    const Text fileName =
        scrBuildFullFileName(session, editsBuffer ? session.settings.editfile : args, session.settings.suffix);
    // Built before the buffer is saved, so that a command that is too long leaves the edit file as
    // it was.
    const std::optional<Text> command = editorCommand(session, fileName);
    if (!command)
        return reportEditFailure(session, msg::editorFailed);
    // Replaces the file, since the edit file is normally still there from the last edit.
    if (editsBuffer && !bufSaveToFile(session, fileName, kSaveReplace))
        return false;
    cmdHost(session, *command);
    // A named file is only edited; the buffer stays as it is.
    return !editsBuffer || bufLoadFile(session, fileName, true);
}

bool cmdHost(SessionContext& session, std::string_view args) {
    return osRunHostCommand(session, args);
}

} // namespace qorbel
