/*
 * Compares strings byte by byte after folding A to Z to lower case; no locale is consulted, so
 * bytes above 0x7F match only themselves.
 */
#include "halvex/user/aliases/asciiCase.h"

namespace cvzeru {
namespace {

unsigned char foldAscii(unsigned char byte) { return byte >= 'A' && byte <= 'Z' ? byte + ('a' - 'A') : byte; }

}  // namespace

bool equalsIgnoringAsciiCase(const std::string& a, const std::string& b) {
  // Folding keeps the length, so unequal sizes settle it and one index serves both strings.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (foldAscii(static_cast<unsigned char>(a[i])) != foldAscii(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

bool isAsciiLetterOrDigit(unsigned char byte) {
  return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9');
}

}  // namespace cvzeru
