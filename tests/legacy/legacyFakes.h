// Stand-ins for what a legacy adapter is built over: an attribute chain with
// fixed answers, a flash manager and a session factory that record calls.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "errors/exception.h"
#include "halvex/user/attributes/IAttributeHandler.h"
#include "halvex/user/flash/flashManager.h"
#include "halvex/user/legacy/FpgaSessionTraditional.h"
#include "halvex/user/session/ISessionFactory.h"

namespace legacytest {

// Answers from fixed maps and reports through handled whether the id is known. Writes are recorded
// but never change the maps: after setting attribute 1 to 9, a read still gives 7. Tests can
// therefore tell a value that reached the chain from one the adapter kept for itself.
class FakeChain final : public cvzeru::IAttributeHandler {
 public:
  uint32_t getU32Attribute(uint32_t id, bool* handled) override {
    const auto found = numbers.find(id);
    *handled = found != numbers.end();
    return *handled ? found->second : 0xFFFFFFFF;
  }
  void getStringAttribute(uint32_t id, char* buffer, uint32_t size, int32_t* length, bool* handled) override {
    const auto found = texts.find(id);
    *handled = found != texts.end();
    // For an unknown id the buffer and the length stay untouched, so the caller has to look at
    // handled first.
    if (*handled) cverr::copyStringToBuffer(found->second, buffer, size, length);
  }
  void setU32Attribute(uint32_t id, uint32_t value, bool* handled) override {
    *handled = settable.count(id) != 0;
    // An id that cannot be set leaves no record, so the lists hold accepted writes only, in the
    // order they came.
    if (*handled) numberWrites.emplace_back(id, value);
  }
  void setStringAttribute(uint32_t id, const char* text, bool* handled) override {
    *handled = settable.count(id) != 0;
    if (*handled) textWrites.emplace_back(id, text);
  }

  // Attribute 48 is 5 and not 0 on purpose: the last handshake read answers 0, so the value alone
  // tells whether the chain or the handshake replied.
  std::map<uint32_t, uint32_t> numbers{{1, 7}, {58, 1}, {82, 1}, {36, 1}, {48, 5}};
  std::map<uint32_t, std::string> texts{{1, "interactive\n"}, {2, "ZERU7"}, {4, "0x3B21"}, {6, "PXIe-4521K"}};
  // Only the presence of a key counts; the bool stored with it is not looked at.
  std::map<uint32_t, bool> settable{{1, true}, {23, true}, {84, true}};
  std::vector<std::pair<uint32_t, uint32_t>> numberWrites;
  std::vector<std::pair<uint32_t, std::string>> textWrites;
};

class FakeFlash final : public cvzeru::IFlashManager {
 public:
  void writeFlashImage(const cvzeru::ByteVector& image, const std::string& text) override {
    // The bytes are copied, so a test may compare them after the caller's image is gone.
    written.assign(image.data(), image.data() + image.size());
    writtenText = text;
    ++writes;
  }
  void setFlashValue(uint32_t newValue) override { value = newValue; }
  uint32_t getFlashValue() override { return value; }
  uint32_t getFlashCapabilities() override { return capabilities; }
  void clearFlashImage() override { ++clears; }

  std::vector<uint8_t> written;
  std::string writtenText;
  int writes = 0;
  int clears = 0;
  // Starts at a value other than zero, so a test can see that a stopped write left it alone.
  uint32_t value = 0x55;
  uint32_t capabilities = 7;
};

// Records each open and fails it with `failure`.
class RecordingFactory final : public cvzeru::ISessionFactory {
 public:
  struct Open {
    std::string bitfile;
    std::string signature;
    uint32_t flags;
  };

  std::unique_ptr<cvzeru::user::Session> createSession(const std::shared_ptr<cvzeru::DeviceInfo>&,
                                                       const char* bitfileText, const char* expectedSignature,
                                                       uint32_t openFlags) override {
    // The open is recorded before the failure is thrown, so refused attempts count too. Both texts
    // become std::string here, so the adapter must not pass a null pointer for either.
    opens.push_back({bitfileText, expectedSignature, openFlags});
    // No return follows, so this call has to leave by an exception.
    cverr::throwStatus(failure);
  }
  cvzeru::IFpgaSessionTraditional* createTraditionalSession(const std::shared_ptr<cvzeru::DeviceInfo>&) override {
    cverr::throwStatus(failure);
  }

  int32_t failure = -61024;
  std::vector<Open> opens;
};

// Sends the shortest handshake: string 6, 23 = 2, string 1, numeric 58, numeric 48.
inline uint32_t sendHandshake(cvzeru::IFpgaSessionTraditional& adapter, nCVBREMOS100::tStatus& status) {
  // The texts read here are dropped; what matters is the order in which the ids arrive. One status
  // runs through all the calls, so the caller can check it once at the end.
  char text[64];
  uint32_t length = 0;
  adapter.getStringAttribute(6, text, sizeof text, &length, &status);
  adapter.setU32Attribute(23, 2, &status);
  adapter.getStringAttribute(1, text, sizeof text, &length, &status);
  adapter.getU32Attribute(58, &status);
  // This read completes the sequence. An adapter that switches answers 0, while one that stays in
  // pass-through hands back the chain's own value, 5 with FakeChain.
  return adapter.getU32Attribute(48, &status);
}

}  // namespace legacytest
