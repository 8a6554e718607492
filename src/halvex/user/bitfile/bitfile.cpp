/*
 * Fills a Bitfile in its constructor by running a BitfileReader over the text, and finds registers
 * and FIFOs by name with a linear search.
 */
#include "halvex/user/bitfile/bitfile.h"

#include <cstring>

#include "halvex/user/bitfile/bitfileReader.h"

namespace cvzeru {

namespace {

// The search goes on after a match, because a second one turns the answer into null. The result
// points into the vector.
template <typename Resource>
const Resource* findUnique(const std::vector<Resource>& resources, const std::string& name) {
  const Resource* found = nullptr;
  for (const Resource& resource : resources) {
    if (!resource.matches(name)) continue;
    if (found) return nullptr;
    found = &resource;
  }
  return found;
}

}  // namespace

Bitfile::Bitfile(const std::string& xmlText) { BitfileReader(*this).read(xmlText.c_str(), xmlText.size()); }

Bitfile::Bitfile(const char* xmlText) { BitfileReader(*this).read(xmlText, std::strlen(xmlText)); }

const NamedRegister* Bitfile::findRegister(const std::string& name) const { return findUnique(registers, name); }

const NamedFifo* Bitfile::findFifo(const std::string& name) const { return findUnique(fifos, name); }

}  // namespace cvzeru
