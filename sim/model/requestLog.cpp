#include "model/requestLog.h"

#include <algorithm>
#include <cstring>

namespace cvsim::model {

void RequestLog::append(const LogRecord& record) {
  if (capacity_ == 0) {
    ++sequence_;
    return;
  }
  std::size_t index;
  if (size_ < capacity_) {
    index = size_++;
  } else {
    index = next_;
    next_ = next_ + 1 == capacity_ ? 0 : next_ + 1;
  }
  std::unique_ptr<Chunk>& chunk = chunks_[index / kChunkRecords];
  if (!chunk) chunk = std::make_unique_for_overwrite<Chunk>();
  LogRecord& slot = at(index);
  // Only the used bytes: most records keep a few of the 128.
  std::memcpy(static_cast<void*>(&slot), &record, offsetof(LogRecord, bytes) + record.inputKept + record.outputKept);
  slot.sequence = ++sequence_;
  prefetchNext();
}

void RequestLog::prefetchNext() const {
  // The log is far larger than the caches: fetched now, the next record's
  // lines are there when the next request writes them, rather than missed
  // while the model's mutex is held.
  const std::size_t index = size_ < capacity_ ? size_ : next_;
  const std::unique_ptr<Chunk>& chunk = chunks_[index / kChunkRecords];
  if (!chunk) return;
  const auto* bytes = reinterpret_cast<const char*>(&at(index));
  for (std::size_t line = 0; line < sizeof(LogRecord); line += 64) __builtin_prefetch(bytes + line, 1);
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

void RequestLog::setCapacity(std::size_t records) {
  clear();
  capacity_ = std::min(records, kCapacity);
}

}  // namespace cvsim::model
