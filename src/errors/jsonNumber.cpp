// Reading scanned numbers; a value outside the target range is a failed read.
#include <charconv>
#include <cmath>
#include <limits>

#include "errors/jsonScanner.h"

namespace cverr {

namespace {

template <typename Integer>
bool readInteger(const JsonValueInfo& number, Integer& out) {
  const char* begin = number.start;
  const char* end = number.start + number.length;
  const auto result = std::from_chars(begin, end, out);
  return result.ec == std::errc() && result.ptr == end;
}

// The number as a double truncated toward zero; locale-independent, so a
// decimal comma in the C library's formatting cannot change the reading.
bool readTruncated(const JsonValueInfo& number, double& out) {
  const char* begin = number.start;
  const char* end = number.start + number.length;
  const auto result = std::from_chars(begin, end, out);
  if (result.ec != std::errc() || result.ptr != end || !std::isfinite(out)) return false;
  out = std::trunc(out);
  return true;
}

bool isNumber(const JsonValueInfo& number) {
  return number.kind == kJsonKindNumber && number.start && number.length > 0;
}

}  // namespace

bool jsonNumberToInt32(const JsonValueInfo& number, int32_t& out) {
  if (!isNumber(number)) return false;
  if (!number.hasFraction) return readInteger(number, out);
  double value = 0;
  if (!readTruncated(number, value)) return false;
  if (value < -2147483648.0 || value > 2147483647.0) return false;
  out = static_cast<int32_t>(value);
  return true;
}

bool jsonNumberToUInt32(const JsonValueInfo& number, uint32_t& out) {
  if (!isNumber(number)) return false;
  if (!number.hasFraction) {
    // from_chars for an unsigned type refuses a sign, so "-1" fails.
    return readInteger(number, out);
  }
  double value = 0;
  if (!readTruncated(number, value)) return false;
  // Keeps the low 32 bits of the 64-bit value; beyond 64 bits it fails.
  if (value < -9223372036854775808.0 || value >= 9223372036854775808.0) return false;
  out = static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(value)));
  return true;
}

}  // namespace cverr
