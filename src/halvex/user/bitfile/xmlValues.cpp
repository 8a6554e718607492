/*
 * Reads numbers, booleans, text, children and attributes out of parsed nodes. Text passes through
 * decodeEntities before it is interpreted. The parse functions report failure by returning false,
 * and the getNode functions turn that into failMalformed with the offending text. Numbers follow
 * the C library's conventions of leading blanks, a sign and a base chosen by prefix, and what
 * follows the last digit is ignored. findChild gives null for an absent child, where the require
 * functions fail instead.
 */
#include "halvex/user/bitfile/xmlValues.h"

#include <cstring>

#include "halvex/user/bitfile/bitfileFailure.h"
#include "halvex/user/bitfile/xmlEntities.h"

namespace cvzeru::bitfilexml {

namespace {

// The blanks that the C library's number conversions skip.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Letters count from 10 to 35 in either case. 99 lies above each base in use, so another character
// ends the number.
int digitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return 99;
}

// Reads the magnitude after any sign; false without digits or beyond `max`.
bool parseMagnitude(std::string_view text, size_t pos, uint64_t max, uint64_t& value) {
  unsigned base = 10;
  if (pos < text.size() && text[pos] == '0') {
    // A leading zero selects octal: "010" reads as 8, and "09" as 0 because the 9 ends the number.
    base = 8;
    // The prefix counts only with a hexadecimal digit behind it; "0x" alone reads as the 0 before
    // the x.
    if (pos + 2 < text.size() && (text[pos + 1] == 'x' || text[pos + 1] == 'X') && digitValue(text[pos + 2]) < 16) {
      base = 16;
      pos += 2;
    }
  }
  uint64_t result = 0;
  size_t digits = 0;
  for (; pos < text.size(); ++pos, ++digits) {
    const int digit = digitValue(text[pos]);
    if (digit >= static_cast<int>(base)) break;
    // Tests result * base + digit against max without computing it, since that could wrap. With
    // max 4294967295 and result 429496729 in base 10, the digit 5 passes and 6 is refused. max
    // must not be smaller than a single digit, or the subtraction wraps.
    if (result > (max - static_cast<uint64_t>(digit)) / base) return false;
    result = result * base + static_cast<uint64_t>(digit);
  }
  if (digits == 0) return false;
  value = result;
  return true;
}

size_t skipBlanks(std::string_view text) {
  size_t pos = 0;
  while (pos < text.size() && isBlank(text[pos])) ++pos;
  return pos;
}

// word must be given in lower case, because only the text is folded, and only its ASCII letters.
bool equalsIgnoringCase(std::string_view text, const char* word) {
  const size_t n = std::strlen(word);
  if (text.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != word[i]) return false;
  }
  return true;
}

}  // namespace

bool parseUnsigned(std::string_view text, uint64_t max, uint64_t& value) {
  size_t pos = skipBlanks(text);
  // A minus sign is not skipped, so "-1" has no digits and fails, where the C library's unsigned
  // conversions would wrap it.
  if (pos < text.size() && text[pos] == '+') ++pos;
  return parseMagnitude(text, pos, max, value);
}

bool parseSigned(std::string_view text, int64_t min, int64_t max, int64_t& value) {
  size_t pos = skipBlanks(text);
  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';
  uint64_t magnitude = 0;
  // The limit for a negative number is the magnitude of min. Adding 1 before negating avoids the
  // overflow of negating INT64_MIN: for min -128 it gives 127 + 1 = 128.
  const uint64_t limit = negative ? static_cast<uint64_t>(-(min + 1)) + 1 : static_cast<uint64_t>(max);
  if (!parseMagnitude(text, pos, limit, magnitude)) return false;
  // The negation is done unsigned, so a magnitude of 2^63 also works, which has no positive
  // int64_t.
  value = negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
  return true;
}

std::string_view rawNodeText(const Node* element) { return std::string_view(element->value(), element->value_size()); }

std::string getNodeText(const Node* element) { return decodeEntities(rawNodeText(element)); }

std::string getAttributeText(const Attribute* attribute) {
  return decodeEntities(std::string_view(attribute->value(), attribute->value_size()));
}

uint32_t getNodeU32(const Node* element) {
  uint64_t value = 0;
  const std::string text = getNodeText(element);
  if (!parseUnsigned(text, UINT32_MAX, value)) failMalformed("not an unsigned 32-bit number", text);
  return static_cast<uint32_t>(value);
}

int32_t getNodeI32(const Node* element) {
  int64_t value = 0;
  const std::string text = getNodeText(element);
  if (!parseSigned(text, INT32_MIN, INT32_MAX, value)) failMalformed("not a signed 32-bit number", text);
  return static_cast<int32_t>(value);
}

uint64_t getNodeU64(const Node* element) {
  uint64_t value = 0;
  const std::string text = getNodeText(element);
  if (!parseUnsigned(text, UINT64_MAX, value)) failMalformed("not an unsigned 64-bit number", text);
  return value;
}

// Unlike the numbers, the whole text must match: a blank before or after "true" makes it fail.
bool getNodeBool(const Node* element) {
  const std::string text = getNodeText(element);
  if (equalsIgnoringCase(text, "true")) return true;
  if (equalsIgnoringCase(text, "false")) return false;
  failMalformed("not a boolean", text);
}

// Without a name the first child element is taken and text nodes are passed over; with a name the
// comparison is case-sensitive.
Node* findChild(const Node* element, const char* name) {
  if (name) return element->first_node(name, std::strlen(name), true);
  for (Node* child = element->first_node(); child; child = child->next_sibling()) {
    if (child->type() == rapidxml::node_element) return child;
  }
  return nullptr;
}

Node* requireChild(const Node* element, const char* name) {
  Node* child = findChild(element, name);
  if (!child) {
    std::string where = name ? name : "an element";
    where.append(" in ").append(element->name(), element->name_size());
    failMalformed("required element missing", where);
  }
  return child;
}

Attribute* requireAttribute(const Node* element, const char* name) {
  Attribute* attribute = element->first_attribute(name, std::strlen(name), true);
  if (!attribute) failMalformed("required attribute missing", name);
  return attribute;
}

BitfileVersion parseBitfileVersion(const Node* element) {
  const std::string text = getNodeText(element);
  std::string_view rest(text);
  // Reads decimal digits only, so a leading zero does not mean octal and "4.08" has minor 8. What
  // was read is removed from rest, which leaves the dot in front for the check that follows.
  auto readDecimal = [&rest](uint32_t& number) {
    size_t pos = skipBlanks(rest);
    if (pos < rest.size() && rest[pos] == '+') ++pos;
    size_t end = pos;
    uint64_t value = 0;
    while (end < rest.size() && rest[end] >= '0' && rest[end] <= '9') {
      value = value * 10 + static_cast<uint64_t>(rest[end] - '0');
      // Checked after each digit, so value is below 2^32 before the next multiplication and the
      // 64-bit arithmetic cannot overflow.
      if (value > UINT32_MAX) return false;
      ++end;
    }
    if (end == pos) return false;
    number = static_cast<uint32_t>(value);
    rest.remove_prefix(end);
    return true;
  };
  BitfileVersion version{};
  if (!readDecimal(version.major) || rest.empty() || rest.front() != '.') failMalformed("BitfileVersion is not two numbers", text);
  rest.remove_prefix(1);
  // Whatever follows the second number is ignored, so "4.0.1" gives 4 and 0.
  if (!readDecimal(version.minor)) failMalformed("BitfileVersion is not two numbers", text);
  return version;
}

}  // namespace cvzeru::bitfilexml
