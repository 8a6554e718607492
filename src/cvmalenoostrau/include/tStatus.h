// The status record that the host passes, last, to every operation that can
// fail. Its layout crosses between host and plugin and is fixed; everything
// here is inline, so a host needs nothing from the plugin to use it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace nCVBREMOS100 {

struct tStatus {
  static constexpr uint64_t kFullFormSize = 216;
  static constexpr uint64_t kShortFormSize = 16;
  static constexpr size_t kComponentLength = 9;
  static constexpr size_t kFileLength = 100;
  static constexpr size_t kExtensionWords = 10;

  uint64_t structSize;
  int64_t code;  // 0 success, negative error, positive warning
  char component[kComponentLength + 1];
  char file[kFileLength + 1];
  uint8_t padding;
  uint64_t line;
  uint64_t extension[kExtensionWords];  // a zero word ends the list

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
  bool setCode(int64_t newCode, const char* componentName, const char* fileName, uint64_t lineNumber) {
    const bool replaces = (code == 0 && newCode != 0) || (code > 0 && newCode < 0);
    if (!replaces) return false;
    code = newCode;
    if (isFullForm()) {
      copyComponent(componentName);
      copyFile(fileName);
      line = lineNumber;
      extension[0] = 0;
    }
    return true;
  }
  bool setCode(int64_t newCode) { return setCode(newCode, "", "", 0); }

  // Takes over another record's code and location by the same rule.
  bool merge(const tStatus& other) {
    const bool otherFull = other.isFullForm();
    // The other record may come from the host with unterminated fields.
    char otherFile[kFileLength + 2] = {};
    if (otherFull) std::memcpy(otherFile, other.file, sizeof other.file);
    const bool changed =
        otherFull ? setCode(other.code, other.component, otherFile, other.line) : setCode(other.code, "", "", 0);
    if (changed && otherFull && isFullForm()) {
      for (size_t i = 0; i < kExtensionWords; ++i) {
        extension[i] = other.extension[i];
        if (other.extension[i] == 0) break;
      }
    }
    return changed;
  }

 private:
  void clearLocation() {
    std::memset(component, 0, sizeof component);
    std::memset(file, 0, sizeof file);
    padding = 0;
    line = 0;
    std::memset(extension, 0, sizeof extension);
  }

  void copyComponent(const char* name) {
    std::memset(component, 0, sizeof component);
    if (name) std::memcpy(component, name, strnlen(name, kComponentLength));
  }

  // A name longer than the field keeps its head and tail around "..".
  void copyFile(const char* name) {
    std::memset(file, 0, sizeof file);
    if (!name) return;
    const size_t length = std::strlen(name);
    if (length <= kFileLength) {
      std::memcpy(file, name, length);
      return;
    }
    constexpr size_t kHalf = (kFileLength - 2) / 2;
    std::memcpy(file, name, kHalf);
    std::memcpy(file + kHalf, "..", 2);
    std::memcpy(file + kHalf + 2, name + length - kHalf, kHalf);
  }
};

static_assert(sizeof(tStatus) == 216);
static_assert(offsetof(tStatus, structSize) == 0);
static_assert(offsetof(tStatus, code) == 8);
static_assert(offsetof(tStatus, component) == 16);
static_assert(offsetof(tStatus, file) == 26);
static_assert(offsetof(tStatus, line) == 128);
static_assert(offsetof(tStatus, extension) == 136);

}  // namespace nCVBREMOS100
