// An IO accessor over a plain word map that records every call.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

#include "halvex/user/session/basics/ioAccessor.h"

namespace sessiontest {

// One recorded access. Equality compares all three fields, so a test can check a whole call list,
// order included, in one comparison.
struct IoCall {
  enum Kind { read32, write32, readBlock, writeBlock } kind;
  uint32_t offset;
  uint32_t value;  // write32 value, or the block's byte count
  bool operator==(const IoCall&) const = default;
};

// Words are keyed by byte offset, and a word never written reads as 0.
class FakeIoAccessor : public cvzeru::user::IIoAccessor {
 public:
  uint32_t read32(uint32_t offset) override {
    calls.push_back({IoCall::read32, offset, 0});
    return word(offset);
  }
  void write32(uint32_t offset, uint32_t value) override {
    calls.push_back({IoCall::write32, offset, value});
    words[offset] = value;
  }
  void readBlock(uint32_t offset, void* buffer, uint32_t bytes, uint32_t, uint32_t) override {
    calls.push_back({IoCall::readBlock, offset, bytes});
    // Copies whole words, so the byte count has to be a multiple of 4; a count of 5 would touch 8
    // bytes of the buffer.
    for (uint32_t at = 0; at < bytes; at += 4) {
      const uint32_t value = word(offset + at);
      std::memcpy(static_cast<uint8_t*>(buffer) + at, &value, 4);
    }
  }
  void writeBlock(uint32_t offset, const void* buffer, uint32_t bytes, uint32_t, uint32_t) override {
    calls.push_back({IoCall::writeBlock, offset, bytes});
    for (uint32_t at = 0; at < bytes; at += 4) std::memcpy(&words[offset + at], static_cast<const uint8_t*>(buffer) + at, 4);
  }
  // Looks a word up without recording a call or adding an entry, so tests can inspect memory and
  // leave the call list as it was.
  uint32_t word(uint32_t offset) const {
    const auto found = words.find(offset);
    return found == words.end() ? 0 : found->second;
  }

  std::map<uint32_t, uint32_t> words;
  std::vector<IoCall> calls;
};

}  // namespace sessiontest
