// The bounded log of what processes did on nodes. Records are fixed-size so
// logging a request copies one record and allocates nothing once the log is full.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

#include "cvsim/control.h"

namespace cvsim::model {

// The fields a request fills come first and the raw bytes last, input then
// output in one area, so that the log copies only what a record uses.
struct LogRecord {
  std::uint64_t sequence = 0;
  std::uint32_t board = 0;  // index into the model's boards
  std::uint32_t number = 0;
  Interface interface = Interface::product;
  Operation operation = Operation::ioctl;
  std::uint8_t inputKept = 0;
  std::uint8_t outputKept = 0;
  std::uint32_t inputSize = 0;
  std::uint64_t argument = 0;
  std::uint32_t outputSize = 0;
  int errnoValue = 0;
  std::int32_t driverStatus = 0;
  std::uint32_t windowIndex = 0;
  std::uint64_t length = 0;
  std::uint64_t address = 0;
  int protection = 0;
  // bytes[0, inputKept) the input, then outputKept bytes of output; only
  // those are meaningful.
  std::array<std::uint8_t, 128> bytes;

  static constexpr std::uint32_t kKeptBytes = 64;  // of each record
  // The input first: the output goes behind it.
  void keepInput(const void* from, std::uint32_t size) {
    inputKept = static_cast<std::uint8_t>(from ? std::min(size, kKeptBytes) : 0);
    outputKept = 0;
    if (inputKept) std::memcpy(bytes.data(), from, inputKept);
  }
  void keepOutput(const void* from, std::uint32_t size) {
    outputKept = static_cast<std::uint8_t>(from ? std::min(size, kKeptBytes) : 0);
    if (outputKept) std::memcpy(bytes.data() + inputKept, from, outputKept);
  }
  const std::uint8_t* input() const { return bytes.data(); }
  const std::uint8_t* output() const { return bytes.data() + inputKept; }
};
static_assert(std::is_trivially_copyable_v<LogRecord>);
static_assert(offsetof(LogRecord, bytes) == 68);

class RequestLog {
 public:
  static constexpr std::size_t kCapacity = 65536;
  [[gnu::visibility("hidden")]] void append(const LogRecord& record);
  // Whether records are kept at all: when not, nobody reads their bytes.
  bool keepsRecords() const { return capacity_ != 0; }
  std::vector<LogRecord> records() const;  // oldest first
  void clear();
  // Clears the log and keeps at most `records` from now on (0: none, the
  // sequence still counting every request); above kCapacity means kCapacity.
  void setCapacity(std::size_t records);

 private:
  // The log grows as it is used, a chunk at a time, and never moves a record:
  // a request copies its own record and at most once in kChunkRecords
  // requests, until the log is full, allocates a chunk.
  static constexpr std::size_t kChunkRecords = 256;
  static constexpr std::size_t kChunks = kCapacity / kChunkRecords;
  static_assert(kCapacity % kChunkRecords == 0);
  using Chunk = std::array<LogRecord, kChunkRecords>;

  void prefetchNext() const;
  LogRecord& at(std::size_t index) const { return (*chunks_[index / kChunkRecords])[index % kChunkRecords]; }

  std::array<std::unique_ptr<Chunk>, kChunks> chunks_;  // kept by clear()
  std::size_t capacity_ = kCapacity;
  std::size_t size_ = 0;
  std::size_t next_ = 0;  // once full: the oldest record, replaced next
  std::uint64_t sequence_ = 0;
};

}  // namespace cvsim::model
