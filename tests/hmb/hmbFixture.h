// A manager over board0's product proxy, with a proxy in between that keeps
// the 16-byte records of the host-memory requests (the log sees only their
// addresses), and compilation results written to order.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cvsim/control.h"
#include "errors/exception.h"
#include "halvex/user/hmb/hmbVirtualMemoryManager.h"
#include "objects/codegen/cvmalenoostrau/AutoOpenCloseInterfaceProxy.h"
#include "objects/codegen/cvmalenoostrau/tInterfaceProxy_cvmalenoostra.h"

namespace hmbTests {

using ProductProxy = cvzeru::AutoOpenCloseInterfaceProxy<nCVMALENOOSTRAU_24_0::tInterfaceProxy_cvmalenoostra>;
using Configuration = nCVMALENOOSTRAU_24_0::iInterfaceProxy_halvex_configuration;
using nCVMALENOOSTRAU_24_0::nCVBREMO000::tMapping;

inline constexpr const char* kNode = "/dev/cv/board0\\cvmalenoostrak_cvmalenoostra\\0";
// Both signatures have 32 characters, the length configure takes: "0123" is refused with -52005.
// Two different ones stand for two bitfiles, since a held description is recognised by its
// signature and its text is then not read again.
inline constexpr const char* kSignature = "0123456789ABCDEF0123456789ABCDEF";
inline constexpr const char* kOtherSignature = "FEDCBA9876543210FEDCBA9876543210";
inline constexpr uint32_t kHmbWindow = 0x2000;
inline constexpr uint32_t kLlbPage = 0x2FFE;
inline constexpr uint32_t kLlbWindow = 0x2FFF;
// Given to injectDriverStatus to make the driver refuse a generic request, which is how the tests
// let the programming of fixed blocks fail.
inline constexpr uint32_t kGenericRequest = 0x40208310;

// The code a call throws, 0 when it returns.
inline int32_t codeOf(const std::function<void()>& call) {
  // Only the project's own exceptions become a code. A rapidxml::parse_error passes through and
  // fails the test, so tests of broken XML use EXPECT_THROW instead.
  try {
    call();
  } catch (const cverr::ExceptionBase& e) {
    return e.code();
  }
  return 0;
}

struct Generic {
  uint32_t target;
  uint32_t operation;
  std::vector<uint8_t> input;
};

// Forwards to the real proxy; records what host-memory requests point at.
class RecordingProxy : public virtual Configuration {
 public:
  explicit RecordingProxy(std::shared_ptr<ProductProxy> real) : real_(std::move(real)) {}

  // Not forwarded: closing this proxy reports success and leaves the real one as it is.
  int32_t close() override { return 0; }
  uint32_t ioctl(uint32_t request, const void* input, uint32_t inputSize, void* output, uint32_t outputSize,
                 nCVBREMOS100::tStatus& status) override {
    return real_->ioctl(request, input, inputSize, output, outputSize, status);
  }
  int64_t read(void* buffer, uint64_t size, nCVBREMOS100::tStatus& status) override {
    return real_->read(buffer, size, status);
  }
  int64_t write(const void* data, uint64_t size, nCVBREMOS100::tStatus& status) override {
    return real_->write(data, size, status);
  }
  void* map(uint32_t index, uint64_t length, int32_t access, tMapping& mapping,
            nCVBREMOS100::tStatus& status) override {
    return real_->map(index, length, access, mapping, status);
  }
  void unmap(tMapping& mapping) override { real_->unmap(mapping); }
  void closeSession(uint64_t token, bool resetOnClose) override { real_->closeSession(token, resetOnClose); }
  void downloadBitstream(const void* data, uint32_t bytes, nCVBREMOS100::tStatus* status) override {
    real_->downloadBitstream(data, bytes, status);
  }
  void prepareResetOrAbort(nCVBREMOS100::tStatus* status) override { real_->prepareResetOrAbort(status); }
  void resetFpga(nCVBREMOS100::tStatus* status) override { real_->resetFpga(status); }
  void abortFpga(nCVBREMOS100::tStatus* status) override { real_->abortFpga(status); }
  void genericRequest(uint32_t target, uint32_t operation, const void* input, uint64_t inputSize, void* output,
                      uint64_t outputSize, nCVBREMOS100::tStatus* status) override {
    // The bytes are copied because a test looks at them after the call has returned. A null input
    // gives an empty record whatever size came with it. Recording comes before forwarding, so a
    // request the driver refuses is counted too.
    const auto* bytes = static_cast<const uint8_t*>(input);
    generics.push_back({target, operation, std::vector<uint8_t>(bytes, bytes + (input ? inputSize : 0))});
    real_->genericRequest(target, operation, input, inputSize, output, outputSize, status);
  }

  std::vector<Generic> generics;

