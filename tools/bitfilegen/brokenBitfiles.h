// Broken variants of a valid bitfile, one per way the reader must refuse a file,
// each with the code the reader reports for it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace cvbitfilegen {

struct BrokenKind {
  const char* name;
  const char* what;
  int32_t code;
  std::string (*make)();
};

const std::vector<BrokenKind>& brokenKinds();
// Null when there is no kind of that name.
const BrokenKind* findBrokenKind(const std::string& name);

// Elements nested `depth` deep inside "CompilationResults" of a valid file.
std::string deeplyNestedBitfile(size_t depth);

}  // namespace cvbitfilegen
