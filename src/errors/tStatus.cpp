/*
 * Keeps the most severe early result in a status record: a code gives way only when it is success
 * and the new one is not, or when it is a warning and the new one an error. The location travels
 * with an accepted code, and is written only if the record has the full form. merge passes another
 * record through the same rule, then copies its extension words.
 */
#include "errors/tStatus.h"

#include <cstring>

namespace nCVBREMOS100 {

namespace {

void copyComponent(char (&dest)[tStatus::kComponentLength + 1], const char* name) {
  std::memset(dest, 0, sizeof dest);
  // Copies at most kComponentLength characters, so the last byte stays zero from the memset.
  if (name) std::strncpy(dest, name, tStatus::kComponentLength);
}

// A name longer than the field keeps its head and tail around "..".
void copyFile(char (&dest)[tStatus::kFileLength + 1], const char* name) {
  std::memset(dest, 0, sizeof dest);
  if (!name) return;
  const size_t length = std::strlen(name);
  if (length <= tStatus::kFileLength) {
    std::memcpy(dest, name, length);
    return;
  }
  // Were kFileLength 10, kHalf would be 4 and "abcdefghijkl" would be kept as "abcd..ijkl".
  constexpr size_t kHalf = (tStatus::kFileLength - 2) / 2;
  std::memcpy(dest, name, kHalf);
  std::memcpy(dest + kHalf, "..", 2);
  std::memcpy(dest + kHalf + 2, name + length - kHalf, kHalf);
}

}  // namespace

void tStatus::clearLocation() {
  std::memset(component, 0, sizeof component);
  std::memset(file, 0, sizeof file);
  padding = 0;
  line = 0;
  std::memset(extension, 0, sizeof extension);
}

bool tStatus::setCode(int64_t newCode, const char* componentName, const char* fileName, uint64_t lineNumber) {
  // A code of 5 yields to -3 but not to 7, and -3 stays whatever follows.
  const bool replaces = (code == 0 && newCode != 0) || (code > 0 && newCode < 0);
  if (!replaces) return false;
  code = newCode;
  if (isFullForm()) {
    copyComponent(component, componentName);
    copyFile(file, fileName);
    line = lineNumber;
    // A zero first word marks the extension as empty, since merge stops copying at the first zero.
    extension[0] = 0;
  }
  return true;
}

bool tStatus::merge(const tStatus& other) {
  const bool otherFull = other.isFullForm();
  // The other record may come from the host with unterminated fields.
  char otherFile[kFileLength + 2] = {};
  if (otherFull) std::memcpy(otherFile, other.file, sizeof other.file);
  const bool changed = otherFull ? setCode(other.code, other.component, otherFile, other.line)
                                 : setCode(other.code, "", "", 0);
  // setCode also returns true for a record without the full form, which must not have its
  // extension written.
  if (changed && otherFull && isFullForm()) {
    for (size_t i = 0; i < kExtensionWords; ++i) {
      extension[i] = other.extension[i];
      if (other.extension[i] == 0) break;
    }
  }
  return changed;
}

}  // namespace nCVBREMOS100
