// A small element tree that the generator builds and then writes as text, so
// broken variants are made by editing a valid tree.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace cvbitfilegen {

struct XmlElement {
  std::string name;
  std::vector<std::pair<std::string, std::string>> attributes;
  // Written escaped before the children.
  std::string text;
  std::vector<XmlElement> children;

  XmlElement() = default;
  explicit XmlElement(std::string name, std::string text = {}) : name(std::move(name)), text(std::move(text)) {}

  // Appends a child and answers it.
  XmlElement& add(std::string childName, std::string childText = {});
  XmlElement& attribute(std::string attributeName, std::string value);

  // The first child of that name, or of a path "A/B/C"; null when missing.
  XmlElement* find(const std::string& path);
  // As find, but a missing element is a programming error (throws std::logic_error).
  XmlElement& at(const std::string& path);
  // Removes the first child of the last path component; false when missing.
  bool remove(const std::string& path);
  // The first child named `childName` whose own child `key` has text `value`.
  XmlElement& childWith(const std::string& childName, const std::string& key, const std::string& value);
  // The first child named `childName` whose attribute "name" is `value`.
  XmlElement& childNamed(const std::string& childName, const std::string& value);
};

// Escapes & < > " ' as entity references.
void appendEscaped(std::string& out, const std::string& text);
// Writes the element with two-space indentation.
void writeElement(std::string& out, const XmlElement& element, size_t indent = 0);

}  // namespace cvbitfilegen
