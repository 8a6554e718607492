// Feeds arbitrary compilation results to the host-memory description reader:
// it must refuse them with its codes or the parser's exception, never crash
// or hand out a block beyond the memory it would map.
#include <rapidxml/rapidxml.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "errors/exception.h"
#include "halvex/user/bitfile/xmlDocument.h"
#include "halvex/user/bitfile/xmlValues.h"
#include "halvex/user/hmb/hmbDescription.h"
#include "halvex/user/hmb/hmbVirtualMemoryManager.h"

namespace {

void checkLayout(const std::string& text) {
  const cvzeru::bitfilexml::XmlDocument document(text, cvzeru::bitfilexml::SyntaxErrors::passOn);
  const auto* data = cvzeru::bitfilexml::findChild(document.root(), "TargetSpecificData");
  const auto* hmb = data ? cvzeru::bitfilexml::findChild(data, "HMB") : nullptr;
  if (!hmb) return;
  const cvzeru::hmb::HmbLayout layout = cvzeru::hmb::readHmbBlocks(hmb);
  if (layout.words > cvzeru::hmb::kMaxHmbWords) __builtin_trap();
  for (const auto& [name, block] : layout.blocks) {
    if (uint64_t{block.offset} + block.size > uint64_t{layout.words} * 8) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    checkLayout(text);
  } catch (const cverr::Exception&) {
  } catch (const rapidxml::parse_error&) {
  }
  try {
    cvzeru::HMBVirtualMemoryManager manager(nullptr);
    manager.configure(text, "0123456789ABCDEF0123456789ABCDEF");
  } catch (const cverr::Exception&) {
  } catch (const rapidxml::parse_error&) {
  }
  return 0;
}
