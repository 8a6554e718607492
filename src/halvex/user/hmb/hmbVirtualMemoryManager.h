// The host memory buffer of one board: read from the bitfiles of its
// sessions, mapped from the kernel while referenced, and handed out by block.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "cvbremo/quarks/sync/tMutex.h"
#include "cvhtl/nonCopyable.h"
#include "halvex/user/fpga/fpgaSignature.h"
#include "halvex/user/hmb/hmbBlock.h"
#include "halvex/user/hmb/hmbRecords.h"
#include "objects/codegen/cvmalenoostrau/productInterfaces.h"

namespace cvzeru {

class HMBVirtualMemoryManager : private cvhtl::NonCopyableT<HMBVirtualMemoryManager> {
 public:
  using Proxy = nCVMALENOOSTRAU_24_0::iInterfaceProxy_halvex_configuration;
  using Mapping = nCVMALENOOSTRAU_24_0::nCVBREMO000::tMapping;
  using Owner = std::shared_ptr<HMBVirtualMemoryManager>;

  // Request types of the host's target-0 requests.
  static constexpr uint32_t kRequestBlockLookup = 2;
  static constexpr uint32_t kRequestPassThrough = 3;
  static constexpr uint32_t kRequestReference = 4;
  static constexpr uint32_t kRequestInformation = 5;

  // `proxy` shares ownership of the whole board proxy.
  explicit HMBVirtualMemoryManager(std::shared_ptr<Proxy> proxy);
  virtual ~HMBVirtualMemoryManager();

  // Reads the host-memory description of a bitfile; true when an HMB size is
  // configured (the caller then takes one reference for its lifetime).
  bool configure(const std::string& compilationResults, const std::string& signature);
  // A session's open: configure and, when that is true, the session's one
  // reference, in one step under the mutex, so that no other session's last
  // release can drop the description in between. A failed reference leaves
  // nothing held when nobody else holds one.
  bool configureAndAcquire(const std::string& compilationResults, const std::string& signature);
  void acquire();
  void release();

  // Each hands out a reference with an owner record that keeps `self` alive.
  void getMemoryBlock(const char* name, uint64_t* size, void** address, void** ownerRecord,
                      HmbReleaseFunction* releaseFunction, Owner self);
  void getInfo(const char* name, HmbInfoRecord& info, Owner self);
  // The same with the record's eight fields as out-parameters, in its order
  // (each a u64 or a pointer); none may be null.
  void getInfo(const char* name, void* const fields[8], Owner self);
  void handleRequest(uint32_t type, const void* input, uint64_t inputSize, void* output, uint64_t outputSize,
                     bool restricted, Owner self);

 private:
  struct LlbMapping;

  void open();
  void close();
  // Unmaps the memory and forgets the blocks and the signature.
  void dropDescription();
  void programFixedBlocks();
  const HmbBlock& findOrdinaryBlock(const char* name) const;
  void* mapWindow(uint32_t index, uint64_t length, std::unique_ptr<Mapping>& mapping);
  void unmapWindow(std::unique_ptr<Mapping>& mapping);
  void referenceLlb(LlbMapping& llb);
  void releaseLlb(LlbMapping& llb);
  void lookupBlock(const void* input, uint64_t inputSize, void* output, uint64_t outputSize);
  void referenceRequest(void* output, uint64_t outputSize, Owner self);
  void informationRequest(const void* input, uint64_t inputSize, void* output, uint64_t outputSize, Owner self);

  static void releaseBlockReference(void* ownerRecord);
  static void releaseLlbPage(void* ownerRecord);
  static void releaseLlbWindow(void* ownerRecord);

  struct LlbMapping {
    uint32_t index;
    uint64_t length;
    uint32_t refCount = 0;
    void* address = nullptr;
    std::unique_ptr<Mapping> mapping;
  };

  mutable nCVMALENOOSTRAU_24_0::nCVBREMO000::tMutex mutex_;
  uint32_t refCount_ = 0;
  std::shared_ptr<Proxy> proxy_;
  uint32_t hmbWords_ = 0;
  void* hmbAddress_ = nullptr;
  // Whether the fixed blocks of the mapped memory reached the kernel; a failed
  // programming is tried again by the next first reference.
  bool fixedBlocksProgrammed_ = false;
  std::unique_ptr<FpgaSignature> heldSignature_;
  std::unique_ptr<Mapping> hmbMapping_;
  LlbMapping llbPage_;
  LlbMapping llbWindow_;
  HmbBlockMap blocks_;
  std::string llbName_;
};

}  // namespace cvzeru
