// Reading values out of a parsed bitfile; every failure throws -61070.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "halvex/user/bitfile/xmlDocument.h"

namespace cvzeru::bitfilexml {

// The text directly inside the element, as it stands in the source.
std::string_view rawNodeText(const Node* element);
// The element's value with the five entities decoded. Never fails.
std::string getNodeText(const Node* element);
std::string getAttributeText(const Attribute* attribute);

// Numbers with automatic base ("0x"/"0X" hexadecimal, leading "0" octal,
// otherwise decimal); leading blanks skipped, text after the number ignored.
// Unsigned numbers take no '-'. No digits or out of range fails.
uint32_t getNodeU32(const Node* element);
int32_t getNodeI32(const Node* element);
uint64_t getNodeU64(const Node* element);
// "true" or "false" in any letter case, nothing around the word.
bool getNodeBool(const Node* element);

// The first child element of that name (null name: of any name).
Node* findChild(const Node* element, const char* name);
Node* requireChild(const Node* element, const char* name = nullptr);
Attribute* requireAttribute(const Node* element, const char* name);

// The two numbers of "%u.%u"; fewer than two fails.
struct BitfileVersion {
  uint32_t major;
  uint32_t minor;
};
BitfileVersion parseBitfileVersion(const Node* element);

// The number parsers on plain text, for anything else that reads the same way.
bool parseUnsigned(std::string_view text, uint64_t max, uint64_t& value);
bool parseSigned(std::string_view text, int64_t min, int64_t max, int64_t& value);

}  // namespace cvzeru::bitfilexml