 private:
  std::shared_ptr<ProductProxy> real_;
};

// The stride is in bits: 1000 elements of 32 bits take 1000 * 32 / 8 = 4000 bytes. A stride that
// is not whole bytes, such as 12, is refused by configure.
struct Block {
  std::string name;
  uint32_t elements;
  uint32_t stride;
};

// Address and baggage are text so that a test can write what does not parse. Without a baggage the
// element is left out, and the kernel's record then carries 0xFF.
struct Fixed {
  std::string name;
  std::string address;
  std::optional<std::string> baggage;
};

// The bit counts are strings for the same reason, as in "many". With hmb false the fixed blocks
// are left out along with the rest of the HMB element. An unset llb writes no LLB element, while
// an empty list writes one without blocks.
struct Description {
  bool hmb = true;
  std::string bufferIndexBits = "2";
  std::string offsetBits = "22";
  std::vector<Block> blocks;
  std::vector<Fixed> fixed;
  std::optional<std::vector<Block>> llb;
};

inline std::string blockText(const Block& b) {
  return "<MemoryBlock><Name>" + b.name + "</Name><Elements>" + std::to_string(b.elements) + "</Elements><Stride>" +
         std::to_string(b.stride) + "</Stride></MemoryBlock>";
}

// Texts go in unescaped, so names must not contain XML markup characters. The ordinary block list
// is written even when empty, the fixed one only when it has entries.
inline std::string compilationResults(const Description& d) {
  std::string text = "<CompilationResults><CvFpga/><TargetSpecificData>";
  if (d.hmb) {
    text += "<HMB><BufferIndexBits>" + d.bufferIndexBits + "</BufferIndexBits><OffsetBits>" + d.offsetBits +
            "</OffsetBits><MemoryBlockList>";
    for (const Block& b : d.blocks) text += blockText(b);
    text += "</MemoryBlockList>";
    if (!d.fixed.empty()) {
      text += "<FixedMemoryBlockList>";
      for (const Fixed& f : d.fixed) {
        text += "<MemoryBlock><Name>" + f.name + "</Name><FixedAddr>" + f.address + "</FixedAddr>";
        if (f.baggage) text += "<Baggage>" + *f.baggage + "</Baggage>";
        text += "</MemoryBlock>";
      }
      text += "</FixedMemoryBlockList>";
    }
    text += "</HMB>";
  }
  if (d.llb) {
    text += "<LLB><MemoryBlockList>";
    for (const Block& b : *d.llb) text += blockText(b);
    text += "</MemoryBlockList></LLB>";
  }
  return text + "</TargetSpecificData></CompilationResults>";
}

// Blocks of one mebibyte each.
inline Description mebibyteBlocks(std::vector<std::string> names) {
  Description d;
  // 0x40000 elements of 32 bits are 0x40000 * 4 = 0x100000 bytes. Four such blocks fill the four
  // mebibytes the manager accepts.
  for (std::string& name : names) d.blocks.push_back({std::move(name), 0x40000, 32});
  return d;
}

inline std::vector<cvsim::LoggedRequest> maps(uint32_t index) {
  std::vector<cvsim::LoggedRequest> found;
  for (const cvsim::LoggedRequest& r : cvsim::requestLog()) {
    if (r.operation == cvsim::Operation::map && r.windowIndex == index) found.push_back(r);
  }
  return found;
}

// Counts the unmaps of all windows together since the log was last cleared; a test with several
// windows must know from its order of releases which one was unmapped.
inline size_t unmapCount() {
  size_t count = 0;
  for (const cvsim::LoggedRequest& r : cvsim::requestLog()) count += r.operation == cvsim::Operation::unmap;
  return count;
}

class HmbTest : public ::testing::Test {
 protected:
  // The simulator's log and injections outlive a test, so both are cleared before the proxy is
  // made. A derived fixture must call this first, as configure needs the manager.
  void SetUp() override {
    cvsim::clearInjections();
    cvsim::clearRequestLog();
    proxy = std::make_shared<RecordingProxy>(std::make_shared<ProductProxy>(kNode));
    manager = std::make_shared<cvzeru::HMBVirtualMemoryManager>(proxy);
  }
  // An injection that no request used up would otherwise hit a later test.
  void TearDown() override { cvsim::clearInjections(); }

  bool configure(const Description& d, const char* signature = kSignature) {
    return manager->configure(compilationResults(d), signature);
  }

  // Nothing is released on destruction: a test must call release(owner) exactly once, or the
  // memory stays mapped and the manager alive.
  struct Reference {
    uint64_t size = 0;
    uint8_t* address = nullptr;
    void* owner = nullptr;
    cvzeru::HmbReleaseFunction release = nullptr;
  };
  Reference block(const char* name) {
    Reference r;
    void* address = nullptr;
    // The shared pointer goes along so that the owner record can keep the manager alive until the
    // release.
    manager->getMemoryBlock(name, &r.size, &address, &r.owner, &r.release, manager);
    r.address = static_cast<uint8_t*>(address);
    return r;
  }
  // Takes a reference and gives it back at once, so a result of 0 leaves the count as it was. When
  // the lookup throws, the release is not reached.
  int32_t blockCode(const char* name) {
    return codeOf([&] {
      Reference r = block(name);
      r.release(r.owner);
    });
  }

  std::shared_ptr<RecordingProxy> proxy;
  std::shared_ptr<cvzeru::HMBVirtualMemoryManager> manager;
};

}  // namespace hmbTests
