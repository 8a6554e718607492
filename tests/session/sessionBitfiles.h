// Generated bitfiles for session tests: the text and the parsed model.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "bitfileGenerator.h"
#include "bitfileSpec.h"
#include "halvex/user/bitfile/bitfile.h"

namespace sessiontest {

constexpr const char* kSignatureA = "0123456789ABCDEF0123456789ABCDEF";
constexpr const char* kSignatureB = "FEDCBA9876543210FEDCBA9876543210";
// Registers the session tests use, at these offsets from the register base.
constexpr uint32_t kRegisterBase = 0x8000;
constexpr uint32_t kU32Register = 0x100;
constexpr uint32_t kArrayRegister = 0x200;

// A bitfile for the default board 0 with a user register and an array register.
inline cvbitfilegen::BitfileSpec sessionSpec(const std::string& targetClass = "PXIe-4521K",
                                              const std::string& signature = kSignatureA) {
  cvbitfilegen::BitfileSpec spec = cvbitfilegen::minimalSpec();
  spec.targetClass = targetClass;
  spec.signature = signature;
  spec.autoRunWhenDownloaded = false;
  spec.registers.push_back({.name = "count", .offset = kU32Register, .type = cvbitfilegen::TypeSpec::scalar("U32")});
  spec.registers.push_back({.name = "samples", .offset = kArrayRegister, .array = true,
                            .type = cvbitfilegen::TypeSpec::scalar("U32")});
  spec.registers.push_back({.name = "twice", .offset = 0x300, .type = cvbitfilegen::TypeSpec::scalar("U8")});
  spec.registers.push_back({.name = "twice", .offset = 0x304, .type = cvbitfilegen::TypeSpec::scalar("U8")});
  spec.channels = {{.name = "toHost", .number = 0, .baseAddressTag = "block0"}};
  spec.registerBlocks = {{"block0", 0x10000}};
  return spec;
}

inline std::string sessionBitfile(const cvbitfilegen::BitfileSpec& spec = sessionSpec()) {
  return cvbitfilegen::generateBitfile(spec);
}

inline std::shared_ptr<const cvzeru::Bitfile> parsedBitfile(const cvbitfilegen::BitfileSpec& spec) {
  return std::make_shared<const cvzeru::Bitfile>(cvbitfilegen::generateBitfile(spec));
}

}  // namespace sessiontest
