// The legacy session adapter: serves older hosts' flat interface over the
// board's attribute chain and flash manager, and, once the host's handshake
// has opened it, over a user session made by the session factory.
//
// Modes: pass-through (attributes reach the chain, flash is reachable, the
// handshake is watched), handshake (its remaining questions are answered from
// a fixed table until 23 = 4 opens), session open (registers, interrupts,
// FIFOs, download and reset reach the user session). There is no way back.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "cvmalenoostrau/include/IFpgaSessionTraditional.h"
#include "halvex/user/attributes/IAttributeHandler.h"
#include "halvex/user/devicemanager/deviceInfo.h"
#include "halvex/user/flash/flashManager.h"
#include "halvex/user/legacy/ILegacyBlockAccessor.h"
#include "halvex/user/legacy/accessSequenceDetector.h"
#include "halvex/user/session/ISessionFactory.h"
#include "halvex/user/session/userSession.h"

namespace cvzeru {

enum : int32_t {
  kLegacyModePassThrough = 0,
  kLegacyModeHandshake = 1,
  kLegacyModeSessionOpen = 2,
};

class FpgaSessionTraditional final : public IFpgaSessionTraditional {
 public:
  static constexpr uint32_t kNoStoredValue = 0xFFFFFFFF;

  // The factory is not owned and outlives the adapter; `blockAccessor` may be null.
  FpgaSessionTraditional(std::shared_ptr<DeviceInfo> device, ISessionFactory* factory,
                         std::shared_ptr<IAttributeHandler> attributes, std::shared_ptr<IFlashManager> flash,
                         std::unique_ptr<ILegacyBlockAccessor> blockAccessor = nullptr);
  ~FpgaSessionTraditional() override;

  uint32_t getU32Attribute(uint32_t id, tStatus* status) override;
  void getStringAttribute(uint32_t id, char* buffer, uint32_t size, uint32_t* length, tStatus* status) override;
  void setU32Attribute(uint32_t id, uint32_t value, tStatus* status) override;
  void setStringAttribute(uint32_t id, const char* text, tStatus* status) override;
  void program(const void* data, uint32_t size, const char* text, uint32_t textLength, uint32_t target,
               tStatus* status) override;
  void reset(tStatus* status) override;
  void reserved6(tStatus*) override {}
  void reserved7(tStatus*) override {}
  void reserved8(tStatus*) override {}
  void reserved9(tStatus* status) override { refuse(status, __LINE__); }
  void reserved10(tStatus* status) override { refuse(status, __LINE__); }
  void reserved11(tStatus* status) override { refuse(status, __LINE__); }
  void configureFifo(uint32_t fifo, uint64_t depth, uint64_t* actualDepth, void* unused, tStatus* status) override;
  void startFifo(uint32_t fifo, tStatus* status) override;
  void stopFifo(uint32_t fifo, tStatus* status) override;
  void readFifo(uint32_t fifo, void* data, uint32_t count, uint32_t* typeCode, uint32_t timeout,
                uint32_t* transferred, int32_t* remaining, tStatus* status) override;
  void writeFifo(uint32_t fifo, const void* data, uint32_t count, uint32_t* typeCode, uint32_t timeout,
                 int32_t* remaining, tStatus* status) override;
  void acquireFifoElements(uint32_t fifo, void** elements, uint64_t count, uint32_t* typeCode, bool write,
                           uint32_t timeout, uint64_t* acquired, uint64_t* remaining, tStatus* status) override;
  void releaseFifoElements(uint32_t fifo, uint64_t count, tStatus* status) override;
  void reserved19(tStatus*) override {}
  void reserved20(tStatus* status) override { refuse(status, __LINE__); }
  void readBlock(uint32_t offset, uint32_t count, void* buffer, uint32_t widthCode, tStatus* status) override;
  void writeBlock(uint32_t offset, uint32_t count, const void* buffer, uint32_t widthCode, tStatus* status) override;
  uint64_t reserved23(tStatus* status) override {
    refuse(status, __LINE__);
    return UINT64_MAX;
  }
  uint32_t read32(uint32_t offset, tStatus* status) override;
  uint32_t reserved25(tStatus* status) override {
    refuse(status, __LINE__);
    return UINT32_MAX;
  }
  uint32_t reserved26(tStatus* status) override {
    refuse(status, __LINE__);
    return UINT32_MAX;
  }
  void reserved27(tStatus* status) override { refuse(status, __LINE__); }
  void write32(uint32_t offset, uint32_t value, tStatus* status) override;
  void reserved29(tStatus* status) override { refuse(status, __LINE__); }
  void reserved30(tStatus* status) override { refuse(status, __LINE__); }
  uint32_t reserved31(tStatus*) override { return 0; }
  uint32_t reserved32(tStatus* status) override {
    refuse(status, __LINE__);
    return 0;
  }
  void reserveIrqContext(tStatus* status) override;
  void unreserveIrqContext(tStatus* status) override;
  uint32_t waitOnIrqs(uint32_t mask, uint32_t timeout, tStatus* status) override;
  void release() override { delete this; }
  void reserved37(tStatus* status) override { refuse(status, __LINE__); }
  void reserved38(tStatus* status) override { refuse(status, __LINE__); }

  int32_t mode() const { return mode_; }

 private:
  // Reports -63193 unless the status already holds an error.
  static void refuse(tStatus* status, int line);

  uint32_t getU32InMode(uint32_t id);
  uint32_t getU32PassThrough(uint32_t id, tStatus& status, int line);
  uint32_t getU32Handshake(uint32_t id);
  uint32_t getU32SessionOpen(uint32_t id);
  void setU32PassThrough(uint32_t id, uint32_t value);
  void setU32Handshake(uint32_t id, uint32_t value);
  void setU32SessionOpen(uint32_t id, uint32_t value);
  uint32_t chainGetU32(uint32_t id);
  void chainGetString(uint32_t id, char* buffer, uint32_t size, uint32_t* length);
  void chainSetU32(uint32_t id, uint32_t value);
  void chainSetString(uint32_t id, const char* text);
  void openLegacySession();
  void programFlash(const void* data, uint32_t size, const char* text, uint32_t textLength);
  // The held user session; -63032 when there is none.
  user::Session& heldSession();
  // The user session in session-open mode; -63032 in any other mode.
  user::Session& sessionInOpenMode();
  [[noreturn]] static void throwWrongMode();

  std::shared_ptr<DeviceInfo> device_;
  AccessSequenceDetector sequence_;
  int32_t mode_ = kLegacyModePassThrough;
  std::unique_ptr<user::Session> session_;
  ISessionFactory* factory_;
  std::shared_ptr<IAttributeHandler> attributes_;
  std::shared_ptr<IFlashManager> flash_;
  uint32_t storedValue_ = kNoStoredValue;
  std::string bitfileText_;
  uint32_t openFlags_ = 0;
  std::unique_ptr<ILegacyBlockAccessor> blockAccessor_;
};

}  // namespace cvzeru
