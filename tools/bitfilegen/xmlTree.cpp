#include "xmlTree.h"

#include <stdexcept>

namespace cvbitfilegen {

XmlElement& XmlElement::add(std::string childName, std::string childText) {
  children.emplace_back(std::move(childName), std::move(childText));
  return children.back();
}

XmlElement& XmlElement::attribute(std::string attributeName, std::string value) {
  attributes.emplace_back(std::move(attributeName), std::move(value));
  return *this;
}

XmlElement* XmlElement::find(const std::string& path) {
  XmlElement* current = this;
  size_t start = 0;
  while (current && start <= path.size()) {
    const size_t slash = path.find('/', start);
    const std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    XmlElement* next = nullptr;
    for (XmlElement& child : current->children) {
      if (child.name == part) {
        next = &child;
        break;
      }
    }
    current = next;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return current;
}

XmlElement& XmlElement::at(const std::string& path) {
  XmlElement* element = find(path);
  if (!element) throw std::logic_error("no element " + path);
  return *element;
}

bool XmlElement::remove(const std::string& path) {
  const size_t slash = path.rfind('/');
  XmlElement* parent = slash == std::string::npos ? this : find(path.substr(0, slash));
  const std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
  if (!parent) return false;
  for (auto it = parent->children.begin(); it != parent->children.end(); ++it) {
    if (it->name == last) {
      parent->children.erase(it);
      return true;
    }
  }
  return false;
}

XmlElement& XmlElement::childWith(const std::string& childName, const std::string& key, const std::string& value) {
  for (XmlElement& child : children) {
    if (child.name != childName) continue;
    if (XmlElement* field = child.find(key); field && field->text == value) return child;
  }
  throw std::logic_error("no " + childName + " with " + key + " " + value);
}

XmlElement& XmlElement::childNamed(const std::string& childName, const std::string& value) {
  for (XmlElement& child : children) {
    if (child.name != childName) continue;
    for (const auto& [attributeName, attributeValue] : child.attributes) {
      if (attributeName == "name" && attributeValue == value) return child;
    }
  }
  throw std::logic_error("no " + childName + " named " + value);
}

void appendEscaped(std::string& out, const std::string& text) {
  if (text.find_first_of("&<>\"'") == std::string::npos) {
    out += text;
    return;
  }
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out += c;
    }
  }
}

void writeElement(std::string& out, const XmlElement& element, size_t indent) {
  out.append(indent * 2, ' ');
  out += '<';
  out += element.name;
  for (const auto& [name, value] : element.attributes) {
    out += ' ';
    out += name;
    out += "=\"";
    appendEscaped(out, value);
    out += '"';
  }
  if (element.text.empty() && element.children.empty()) {
    out += "/>\n";
    return;
  }
  out += '>';
  appendEscaped(out, element.text);
  if (!element.children.empty()) {
    out += '\n';
    for (const XmlElement& child : element.children) writeElement(out, child, indent + 1);
    out.append(indent * 2, ' ');
  }
  out += "</";
  out += element.name;
  out += ">\n";
}

}  // namespace cvbitfilegen
