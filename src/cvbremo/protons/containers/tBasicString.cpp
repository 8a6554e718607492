/*
 * Edits a NUL-terminated text in place in a buffer the string owns, with growth passing through
 * reserve, which allocates exactly what is asked for. Lengths and capacities leave out the NUL. A
 * failed allocation keeps the old text and sets a flag that later edits do not reset. The methods
 * that take a status do nothing when it already holds a failure, and otherwise report a failed
 * allocation there too.
 */
#include "cvbremo/protons/containers/tBasicString.h"

#include <cstring>
#include <new>
#include <utility>

#include "errors/statusCodes.h"

namespace nCVMALENOOSTRAU_24_0 {
namespace nCVBREMO000 {

namespace {

void setMemoryFull(nCVBREMOS100::tStatus& status, uint64_t line) {
  status.setCode(nCVBREMOS100::cvbremoerr_memoryFull, "cvmalenoostrau", __FILE__, line);
}

}  // namespace

tBasicString::tBasicString(const char* text, nCVBREMOS100::tStatus& status) {
  if (status.isFail()) return;
  // Built in a local first, so a failed allocation leaves this string empty with its own flag
  // unset; the failure then shows only in status.
  tBasicString copy;
  if (!copy.assign(text != nullptr ? text : "", text != nullptr ? std::strlen(text) : 0)) {
    setMemoryFull(status, __LINE__);
    return;
  }
  swap(copy);
}

tBasicString::tBasicString(tBasicString&& other) noexcept { swap(other); }

tBasicString& tBasicString::operator=(tBasicString&& other) noexcept {
  // The detour through a third string frees the old buffer at scope end, leaves other empty and
  // keeps the text on a self-move.
  tBasicString taken(std::move(other));
  swap(taken);
  return *this;
}

tBasicString::~tBasicString() { delete[] data_; }

void tBasicString::swap(tBasicString& other) noexcept {
  std::swap(data_, other.data_);
  std::swap(capacity_, other.capacity_);
  std::swap(length_, other.length_);
  std::swap(allocationFailed_, other.allocationFailed_);
}

bool tBasicString::reserve(uint64_t n) {
  // kNoLength is the largest 64-bit value, so n + 1 below would wrap to 0.
  if (n == kNoLength) {
    allocationFailed_ = true;
    return false;
  }
  if (capacity_ >= n) return true;
  char* grown = new (std::nothrow) char[n + 1];
  if (grown == nullptr) {
    allocationFailed_ = true;
    return false;
  }
  // The old buffer is freed only after its text and NUL are copied, and a failed allocation has
  // already returned with it untouched.
  if (data_ != nullptr) {
    std::memcpy(grown, data_, length_ + 1);
  } else {
    grown[0] = '\0';
  }
  delete[] data_;
  data_ = grown;
  capacity_ = n;
  return true;
}

bool tBasicString::assign(const char* text, uint64_t count) {
  // A text from this buffer stays valid: it is no longer than the capacity, so nothing moves.
  if (!reserve(count)) return false;
  if (count > 0) std::memmove(data_, text, count);
  // reserve(0) succeeds without allocating, so data_ can still be null for an empty text.
  if (data_ != nullptr) data_[count] = '\0';
  length_ = count;
  return true;
}

void tBasicString::assign(const char* text, nCVBREMOS100::tStatus& status) {
  if (status.isFail()) return;
  if (text == nullptr || text[0] == '\0') {
    clear();
    return;
  }
  if (!assign(text, std::strlen(text))) setMemoryFull(status, __LINE__);
}

void tBasicString::append(const char* text, nCVBREMOS100::tStatus& status) {
  if (status.isFail() || text == nullptr) return;
  uint64_t count = std::strlen(text);
  // Subtracting from the limit keeps the test itself from wrapping, as length_ + count could.
  if (count > kNoLength - 1 - length_) {
    allocationFailed_ = true;
    setMemoryFull(status, __LINE__);
    return;
  }
  // Growing frees the old buffer, so a text inside it is found again by offset.
  auto address = reinterpret_cast<uintptr_t>(text);
  auto begin = reinterpret_cast<uintptr_t>(data_);
  // Example: appending c_str() + 2 to "abcd" gives offset 2; after growth to 6, text points at
  // "cd" in the new buffer and the result is "abcdcd".
  bool inside = data_ != nullptr && address >= begin && address <= begin + length_;
  uint64_t offset = inside ? static_cast<uint64_t>(text - data_) : 0;
  if (!reserve(length_ + count)) {
    setMemoryFull(status, __LINE__);
    return;
  }
  if (inside) text = data_ + offset;
  if (count > 0) std::memmove(data_ + length_, text, count);
  length_ += count;
  data_[length_] = '\0';
}

void tBasicString::erase(uint64_t position, uint64_t count) {
  if (position >= length_) return;
  if (count > length_ - position) count = length_ - position;
  // The extra byte moves the NUL along: erase(1, 2) on "abcdef" moves the 4 bytes "def" and NUL to
  // position 1, giving "adef".
  std::memmove(data_ + position, data_ + position + count, length_ - position - count + 1);
  length_ -= count;
}

bool tBasicString::resize(uint64_t n, char fill) {
  if (n <= length_) {
    erase(n, length_ - n);
    return true;
  }
  if (!reserve(n)) return false;
  std::memset(data_ + length_, fill, n - length_);
  length_ = n;
  data_[length_] = '\0';
  return true;
}

}  // namespace nCVBREMO000
}  // namespace nCVMALENOOSTRAU_24_0
