// The status record every host-facing and platform-layer operation takes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace nCVBREMOS100 {

// The layout crosses to the host and is fixed.
struct tStatus {
  static constexpr uint64_t kFullFormSize = 216;
  static constexpr uint64_t kShortFormSize = 16;
  static constexpr size_t kComponentLength = 9;
  static constexpr size_t kFileLength = 100;
  static constexpr size_t kExtensionWords = 10;

  uint64_t structSize;
  int64_t code;
  char component[kComponentLength + 1];
  char file[kFileLength + 1];
  uint8_t padding;
  uint64_t line;
  uint64_t extension[kExtensionWords];

  // A full-form record with code 0.
  tStatus() : tStatus(kFullFormSize) {}
  // A record of the given size; only sizes of 216 or more carry a location.
  // A short-form record only ever has its first two words touched, so only
  // those are set: the kernel proxies build one per request.
  explicit tStatus(uint64_t size) : structSize(size), code(0) {
    if (size >= kFullFormSize) clearLocation();
  }

  bool isFail() const { return code < 0; }
  bool isNotFatal() const { return code >= 0; }
  bool isFullForm() const { return structSize >= kFullFormSize; }

  // Sets the code when it replaces the current one (an error over a warning or
  // success, a warning over success); returns whether the record changed.
  bool setCode(int64_t newCode, const char* componentName, const char* fileName, uint64_t lineNumber);
  bool setCode(int64_t newCode) { return setCode(newCode, "", "", 0); }
  // Takes over another record's code and location by the same rule.
  bool merge(const tStatus& other);

 private:
  void clearLocation();
};

static_assert(sizeof(tStatus) == 216);
static_assert(offsetof(tStatus, structSize) == 0);
static_assert(offsetof(tStatus, code) == 8);
static_assert(offsetof(tStatus, component) == 16);
static_assert(offsetof(tStatus, file) == 26);
static_assert(offsetof(tStatus, line) == 128);
static_assert(offsetof(tStatus, extension) == 136);

}  // namespace nCVBREMOS100
