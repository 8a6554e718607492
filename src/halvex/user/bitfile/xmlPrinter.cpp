/*
 * Prints a subtree into one string: node calls element, which calls node again for the children
 * with one more tab. Names and values are copied by their lengths because the parsed text holds no
 * terminators. emptyElement changes the tree itself, so it must run before printNode to show in
 * the output.
 */
#include "halvex/user/bitfile/xmlPrinter.h"

#include <cstring>
#include <string_view>

namespace cvzeru::bitfilexml {

namespace {

class Printer {
 public:
  explicit Printer(std::string& out) : out_(out) {}

  void node(const Node* node, size_t indent) {
    switch (node->type()) {
      case rapidxml::node_document:
        // The document node adds neither a level nor a line of its own; its children print at the
        // same indent.
        for (const Node* child = node->first_node(); child; child = child->next_sibling()) this->node(child, indent);
        return;
      case rapidxml::node_element:
        element(node, indent);
        break;
      case rapidxml::node_data:
        out_.append(indent, '\t');
        value(node);
        break;
      case rapidxml::node_cdata:
        out_.append(indent, '\t');
        out_ += "<![CDATA[";
        value(node);
        out_ += "]]>";
        break;
      default:
        // Declarations, comments and the like are not kept by the parse flags.
        return;
    }
    out_ += '\n';
  }

 private:
  void value(const Node* node) { out_.append(node->value(), node->value_size()); }
  void name(const Node* node) { out_.append(node->name(), node->name_size()); }

  void attributes(const Node* node) {
    for (const Attribute* attribute = node->first_attribute(); attribute; attribute = attribute->next_attribute()) {
      std::string_view text(attribute->value(), attribute->value_size());
      // A double quote can stand in an untranslated value only if single quotes enclosed it, so
      // those are used again and cannot clash with the text.
      const char quote = text.find('"') == std::string_view::npos ? '"' : '\'';
      out_ += ' ';
      out_.append(attribute->name(), attribute->name_size());
      out_ += '=';
      out_ += quote;
      out_ += text;
      out_ += quote;
    }
  }

  void element(const Node* node, size_t indent) {
    out_.append(indent, '\t');
    out_ += '<';
    name(node);
    attributes(node);
    const Node* child = node->first_node();
    // Both must be absent, because text may sit in the element's own value as well as in child
    // nodes.
    if (node->value_size() == 0 && !child) {
      out_ += "/>";
      return;
    }
    out_ += '>';
    if (!child) {
      value(node);
    } else if (!child->next_sibling() && child->type() == rapidxml::node_data) {
      // A lone text child stays on the line of its tags, since a line break and tabs would become
      // part of the value.
      value(child);
    } else {
      out_ += '\n';
      for (; child; child = child->next_sibling()) this->node(child, indent + 1);
      out_.append(indent, '\t');
    }
    out_ += "</";
    name(node);
    out_ += '>';
  }

  std::string& out_;
};

}  // namespace

std::string printNode(const Node* node) {
  std::string out;
  Printer(out).node(node, 0);
  return out;
}

void emptyElement(Node* element) {
  element->remove_all_nodes();
  // The parser also keeps the first text in the element's own value, so removing the children
  // alone would still print it. The node stores the pointer, which a literal outlives.
  element->value("", 0);
}

}  // namespace cvzeru::bitfilexml
