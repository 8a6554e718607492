// Printing a parsed subtree back to text in the XML library's layout (one
// element per line, a tab per level). Values were parsed without entity
// translation, so they are written as they stand: re-escaping them would turn
// "&amp;" into "&amp;amp;".
#pragma once

#include <string>

#include "halvex/user/bitfile/xmlDocument.h"

namespace cvzeru::bitfilexml {

std::string printNode(const Node* node);

// Removes the element's content, so that it prints as an empty element.
void emptyElement(Node* element);

}  // namespace cvzeru::bitfilexml
