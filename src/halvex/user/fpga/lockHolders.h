// Scoped holds of the FPGA object's reader-writer lock.
#pragma once

#include "halvex/shared/rwlock/ReaderWriterLock.h"

namespace cvzeru::user {

// Shared hold from construction to the end of the scope, so a throw gives the lock back too. Only
// a reference is kept: the lock must outlive the holder.
class ReadLockHolder {
 public:
  explicit ReadLockHolder(ReaderWriterLock& lock) : lock_(lock) { lock_.lockRead(); }
  ~ReadLockHolder() { lock_.unlockRead(); }
  // A copy would unlock a second time for a single lock.
  ReadLockHolder(const ReadLockHolder&) = delete;
  ReadLockHolder& operator=(const ReadLockHolder&) = delete;

 private:
  ReaderWriterLock& lock_;
};

// The exclusive counterpart, with the same rules on scope and lifetime.
class WriteLockHolder {
 public:
  explicit WriteLockHolder(ReaderWriterLock& lock) : lock_(lock) { lock_.lockWrite(); }
  ~WriteLockHolder() { lock_.unlockWrite(); }
  WriteLockHolder(const WriteLockHolder&) = delete;
  WriteLockHolder& operator=(const WriteLockHolder&) = delete;

 private:
  ReaderWriterLock& lock_;
};

}  // namespace cvzeru::user
