// A host's short status record: only its first 16 bytes belong to the caller.
// The rest of the block holds a canary and, under the address sanitizer, is
// poisoned, so any write past the short form shows.
#pragma once

#include <cstring>

#include "errors/tStatus.h"

#if defined(__SANITIZE_ADDRESS__)
#define CV_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CV_TEST_ASAN 1
#endif
#endif

#ifdef CV_TEST_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace testing_support {

class ShortRecord {
 public:
  static constexpr unsigned char kCanary = 0xA5;

  ShortRecord() {
    std::memset(block_, kCanary, sizeof block_);
    std::memset(block_, 0, nCVBREMOS100::tStatus::kShortFormSize);
    record()->structSize = nCVBREMOS100::tStatus::kShortFormSize;
#ifdef CV_TEST_ASAN
    ASAN_POISON_MEMORY_REGION(tail(), tailSize());
#endif
  }
  ~ShortRecord() {
#ifdef CV_TEST_ASAN
    ASAN_UNPOISON_MEMORY_REGION(tail(), tailSize());
#endif
  }

  nCVBREMOS100::tStatus* record() { return reinterpret_cast<nCVBREMOS100::tStatus*>(block_); }
  nCVBREMOS100::tStatus& operator*() { return *record(); }
  nCVBREMOS100::tStatus* operator->() { return record(); }

  // Whether every byte past the short form is untouched.
  bool tailIntact() {
#ifdef CV_TEST_ASAN
    ASAN_UNPOISON_MEMORY_REGION(tail(), tailSize());
#endif
    bool intact = true;
    for (size_t i = 0; i < tailSize(); ++i) intact = intact && tail()[i] == kCanary;
#ifdef CV_TEST_ASAN
    ASAN_POISON_MEMORY_REGION(tail(), tailSize());
#endif
    return intact;
  }

 private:
  unsigned char* tail() { return block_ + nCVBREMOS100::tStatus::kShortFormSize; }
  static constexpr size_t tailSize() { return sizeof(nCVBREMOS100::tStatus) - nCVBREMOS100::tStatus::kShortFormSize; }

  alignas(nCVBREMOS100::tStatus) unsigned char block_[sizeof(nCVBREMOS100::tStatus)];
};

}  // namespace testing_support
