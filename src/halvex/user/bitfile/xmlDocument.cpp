#include "halvex/user/bitfile/xmlDocument.h"

#include <cstring>

#include "halvex/user/bitfile/bitfileFailure.h"
#include "halvex/user/bitfile/xmlNesting.h"

namespace cvzeru::bitfilexml {

const char* skipByteOrderMark(const char* text, size_t length) {
  if (length >= 3 && std::memcmp(text, "\xEF\xBB\xBF", 3) == 0) return text + 3;
  return text;
}

XmlDocument::XmlDocument(const char* text, size_t textLength, SyntaxErrors syntaxErrors)
    : document_(std::make_unique<rapidxml::xml_document<char>>()) {
  const char* start = skipByteOrderMark(text, textLength);
  const size_t length = textLength - static_cast<size_t>(start - text);
  // The parser would take a NUL for the end and silently drop what follows.
  if (std::memchr(start, '\0', length) != nullptr) failMalformed("NUL character in the XML text");
  if (!nestingWithin(start, length, kMaxNestingDepth)) failMalformed("XML elements nested too deep");
  try {
    // The flags promise that the parser writes nothing into the text.
    document_->parse<kParseFlags>(const_cast<char*>(start));
  } catch (const rapidxml::parse_error& error) {
    if (syntaxErrors == SyntaxErrors::passOn) throw;
    failMalformed("XML syntax error", error.what());
  }
  for (Node* node = document_->first_node(); node; node = node->next_sibling()) {
    if (node->type() == rapidxml::node_element) {
      root_ = node;
      break;
    }
  }
  if (!root_) failMalformed("no XML element");
}

}  // namespace cvzeru::bitfilexml
