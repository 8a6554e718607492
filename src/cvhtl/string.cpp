/*
 * Implements a growable, NUL-terminated byte string on malloc and free. Text enters through assign
 * and append, which let reserve find the room and then move the bytes; a failed status makes them
 * return without touching the string. Until the first reserve that allocates, data_ is null and
 * both counts are zero.
 */
#include "cvhtl/string.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "cvhtl/statusReport.h"

namespace cvhtl {

namespace {
// One below the largest pointer difference, so that a block of the longest text plus its NUL still
// fits.
constexpr uint64_t kMaxLength = static_cast<uint64_t>(PTRDIFF_MAX) - 1;

// Compares addresses as integers, since ordering pointers into unrelated blocks is not defined.
// The end is included, so a pointer to the terminating NUL counts as inside.
bool isInside(const char* text, const char* data, uint64_t length) {
  auto address = reinterpret_cast<uintptr_t>(text);
  auto begin = reinterpret_cast<uintptr_t>(data);
  return data != nullptr && address >= begin && address <= begin + length;
}
}  // namespace

String::String(String&& other) noexcept { swap(other); }

String& String::operator=(String&& other) noexcept {
  // The old buffer ends up in `taken` and is freed on return; a self-move gets its own text back
  // from it.
  String taken(std::move(other));
  swap(taken);
  return *this;
}

String::~String() { std::free(data_); }

void String::swap(String& other) noexcept {
  std::swap(data_, other.data_);
  std::swap(capacity_, other.capacity_);
  std::swap(length_, other.length_);
}

void String::reserve(uint64_t n, cverr::Status& status) {
  if (status.isFail() || capacity_ >= n) return;
  // Testing against two thirds of the maximum first keeps the growth by half from passing it. For
  // example, capacity 127 grows to 190 unless n is larger.
  uint64_t grown = capacity_ > kMaxLength / 3 * 2 ? kMaxLength : capacity_ + capacity_ / 2;
  if (grown < kMinimumCapacity) grown = kMinimumCapacity;
  if (grown < n) grown = n;
  char* block = n > kMaxLength ? nullptr : static_cast<char*>(std::malloc(grown + 1));
  if (block == nullptr) {
    internal::reportMemoryFull(status);
    return;
  }
  if (data_ != nullptr) {
    std::memcpy(block, data_, length_ + 1);
  } else {
    block[0] = '\0';
  }
  std::free(data_);
  data_ = block;
  capacity_ = grown;
}

void String::assign(const char* text, uint64_t count, cverr::Status& status) {
  if (status.isFail()) return;
  // Returning here also covers a null text, and leaves a string without a buffer unallocated.
  if (count == 0) {
    clear();
    return;
  }
  // A text from this buffer is no longer than the capacity, so nothing moves.
  reserve(count, status);
  if (status.isFail()) return;
  std::memmove(data_, text, count);
  data_[count] = '\0';
  length_ = count;
}

void String::assign(const char* text, cverr::Status& status) {
  assign(text, text != nullptr ? std::strlen(text) : 0, status);
}

void String::append(const char* text, cverr::Status& status) {
  if (status.isFail() || text == nullptr) return;
  uint64_t count = std::strlen(text);
  if (count > kMaxLength - length_) {
    internal::reportMemoryFull(status);
    return;
  }
  // reserve may free the block `text` points into, so its position is kept as an offset and turned
  // back into a pointer afterwards.
  bool inside = isInside(text, data_, length_);
  uint64_t offset = inside ? static_cast<uint64_t>(text - data_) : 0;
  reserve(length_ + count, status);
  if (status.isFail() || count == 0) return;
  if (inside) text = data_ + offset;
  std::memmove(data_ + length_, text, count);
  length_ += count;
  data_[length_] = '\0';
}

void String::erase(uint64_t position, uint64_t count) {
  if (position >= length_) return;
  if (count > length_ - position) count = length_ - position;
  // The extra byte carries the NUL along. Erasing 2 at position 1 of "abcd" moves two bytes, "d"
  // and the NUL, giving "ad".
  std::memmove(data_ + position, data_ + position + count, length_ - position - count + 1);
  length_ -= count;
}

}  // namespace cvhtl
