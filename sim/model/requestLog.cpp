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
  // The whole ring at once: growing it would move every record kept so far
  // in the middle of some request.
  if (ring_.capacity() < kCapacity) ring_.reserve(kCapacity);
  LogRecord* slot;
  if (ring_.size() < kCapacity) {
    slot = &ring_.emplace_back(record);
  } else {
    slot = &(ring_[next_] = record);
    next_ = (next_ + 1) % kCapacity;
  }
  slot->sequence = ++sequence_;
}

std::vector<LogRecord> RequestLog::records() const {
  std::vector<LogRecord> ordered;
  ordered.reserve(ring_.size());
  for (std::size_t i = 0; i < ring_.size(); ++i) ordered.push_back(ring_[(next_ + i) % ring_.size()]);
  return ordered;
}

void RequestLog::clear() {
  ring_.clear();
  next_ = 0;
}

}  // namespace cvsim::model
