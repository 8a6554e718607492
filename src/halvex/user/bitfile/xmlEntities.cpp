/*
 * Decodes a copy of the raw text in place, one pass for each kind of entity; text without an
 * ampersand skips the passes.
 */
#include "halvex/user/bitfile/xmlEntities.h"

namespace cvzeru::bitfilexml {

namespace {

void replaceAll(std::string& text, std::string_view entity, char replacement) {
  size_t found = text.find(entity);
  if (found == std::string::npos) return;
  size_t out = found;
  // Writing never overtakes reading, since an entity shrinks to one character. In "a&lt;b" out
  // goes from 1 to 2 while in jumps from 1 to 5, and the text ends 3 long.
  for (size_t in = found; in < text.size();) {
    if (text.compare(in, entity.size(), entity) == 0) {
      text[out++] = replacement;
      in += entity.size();
    } else {
      text[out++] = text[in++];
    }
  }
  text.resize(out);
}

}  // namespace

std::string decodeEntities(std::string_view raw) {
  std::string text(raw);
  if (text.find('&') == std::string::npos) return text;
  replaceAll(text, "&lt;", '<');
  replaceAll(text, "&gt;", '>');
  replaceAll(text, "&apos;", '\'');
  replaceAll(text, "&quot;", '"');
  replaceAll(text, "&amp;", '&');
  return text;
}

}  // namespace cvzeru::bitfilexml
