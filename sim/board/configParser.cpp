// The board config text: "[board]" sections of "key = value" lines, each
// section starting from the default board of its position.
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "cvsim/boardConfig.h"

namespace cvsim {
namespace {

// Strips blanks at both ends and leaves inner ones alone. The carriage return is in the set
// because getline cuts at the newline only, so a text with CRLF line ends would otherwise keep one
// on each line. An all-blank text gives an empty string, which parseBoardConfig skips.
std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// Being noreturn lets parseFlag end on a call to this without returning a value.
[[noreturn]] void fail(unsigned line, const std::string& what) {
  throw std::runtime_error("board config line " + std::to_string(line) + ": " + what);
}

// The size check keeps a lone quote from counting as both the opening and the closing one; callers
// take size() - 2, which would wrap around for a length of 1.
bool isQuoted(const std::string& value) {
  return value.size() >= 2 && value.front() == '"' && value.back() == '"';
}

std::uint32_t parseNumber(unsigned line, const std::string& value) {
  char* end = nullptr;
  // Base 0 lets the prefix choose the base: 0x10 is 16, 010 is octal 8 and 10 is ten.
  const unsigned long long number = std::strtoull(value.c_str(), &end, 0);
  // An empty value needs its own test, since end then points at the terminator just as after a
  // full parse. Trailing text leaves end short of it, and a number too large for strtoull comes
  // back as its maximum, which the range check refuses.
  if (value.empty() || *end != '\0' || number > 0xFFFFFFFFull) fail(line, "not a 32-bit number: " + value);
  return static_cast<std::uint32_t>(number);
}

// Takes two digits a byte, in the order written: 0102 gives the bytes 1 and 2. No digits at all
// give an empty value, so the property still exists but holds no bytes.
PropertyBytes parseHex(unsigned line, const std::string& hex) {
  if (hex.size() % 2 != 0) fail(line, "odd number of hex digits");
  PropertyBytes bytes;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const std::string pair = hex.substr(i, 2);
    // Checked before the conversion because strtoul alone would let through a sign or a blank:
    // "+1" would pass as the byte 1.
    if (pair.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) fail(line, "bad hex: " + pair);
    bytes.push_back(static_cast<std::uint8_t>(std::strtoul(pair.c_str(), nullptr, 16)));
  }
  return bytes;
}

// A property value: "text" (text and NUL), hex:0102 (raw bytes) or a number.
PropertyBytes parseProperty(unsigned line, const std::string& value) {
  // Quotes are looked at first, so a quoted text that begins with hex: stays text.
  if (isQuoted(value)) return textProperty(value.substr(1, value.size() - 2));
  if (value.rfind("hex:", 0) == 0) return parseHex(line, value.substr(4));
  return numberProperty(parseNumber(line, value));
}

std::string unquoted(const std::string& value) {
  return isQuoted(value) ? value.substr(1, value.size() - 2) : value;
}

bool parseFlag(unsigned line, const std::string& value) {
  if (value == "yes" || value == "true" || value == "1") return true;
  if (value == "no" || value == "false" || value == "0") return false;
  fail(line, "expected yes or no: " + value);
}

void applyProperty(unsigned line, std::map<std::string, PropertyBytes>& group, const std::string& name,
                   const std::string& value) {
  // A property is one file in the board's tree, so a slash in its name would lead to another
  // directory.
  if (name.empty() || name.find('/') != std::string::npos) fail(line, "bad property name");
  // The bare word takes away a property that the default board brought along; in quotes it is
  // stored as text. Erasing a name that is not there does nothing.
  if (value == "absent") {
    group.erase(name);
  } else {
    group[name] = parseProperty(line, value);
  }
}

// Creates the location on first use with chassis 1, slot 2 and attribute 0. The order of lines
// therefore counts: slot = 5 after pxi = none gives chassis 1, slot 5, while the reverse order
// leaves no location.
PxiLocation& pxiOf(BoardConfig& board) {
  if (!board.pxi) board.pxi = PxiLocation{};
  return *board.pxi;
}

// Lines apply one by one to the same board, so a repeated key takes its last value.
void applyKey(unsigned line, BoardConfig& board, const std::string& key, const std::string& value) {
  if (key == "name") {
    board.name = unquoted(value);
    // The name becomes a directory name and the first part of the node names, where a backslash
    // separates the parts, so neither kind of slash may occur in it.
    if (board.name.empty() || board.name.find_first_of("/\\") != std::string::npos) fail(line, "bad board name");
  } else if (key == "suffix") {
    board.interfaceSuffix = unquoted(value);
  } else if (key == "routing") {
    board.routingInterface = parseFlag(line, value);
  } else if (key == "interfacePath") {
    board.interfacePathText = unquoted(value);
  } else if (key == "pxi") {
    if (value != "none") fail(line, "pxi takes only the value none");
    board.pxi.reset();
  } else if (key == "chassis") {
    pxiOf(board).chassis = parseNumber(line, value);
  } else if (key == "slot") {
    pxiOf(board).slot = parseNumber(line, value);
  } else if (key == "slotAttribute") {
    pxiOf(board).slotAttribute = parseNumber(line, value);
  } else if (key.rfind("bus.", 0) == 0) {
    // The offsets 4 here and 7 below are the lengths of the prefixes; what remains is the property
    // name, which applyProperty refuses when empty.
    applyProperty(line, board.busProperties, key.substr(4), value);
  } else if (key.rfind("device.", 0) == 0) {
    applyProperty(line, board.deviceProperties, key.substr(7), value);
  } else {
    fail(line, "unknown key " + key);
  }
}

}  // namespace

std::vector<BoardConfig> parseBoardConfig(const std::string& text) {
  std::vector<BoardConfig> boards;
  std::istringstream lines(text);
  std::string raw;
  unsigned line = 0;
  while (std::getline(lines, raw)) {
    ++line;
    // The cut comes before any look at quotes, so a # inside a quoted value starts a comment too.
    const auto hash = raw.find('#');
    const std::string content = trimmed(hash == std::string::npos ? raw : raw.substr(0, hash));
    if (content.empty()) continue;
    if (content == "[board]") {
      // The count so far is the index, so the first section starts as default board 0 and the
      // second as board 1.
      boards.push_back(defaultBoard(static_cast<unsigned>(boards.size())));
      continue;
    }
    // The first equals sign splits the line; later ones belong to the value.
    const auto equals = content.find('=');
    if (equals == std::string::npos) fail(line, "expected key = value");
    if (boards.empty()) fail(line, "key outside a [board] section");
    applyKey(line, boards.back(), trimmed(content.substr(0, equals)), trimmed(content.substr(equals + 1)));
  }
  // Names are compared only once all lines are read, because a name key may still change a
  // section's default name. An unnamed second section, board1 by default, clashes with a first one
  // that was named board1.
  for (std::size_t i = 0; i < boards.size(); ++i)
    for (std::size_t j = 0; j < i; ++j)
      if (boards[i].name == boards[j].name) throw std::runtime_error("board config: name used twice: " + boards[i].name);
  return boards;
}

std::vector<BoardConfig> loadBoardConfig(const std::string& path) {
  std::ifstream file(path);
  if (!file) throw std::runtime_error("cannot read board config " + path);
  std::ostringstream text;
  // An empty file inserts nothing and gives an empty text, which parses to no boards.
  text << file.rdbuf();
  return parseBoardConfig(text.str());
}

}  // namespace cvsim
