/*
 * Manages a status code together with the heap buffer holding its JSON report. The buffer is sized
 * and released through the reallocate hook, so it must go back to the hook that made it. setCode()
 * decides by severity whether a new code is taken, and both merge functions go through it before
 * touching the report; assign() bypasses that rule.
 */
#include "errors/status.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace cverr {

namespace {

constexpr uint32_t kFirstCapacity = 512;
constexpr uint32_t kCapacityLimit = 0x80000000u;

// Rounds up to a doubling of 512, so 513 gives 1024. The size must stay below kCapacityLimit, or
// the shift could overflow to 0 and the loop would never end.
uint32_t capacityFor(uint32_t size) {
  uint32_t capacity = kFirstCapacity;
  while (capacity < size) capacity <<= 1;
  return capacity;
}

// The hook's rule: an error replaces anything but an error, a warning replaces
// only success, and 0 never replaces.
bool replacesCode(int32_t current, int32_t next) {
  return (current == 0 && next != 0) || (current > 0 && next < 0);
}

}  // namespace

bool defaultReallocate(Status* status, uint32_t size) {
  if (size == 0) {
    std::free(status->json);
    status->json = nullptr;
    status->capacity = 0;
    return true;
  }
  if (size <= status->capacity) return true;
  if (size >= kCapacityLimit) return false;
  const uint32_t capacity = capacityFor(size);
  char* buffer = static_cast<char*>(std::malloc(capacity));
  if (!buffer) return false;
  // The current text is copied before the old buffer is freed, so a failure leaves the status as
  // it was.
  if (!jsonInitBuffer(buffer, capacity, status->json ? status->json : "{}")) {
    std::free(buffer);
    return false;
  }
  std::free(status->json);
  status->json = buffer;
  status->capacity = capacity;
  return true;
}

Status::Status(Status&& other) noexcept
    : code(other.code), capacity(other.capacity), reallocate(other.reallocate), json(other.json) {
  // Without this, the other's destructor would release the buffer just taken over.
  other.json = nullptr;
  other.capacity = 0;
}

Status& Status::operator=(Status&& other) noexcept {
  if (this != &other) {
    // Must run before reallocate is overwritten, so the old buffer goes to its own hook.
    releaseJson();
    code = other.code;
    capacity = other.capacity;
    reallocate = other.reallocate;
    json = other.json;
    other.json = nullptr;
    other.capacity = 0;
  }
  return *this;
}

void Status::releaseJson() {
  if (json && reallocate) reallocate(this, 0);
}

bool Status::setCode(int32_t newCode) {
  if (!replacesCode(code, newCode)) return false;
  code = newCode;
  // The old report described the replaced code, so it is emptied while the buffer is kept.
  if (json) jsonInitBuffer(json, capacity, "{}");
  return true;
}

bool Status::merge(Status& other, bool* jsonOk) {
  if (jsonOk) *jsonOk = true;
  if (this == &other || !setCode(other.code)) return false;
  // Only with equal hooks can the buffer change hands; otherwise the text is copied. A failed copy
  // still returns true, since the code was taken, and is reported through jsonOk.
  if (reallocate == other.reallocate) {
    releaseJson();
    json = other.json;
    capacity = other.capacity;
    other.json = nullptr;
    other.capacity = 0;
  } else if (other.json && !setJson(other.json) && jsonOk) {
    *jsonOk = false;
  }
  return true;
}

bool Status::mergeCopy(const Status& other, bool* jsonOk) {
  if (jsonOk) *jsonOk = true;
  if (this == &other || !setCode(other.code)) return false;
  if (other.json && !setJson(other.json) && jsonOk) *jsonOk = false;
  return true;
}

bool Status::assign(const Status& other) {
  if (this == &other) return true;
  if (other.capacity == 0) {
    releaseJson();
  } else if (!setJson(other.json)) {
    return false;
  }
  // Set last, so a failed text copy leaves the old code in place.
  code = other.code;
  return true;
}

}  // namespace cverr
