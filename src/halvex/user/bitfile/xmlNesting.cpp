/*
 * Walks the text from one '<' to the next and keeps a depth count, without recursion or a tree. A
 * start tag raises the depth and a closing tag lowers it, while an empty element does both.
 * Comments, CDATA, declarations and processing instructions are skipped as units. A construct that
 * is broken or never ends stops the scan with true, which leaves the error to the parser.
 */
#include "halvex/user/bitfile/xmlNesting.h"

#include <cstring>

namespace cvzeru::bitfilexml {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Characters the parser takes into an element name.
bool isElementNameChar(char c) { return c != '\0' && !isSpace(c) && c != '/' && c != '>' && c != '?'; }

// Characters the parser takes into an attribute name.
bool isAttributeNameChar(char c) {
  return c != '\0' && !isSpace(c) && c != '/' && c != '<' && c != '>' && c != '=' && c != '?' && c != '!' && c != '"' &&
         c != '\'';
}

// p_ only moves forward and stops at end_ at the latest, so the length that find computes cannot
// become negative.
class Scanner {
 public:
  Scanner(const char* text, size_t length) : p_(text), end_(text + length) {}

  // False as soon as the depth passes the limit.
  bool run(size_t limit) {
    size_t depth = 0;
    while (const char* open = find('<')) {
      p_ = open + 1;
      // Relies on the NUL behind the text: when '<' is the last character, the NUL is read here
      // and takes the default case, where the tag has no name and counts as broken.
      switch (*p_) {
        case '/':
          // A stray closing tag leaves the depth at 0; the unsigned count would otherwise wrap and
          // exceed the limit at the next start tag.
          if (depth > 0) --depth;
          if (!skipPast(">")) return true;
          break;
        case '?':
          if (!skipPast("?>")) return true;
          break;
        case '!':
          if (!skipMarkupDeclaration()) return true;
          break;
        default: {
          ++depth;
          // Tested before the rest of the tag is read, so an empty element counts at its own
          // level: with limit 2, an empty c inside b inside a is refused.
          if (depth > limit) return false;
          Tag tag = scanStartTag();
          if (tag == Tag::broken) return true;
          if (tag == Tag::empty) --depth;
        }
      }
    }
    return true;
  }

 private:
  enum class Tag { open, empty, broken };

  const char* find(char c) const { return static_cast<const char*>(std::memchr(p_, c, end_ - p_)); }

  bool startsWith(const char* word) const {
    size_t n = std::strlen(word);
    return static_cast<size_t>(end_ - p_) >= n && std::memcmp(p_, word, n) == 0;
  }

  // Moves behind the next occurrence of `word`; false when there is none.
  bool skipPast(const char* word) {
    size_t n = std::strlen(word);
    while (const char* hit = find(word[0])) {
      p_ = hit;
      if (startsWith(word)) {
        p_ += n;
        return true;
      }
      // Advances by one character only, so that an overlapping match is found: in "--->" the word
      // "-->" starts at the second dash.
      ++p_;
    }
    return false;
  }

  void skipSpace() {
    while (p_ < end_ && isSpace(*p_)) ++p_;
  }

  bool skipMarkupDeclaration() {
    ++p_;
    if (startsWith("--")) return skipPast("-->");
    if (startsWith("[CDATA[")) return skipPast("]]>");
    if (startsWith("DOCTYPE") && end_ - p_ > 7 && isSpace(p_[7])) return skipDoctype();
    return skipPast(">");
  }

  // The internal subset in brackets may hold '>' of its own.
  bool skipDoctype() {
    size_t brackets = 0;
    for (; p_ < end_; ++p_) {
      if (*p_ == '[') ++brackets;
      if (*p_ == ']' && brackets > 0) --brackets;
      if (*p_ == '>' && brackets == 0) {
        ++p_;
        return true;
      }
    }
    return false;
  }

  Tag scanStartTag() {
    const char* name = p_;
    while (p_ < end_ && isElementNameChar(*p_)) ++p_;
    if (p_ == name) return Tag::broken;
    for (;;) {
      skipSpace();
      if (p_ >= end_) return Tag::broken;
      if (*p_ == '>') {
        ++p_;
        return Tag::open;
      }
      if (*p_ == '/') return (p_ + 1 < end_ && p_[1] == '>') ? (p_ += 2, Tag::empty) : Tag::broken;
      if (!skipAttribute()) return Tag::broken;
    }
  }

  bool skipAttribute() {
    const char* name = p_;
    while (p_ < end_ && isAttributeNameChar(*p_)) ++p_;
    if (p_ == name) return false;
    skipSpace();
    if (p_ >= end_ || *p_ != '=') return false;
    ++p_;
    skipSpace();
    if (p_ >= end_ || (*p_ != '"' && *p_ != '\'')) return false;
    const char quote = *p_++;
    // Only the same quote ends the value, so a '>' or '/' inside it does not end the tag.
    const char* close = find(quote);
    if (!close) return false;
    p_ = close + 1;
    return true;
  }

  const char* p_;
  const char* end_;
};

}  // namespace

bool nestingWithin(const char* text, size_t length, size_t limit) { return Scanner(text, length).run(limit); }

}  // namespace cvzeru::bitfilexml
