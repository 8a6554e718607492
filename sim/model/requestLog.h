// The bounded log of what processes did on nodes. Records are fixed-size so
// logging a request copies one record and allocates nothing once the log is full.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "cvsim/control.h"

namespace cvsim::model {

struct LogRecord {
  std::uint64_t sequence = 0;
  std::uint32_t board = 0;  // index into the model's boards
  Interface interface = Interface::product;
  Operation operation = Operation::ioctl;
  std::uint32_t number = 0;
  std::uint64_t argument = 0;
  std::uint32_t inputSize = 0;
  std::uint32_t outputSize = 0;
  std::uint8_t inputKept = 0;
  std::uint8_t outputKept = 0;
  std::array<std::uint8_t, 64> input{};
  std::array<std::uint8_t, 64> output{};
  int errnoValue = 0;
  std::int32_t driverStatus = 0;
  std::uint64_t length = 0;
  std::uint32_t windowIndex = 0;
  int protection = 0;
  std::uint64_t address = 0;

  void keepInput(const void* bytes, std::uint32_t size);
  void keepOutput(const void* bytes, std::uint32_t size);
};

class RequestLog {
 public:
  static constexpr std::size_t kCapacity = 65536;
  void append(const LogRecord& record);
  std::vector<LogRecord> records() const;  // oldest first
  void clear();

 private:
  // The log grows as it is used, a chunk at a time, and never moves a record:
  // a request copies its own record and at most once in kChunkRecords
  // requests, until the log is full, allocates a chunk.
  static constexpr std::size_t kChunkRecords = 256;
  static constexpr std::size_t kChunks = kCapacity / kChunkRecords;
  static_assert(kCapacity % kChunkRecords == 0);
  using Chunk = std::array<LogRecord, kChunkRecords>;

  LogRecord& at(std::size_t index) const { return (*chunks_[index / kChunkRecords])[index % kChunkRecords]; }

  std::array<std::unique_ptr<Chunk>, kChunks> chunks_;  // kept by clear()
  std::size_t size_ = 0;
  std::size_t next_ = 0;  // once full: the oldest record, replaced next
  std::uint64_t sequence_ = 0;
};

}  // namespace cvsim::model
