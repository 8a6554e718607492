#include "model/requestLog.h"

#include <algorithm>
#include <cstring>

namespace cvsim::model {

void LogRecord::keepInput(const void* bytes, std::uint32_t size) {
  inputKept = static_cast<std::uint8_t>(std::min<std::size_t>(size, input.size()));
  if (bytes && inputKept) std::memcpy(input.data(), bytes, inputKept);
  if (!bytes) inputKept = 0;
}

void LogRecord::keepOutput(const void* bytes, std::uint32_t size) {
  outputKept = static_cast<std::uint8_t>(std::min<std::size_t>(size, output.size()));
  if (bytes && outputKept) std::memcpy(output.data(), bytes, outputKept);
  if (!bytes) outputKept = 0;
}

void RequestLog::append(const LogRecord& record) {
  std::size_t index;
  if (size_ < kCapacity) {
    index = size_++;
  } else {
    index = next_;
    next_ = (next_ + 1) % kCapacity;
  }
  std::unique_ptr<Chunk>& chunk = chunks_[index / kChunkRecords];
  if (!chunk) chunk = std::make_unique<Chunk>();
  LogRecord& slot = at(index) = record;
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
