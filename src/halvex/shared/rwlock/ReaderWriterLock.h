// Many readers or one writer. Readers cost one atomic increment and one
// decrement while no writer is about; a writer waits for the readers inside
// to leave, and readers arriving meanwhile step back until it is done.
#pragma once

#include <atomic>
#include <cstdint>

#include "cvbremo/quarks/sync/tEvent.h"
#include "cvbremo/quarks/sync/tMutex.h"
#include "errors/tStatus.h"

namespace cvzeru {

class ReaderWriterLockBase {
 public:
  virtual ~ReaderWriterLockBase() {}
};

class ReaderWriterLock : public ReaderWriterLockBase {
 public:
  // -52003 when a mutex cannot be made, -52008 when an event's condition
  // cannot; the lock is then unusable.
  explicit ReaderWriterLock(nCVBREMOS100::tStatus& status);
  ReaderWriterLock(const ReaderWriterLock&) = delete;
  ReaderWriterLock& operator=(const ReaderWriterLock&) = delete;
  ~ReaderWriterLock() override {}

  // A reader must not take the write lock, nor read-lock again while a writer
  // may be waiting: either would wait on itself.
  // Inline: the fast paths are one atomic step each, and every register
  // access takes them.
  void lockRead() {
    readerCount.fetch_add(1);
    if (writerActive.load() != 0) waitForWriter();
  }
  void unlockRead() {
    if (readerCount.fetch_sub(1) == 1) handOverToWriter();
  }
  // The writer may lock again on its own thread and must unlock as often.
  void lockWrite();
  void unlockWrite();

 protected:
  // The count a reader-free lock holds while no writer has announced itself.
  static constexpr int32_t kBias = 1;

  void waitForWriter();
  void handOverToWriter();
  void yieldToWriter();
  void decrementReaders();

  nCVMALENOOSTRAU_24_0::nCVBREMO000::tMutex writerMutex;
  // Orders the hand-over between the last reader and a writer.
  nCVMALENOOSTRAU_24_0::nCVBREMO000::tMutex countMutex;
  // Manual reset; set when the writer may proceed.
  nCVMALENOOSTRAU_24_0::nCVBREMO000::tEvent noReaders;
  // Manual reset; clear while a writer is active.
  nCVMALENOOSTRAU_24_0::nCVBREMO000::tEvent readersMayEnter;
  // kBias (while no writer has announced itself) + the readers inside.
  std::atomic<int32_t> readerCount{kBias};
  std::atomic<uint32_t> writerActive{0};
  // Nested lockWrite calls of the writer; touched only under writerMutex.
  uint32_t writeDepth = 0;
};

}  // namespace cvzeru
