#include "kvx/output_buffer.h"

#include "kvx/failure.h"

#include <utility>

namespace qorbel {

void OutputBuffer::enable(std::size_t limit) {
    enabled_ = true;
    limit_ = limit;
}

void OutputBuffer::disable() {
    lines_.clear();
    used_ = 0;
    enabled_ = false;
    overflowed_ = false;
}

void OutputBuffer::putLine(std::string_view line) {
    if (!enabled_)
        return;
    // Once a line is lost no later one is kept, so that what is shown has no hole in it.
    overflowed_ = overflowed_ || (limit_ != 0 && used_ + line.size() > limit_);
    if (overflowed_)
        return;
    lines_.emplace_back(line);
    used_ += line.size();
}

std::optional<std::string_view> OutputBuffer::takeLine() {
    if (lines_.empty()) {
        failIfOverflowed();
        return std::nullopt;
    }
    taken_ = std::move(lines_.front());
    lines_.pop_front();
    used_ -= taken_.size();
    return taken_;
}

void OutputBuffer::failIfOverflowed() {
    if (std::exchange(overflowed_, false))
        throw makeFailure(kvn::kOutputOverflow, "server output beyond " + std::to_string(limit_) +
                                                    " bytes was lost; raise SET SERVEROUTPUT SIZE");
}

} // namespace qorbel
