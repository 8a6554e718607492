// The one exception type internal code throws, and the guards that turn a
// failed status into it when they go out of scope.
#pragma once

#include <cstdint>
#include <exception>
#include <string>

#include "errors/locatedThrow.h"
#include "errors/status.h"
#include "errors/tStatus.h"

namespace cverr {

// A caller's string buffer cannot take the text and its terminator.
constexpr int32_t kErrorStringBufferTooSmall = -63080;

// Handlers catch this; the thrown type is always Exception.
class ExceptionBase {
 public:
  ExceptionBase() = default;
  // Moves the source's report over (through merge), as every throw copies.
  ExceptionBase(const ExceptionBase& other);
  ExceptionBase& operator=(const ExceptionBase&) = delete;
  virtual ~ExceptionBase() = default;
  // The report text, or "".
  virtual const char* what() const noexcept;

  int32_t code() const { return status.code; }

  Status status;
};

class Exception : public virtual std::exception, public virtual ExceptionBase {
 public:
  Exception() = default;
  Exception(const Exception& other) : std::exception(other), ExceptionBase(other) {}
  ~Exception() override = default;
  const char* what() const noexcept override;
};

// Throws a bare code (no report); 0 throws an exception with code 0.
[[noreturn]] void throwStatus(int32_t code);

// A short-form record handed to platform calls; throws when it ends failed.
class ThrowingTStatus : public nCVBREMOS100::tStatus {
 public:
  ThrowingTStatus() : tStatus(kShortFormSize) {}
  ThrowingTStatus(const ThrowingTStatus&) = delete;
  ThrowingTStatus& operator=(const ThrowingTStatus&) = delete;
  ~ThrowingTStatus() noexcept(false);
};

// A status handed to calls that report through a Status; throws it (with its
// report) when it ends failed.
class ThrowingStatus {
 public:
  ThrowingStatus() = default;
  ThrowingStatus(const ThrowingStatus&) = delete;
  ThrowingStatus& operator=(const ThrowingStatus&) = delete;
  ~ThrowingStatus() noexcept(false);

  operator Status*() { return &status; }
  operator Status&() { return status; }

  Status status;
};

// Answers text's length (without NUL) in `length`; with a buffer, copies text
// and NUL when they fit, else throws the buffer-too-small code.
void copyStringToBuffer(const std::string& text, char* buffer, uint32_t capacity, int32_t* length = nullptr);

// Answers `pathOrText` itself when `readFile` is false; otherwise reads the
// whole file into a NUL-terminated buffer held by `buffer` (the old one is
// freed; release with free). Any failure throws `errorCode`.
const char* readWholeFile(bool readFile, const char* pathOrText, char** buffer, int32_t errorCode);

}  // namespace cverr
