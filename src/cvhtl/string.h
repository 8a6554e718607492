// The template library's string, used for standard paths: grows to the largest
// of 127, 1.5 times its capacity and what is needed; failures set -52000 with
// a report in the caller's status.
#pragma once

#include <cstdint>

#include "errors/status.h"

namespace cvhtl {

class String {
 public:
  static constexpr uint64_t kMinimumCapacity = 127;

  String() = default;
  String(String&& other) noexcept;
  String& operator=(String&& other) noexcept;
  String(const String&) = delete;
  String& operator=(const String&) = delete;
  ~String();

  const char* c_str() const { return data_ != nullptr ? data_ : ""; }
  uint64_t capacity() const { return capacity_; }
  uint64_t length() const { return length_; }
  bool isEmpty() const { return length_ == 0; }

  // Room for n characters and the NUL.
  void reserve(uint64_t n, cverr::Status& status);
  // `text` may lie inside this string.
  void assign(const char* text, uint64_t count, cverr::Status& status);
  void assign(const char* text, cverr::Status& status);
  void append(const char* text, cverr::Status& status);
  void erase(uint64_t position, uint64_t count);
  void clear() { erase(0, length_); }
  void swap(String& other) noexcept;

 private:
  char* data_ = nullptr;
  uint64_t capacity_ = 0;
  uint64_t length_ = 0;
};

}  // namespace cvhtl
