#include "model/requestLog.h"

#include <algorithm>
#include <cstring>

namespace cvsim::model {

void RequestLog::append(const LogRecord& record) {
  std::size_t index;
  if (size_ < kCapacity) {
    index = size_++;
  } else {
    index = next_;
    next_ = next_ + 1 == kCapacity ? 0 : next_ + 1;
  }
  std::unique_ptr<Chunk>& chunk = chunks_[index / kChunkRecords];
  if (!chunk) chunk = std::make_unique_for_overwrite<Chunk>();
  LogRecord& slot = at(index);
  // Only the used bytes: most records keep a few of the 128.
  std::memcpy(static_cast<void*>(&slot), &record, offsetof(LogRecord, bytes) + record.inputKept + record.outputKept);
  slot.sequence = ++sequence_;
}

std::vector<LogRecord> RequestLog::records() const {
  std::vector<LogRecord> ordered;
  ordered.reserve(size_);
  for (std::size_t i = 0; i < size_; ++i) ordered.push_back(at((next_ + i) % size_));
  return ordered;
}

void RequestLog::clear() {
  size_ = 0;
  next_ = 0;
}

}  // namespace cvsim::model
