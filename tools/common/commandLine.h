// What the command-line tools share: whole numbers within a range, and the
// error that a wrong command line raises (exit code 2).
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace cvtools {

inline constexpr int kUsageExitCode = 2;

// A wrong command line; the text names the argument and what is wrong with it.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The whole text as a number (decimal, or hexadecimal after "0x") from
// `lowest` to `highest`; nothing for a sign, a fraction, trailing text or an
// out-of-range value.
inline std::optional<uint64_t> parseNumber(const std::string& text, uint64_t lowest, uint64_t highest) {
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  const uint64_t base = hex ? 16 : 10;
  size_t position = hex ? 2 : 0;
  if (position >= text.size()) return std::nullopt;
  uint64_t value = 0;
  for (; position < text.size(); ++position) {
    const char c = text[position];
    uint64_t digit = base;
    if (c >= '0' && c <= '9') digit = static_cast<uint64_t>(c - '0');
    if (hex && c >= 'a' && c <= 'f') digit = static_cast<uint64_t>(c - 'a' + 10);
    if (hex && c >= 'A' && c <= 'F') digit = static_cast<uint64_t>(c - 'A' + 10);
    if (digit >= base || value > (UINT64_MAX - digit) / base) return std::nullopt;
    value = value * base + digit;
  }
  if (value < lowest || value > highest) return std::nullopt;
  return value;
}

// parseNumber, or a UsageError that names the argument and its range.
inline uint64_t numberArgument(const std::string& name, const std::string& text, uint64_t lowest, uint64_t highest) {
  if (const std::optional<uint64_t> value = parseNumber(text, lowest, highest)) return *value;
  throw UsageError(name + " takes a whole number from " + std::to_string(lowest) + " to " + std::to_string(highest) +
                   ", not \"" + text + "\"");
}

}  // namespace cvtools
