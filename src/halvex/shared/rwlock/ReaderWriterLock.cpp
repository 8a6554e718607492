#include "halvex/shared/rwlock/ReaderWriterLock.h"

#include <mutex>

namespace cvzeru {

ReaderWriterLock::ReaderWriterLock(nCVBREMOS100::tStatus& status) {
  writerMutex.initialise(status);
  countMutex.initialise(status);
  noReaders.initialise(false, false, status);
  readersMayEnter.initialise(false, true, status);
}

void ReaderWriterLock::waitForWriter() {
  do {
    yieldToWriter();
    readerCount.fetch_add(1);
  } while (writerActive.load() != 0);
}

void ReaderWriterLock::yieldToWriter() {
  decrementReaders();
  readersMayEnter.wait();
}

void ReaderWriterLock::decrementReaders() {
  std::lock_guard<nCVMALENOOSTRAU_24_0::nCVBREMO000::tMutex> hold(countMutex);
  if (readerCount.fetch_sub(1) == 1) noReaders.set();
}

void ReaderWriterLock::handOverToWriter() {
  // The writer has taken the bias away and this was the last reader. A reader
  // stepping back may race us to zero; redo the step under countMutex so that
  // exactly the final one signals.
  readerCount.fetch_add(1);
  decrementReaders();
}

void ReaderWriterLock::lockWrite() {
  writerMutex.lock();
  // Only the holder of writerMutex ever sees its own writerActive here.
  if (writerActive.load() != 0) {
    ++writeDepth;
    return;
  }
  readersMayEnter.reset();
  writerActive.store(1);
  if (readerCount.fetch_sub(kBias) == kBias) {
    noReaders.set();
  } else {
    noReaders.wait();
  }
}

void ReaderWriterLock::unlockWrite() {
  if (writeDepth > 0) {
    --writeDepth;
    writerMutex.unlock();
    return;
  }
  {
    std::lock_guard<nCVMALENOOSTRAU_24_0::nCVBREMO000::tMutex> hold(countMutex);
    readerCount.fetch_add(kBias);
    noReaders.reset();
    writerActive.store(0);
    readersMayEnter.set();
  }
  writerMutex.unlock();
}

}  // namespace cvzeru
