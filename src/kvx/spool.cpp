#include "kvx/spool.h"

#include "kvx/failure.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace qorbel {
namespace {

using Length = std::uint64_t;

constexpr std::size_t kBatchBytes = 2 << 20;
constexpr Length kNullLength = ~Length{};

Failure fileFailure() {
    return makeFailure(kvn::kInputOutputError,
                       "cannot keep rows in a temporary file: " + std::generic_category().message(errno));
}

std::FILE* openUnnamedFile() {
    const char* folder = std::getenv("TMPDIR");
    std::string path = std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") + "/qorbel-XXXXXX";
    const int descriptor = mkostemp(path.data(), O_CLOEXEC);
    if (descriptor < 0)
        throw fileFailure();
    unlink(path.c_str());
    std::FILE* file = fdopen(descriptor, "w+");
    if (file == nullptr) {
        close(descriptor);
        throw fileFailure();
    }
    std::setbuf(file, nullptr);
    return file;
}

} // namespace

SpooledRows::SpooledRows(std::vector<KvxColumn> described) {
    columns = std::move(described);
}

void SpooledRows::add(std::span<const KvxValue> row) {
    if (batch_.size() >= kBatchBytes)
        writeBatch();
    for (const KvxValue& value : row) {
        const Length length = value.isNull ? kNullLength : value.bytes.size();
        batch_.append(reinterpret_cast<const char*>(&length), sizeof length).append(value.bytes);
    }
    ++rowsLeft_;
}

bool SpooledRows::next(std::span<KvxValue> row) {
    if (!reading_ && file_) {
        writeBatch();
        std::rewind(file_.get());
    } else if (!reading_) {
        unread_ = batch_;
    }
    reading_ = true;
    if (rowsLeft_ == 0)
        return false;
    if (unread_.empty() && file_ && !readBatch())
        throw fileFailure();
    for (KvxValue& value : row) {
        Length length = 0;
        std::memcpy(&length, unread_.data(), sizeof length);
        value = length == kNullLength ? KvxValue{} : KvxValue{unread_.substr(sizeof length, length), false};
        unread_.remove_prefix(sizeof length + value.bytes.size());
    }
    --rowsLeft_;
    return true;
}

void SpooledRows::writeBatch() {
    if (!file_)
        file_.reset(openUnnamedFile());
    const Length length = batch_.size();
    if (std::fwrite(&length, sizeof length, 1, file_.get()) != 1 ||
        std::fwrite(batch_.data(), 1, length, file_.get()) != length)
        throw fileFailure();
    batch_.clear();
}

bool SpooledRows::readBatch() {
    Length length = 0;
    if (std::fread(&length, sizeof length, 1, file_.get()) != 1)
        return false;
    batch_.resize(length);
    unread_ = batch_;
    return std::fread(batch_.data(), 1, length, file_.get()) == length;
}

} // namespace qorbel
