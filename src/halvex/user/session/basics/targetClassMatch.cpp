/*
 * Splits both class lists at semicolons, trims the tokens and looks for one class that appears in
 * both. The comparison is exact, including upper and lower case.
 */
#include "halvex/user/session/basics/targetClassMatch.h"

#include <algorithm>
#include <locale>
#include <string_view>
#include <vector>

namespace cvzeru {
namespace {

std::string_view trimmed(std::string_view token, const std::locale& locale) {
  while (!token.empty() && std::isspace(token.front(), locale)) token.remove_prefix(1);
  while (!token.empty() && std::isspace(token.back(), locale)) token.remove_suffix(1);
  return token;
}

std::vector<std::string_view> classTokens(std::string_view text, const std::locale& locale) {
  // The tokens are views into the text, so the caller's string must outlive them.
  std::vector<std::string_view> tokens;
  size_t start = 0;
  // Start may equal the size after a trailing semicolon; that last token is empty and skipped.
  while (start <= text.size()) {
    const size_t end = std::min(text.find(';', start), text.size());
    const std::string_view token = text.substr(start, end - start);
    if (!token.empty()) tokens.push_back(trimmed(token, locale));
    start = end + 1;
  }
  return tokens;
}

}  // namespace

bool matchTargetClass(const std::string& bitfileClasses, const std::string& deviceClasses) {
  // Without this, an empty list would yield no tokens and match nothing.
  if (bitfileClasses.empty()) return true;
  const std::locale locale;
  const std::vector<std::string_view> wanted = classTokens(bitfileClasses, locale);
  const std::vector<std::string_view> offered = classTokens(deviceClasses, locale);
  for (std::string_view bitfileClass : wanted)
    for (std::string_view deviceClass : offered)
      if (bitfileClass == deviceClass) return true;
  return false;
}

}  // namespace cvzeru
