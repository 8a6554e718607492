// The platform string: NUL-terminated, grown to exactly what is asked for, and
// reporting allocation failure through a flag (and the caller's status) instead
// of throwing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "errors/tStatus.h"

namespace nCVMALENOOSTRAU_24_0 {
namespace nCVBREMO000 {

class tBasicString {
 public:
  tBasicString() = default;
  // A copy of `text`; -52000 in `status` when it cannot be made.
  tBasicString(const char* text, nCVBREMOS100::tStatus& status);
  tBasicString(tBasicString&& other) noexcept;
  tBasicString& operator=(tBasicString&& other) noexcept;
  tBasicString(const tBasicString&) = delete;
  tBasicString& operator=(const tBasicString&) = delete;
  ~tBasicString();

  const char* c_str() const { return data_ != nullptr ? data_ : ""; }
  uint64_t length() const { return length_; }
  uint64_t capacity() const { return capacity_; }
  bool isEmpty() const { return length_ == 0; }
  bool hasAllocationFailed() const { return allocationFailed_; }
  char operator[](uint64_t position) const { return data_[position]; }

  // Room for n characters and the NUL; false (and the flag) when it cannot be had.
  bool reserve(uint64_t n);
  bool assign(const char* text, uint64_t count);
  void assign(const char* text, nCVBREMOS100::tStatus& status);
  // `text` may lie inside this string's own buffer.
  void append(const char* text, nCVBREMOS100::tStatus& status);
  void erase(uint64_t position, uint64_t count);
  bool resize(uint64_t n, char fill);
  void clear() { erase(0, length_); }
  void swap(tBasicString& other) noexcept;

 private:
  static constexpr uint64_t kNoLength = ~uint64_t{0};

  char* data_ = nullptr;
  uint64_t capacity_ = 0;
  uint64_t length_ = 0;
  bool allocationFailed_ = false;
};

}  // namespace nCVBREMO000
}  // namespace nCVMALENOOSTRAU_24_0
