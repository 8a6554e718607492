// A bitfile text parsed where it lies, without entity translation, so the text
// is never changed and every name and value is read through its length.
#pragma once

#include <memory>
#include <rapidxml/rapidxml.hpp>
#include <string>

namespace cvzeru::bitfilexml {

using Node = rapidxml::xml_node<char>;
using Attribute = rapidxml::xml_attribute<char>;

// What a syntax error of the parser becomes.
enum class SyntaxErrors {
  refuse,  // -61070, as for a bitfile
  passOn,  // the parser's own rapidxml::parse_error
};

class XmlDocument {
 public:
  // Parses `text`, which must outlive the document. A leading UTF-8 byte-order
  // mark is skipped. Syntax errors, other characters outside the root element,
  // a NUL inside the text, nesting beyond kMaxNestingDepth and a text without
  // any element throw -61070 (syntax errors as `syntaxErrors` says).
  explicit XmlDocument(const std::string& text, SyntaxErrors syntaxErrors = SyntaxErrors::refuse)
      : XmlDocument(text.c_str(), text.size(), syntaxErrors) {}
  // The same over `length` characters that a NUL follows, so a text read
  // from a file is parsed where it lies, never copied.
  XmlDocument(const char* text, size_t length, SyntaxErrors syntaxErrors = SyntaxErrors::refuse);
  XmlDocument(const XmlDocument&) = delete;
  XmlDocument& operator=(const XmlDocument&) = delete;

  // The first top-level element, whatever its name.
  Node* root() const { return root_; }

 private:
  std::unique_ptr<rapidxml::xml_document<char>> document_;
  Node* root_ = nullptr;
};

// The parse flags: no entity translation and no terminators written.
constexpr int kParseFlags = rapidxml::parse_non_destructive;

// Skips a UTF-8 byte-order mark at the start of `length` characters.
const char* skipByteOrderMark(const char* text, size_t length);

}  // namespace cvzeru::bitfilexml
