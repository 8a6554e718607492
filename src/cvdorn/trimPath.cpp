/*
 * Trims a path by narrowing a view from both ends and copying once: " /a/b/ " gives "/a/b", and
 * "/" gives an empty string.
 */
#include "cvdorn/trimPath.h"

#include <cctype>

namespace cvdorn {
namespace {

bool isSpace(char c) {
  // isspace is undefined for negative values other than EOF, which a plain char may hold.
  return std::isspace(static_cast<unsigned char>(c)) != 0;
}

}  // namespace

std::string trimPath(std::string_view path) {
  while (!path.empty() && (isSpace(path.back()) || path.back() == '\0' || path.back() == '/')) {
    path.remove_suffix(1);
  }
  while (!path.empty() && isSpace(path.front())) {
    path.remove_prefix(1);
  }
  return std::string(path);
}

}  // namespace cvdorn
