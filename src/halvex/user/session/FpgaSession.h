// The FPGA session a host holds: every slot forwards to the user session of
// the last successful open and turns failures into the caller's status.
#pragma once

#include <cstdint>
#include <memory>

#include "cvmalenoostrau/include/IFpgaSession.h"
#include "errors/tStatus.h"
#include "halvex/user/devicemanager/deviceInfo.h"
#include "halvex/user/session/ISessionFactory.h"
#include "halvex/user/session/userSession.h"

namespace cvzeru {

// Instances end themselves with delete this, in release or close, so they must be created with new
// and must not be owned by a smart pointer or placed on the stack. Apart from the interface's own
// state, an object holds only the device, the factory and at most one user session.
class FpgaSession final : public IFpgaSession240 {
 public:
  static constexpr uint32_t kInterfaceVersion = 6;

  // The factory is not owned and outlives the session.
  FpgaSession(const std::shared_ptr<DeviceInfo>& device, ISessionFactory* sessionFactory);
  // Takes the user session out of `userSession`.
  FpgaSession(const std::shared_ptr<DeviceInfo>& device, ISessionFactory* sessionFactory,
              std::unique_ptr<user::Session>& userSession);
  ~FpgaSession() override;

  // Needs neither a status nor a user session, so a host can ask before open.
  uint32_t getInterfaceVersion() override { return kInterfaceVersion; }
  // Serves kind 0 only and returns null on failure. The session comes from the factory and is
  // independent of userSession_, so no open is needed first.
  IFpgaSessionTraditional* createTraditionalSession(uint32_t kind, tStatus* status) override;
  // Null on failure. The copy has a user session of its own and must be ended by its own close or
  // release.
  IFpgaSession* clone(tStatus* status) override;
  // May be called again on an open session: success replaces the user session, failure leaves the
  // earlier one in place.
  void open(const char* bitfile, const char* expectedSignature, uint32_t openFlags, tStatus* status) override;
  // Ends the session without a status and without changing the reset-on-close setting; close asks
  // for the reset unless its flag says not to.
  void release() override { delete this; }
  // The object is gone on return even when the status holds an error, so neither a second close
  // nor a release may follow.
  void close(uint32_t closeFlags, tStatus* status) override;

// Declares four register accessors for each entry of the element type list: an entry (X, uint8_t)
// yields readX, writeX, readArrayX and writeArrayX. Because of override, the interface must
// declare the same names and types or the class does not compile.
#define CVZERU_OVERRIDE_REGISTERS(name, T)                                                                     \
  T read##name(uint32_t offset, bool checkStatus, tStatus* status) override;                                  \
  void write##name(uint32_t offset, T value, bool checkStatus, tStatus* status) override;                     \
  void readArray##name(uint32_t offset, T* data, size_t count, bool checkStatus, tStatus* status) override;   \
  void writeArray##name(uint32_t offset, const T* data, size_t count, bool checkStatus, tStatus* status) override;
  // The same list drives the FIFO declarations below and their definitions. A new entry therefore
  // needs eight methods here and in the interface, plus a FifoElement specialisation.
  CVZERU_FPGA_ELEMENT_TYPES(CVZERU_OVERRIDE_REGISTERS)
#undef CVZERU_OVERRIDE_REGISTERS

  void download(bool* downloadFailed, tStatus* status) override;
  void reset(tStatus* status) override;
  void abort(tStatus* status) override;
  void run(uint32_t runFlags, bool* wasRunning, tStatus* status) override;
  void reserveIrqContext(tStatus* status) override;
  void unreserveIrqContext(tStatus* status) override;
  // Returns 0 on failure, so a zero result has to be read together with the status.
  uint32_t waitOnIrqs(uint32_t irqMask, uint32_t timeout, bool* timedOut, tStatus* status) override;
  void acknowledgeIrqs(uint32_t irqs, tStatus* status) override;
  void configureFifo(uint32_t fifo, size_t depth, size_t* actualDepth, tStatus* status) override;
  void startFifo(uint32_t fifo, tStatus* status) override;
  void stopFifo(uint32_t fifo, tStatus* status) override;

// Declares four FIFO methods for each entry. The read and write forms work on a buffer the host
// supplies, while the acquire forms deliver an element address through the double pointer.
#define CVZERU_OVERRIDE_FIFOS(name, T)                                                                          \
  void readFifo##name(uint32_t fifo, T* data, size_t count, uint32_t timeout, bool* timedOut, size_t* remaining, \
                      tStatus* status) override;                                                                \
  void writeFifo##name(uint32_t fifo, const T* data, size_t count, uint32_t timeout, bool* timedOut,            \
                       size_t* remaining, tStatus* status) override;                                            \
  void acquireFifoReadElements##name(uint32_t fifo, T** elements, size_t count, uint32_t timeout, bool* timedOut, \
                                     size_t* acquired, size_t* remaining, tStatus* status) override;            \
  void acquireFifoWriteElements##name(uint32_t fifo, T** elements, size_t count, uint32_t timeout,             \
                                      bool* timedOut, size_t* acquired, size_t* remaining, tStatus* status) override;
  CVZERU_FPGA_ELEMENT_TYPES(CVZERU_OVERRIDE_FIFOS)
#undef CVZERU_OVERRIDE_FIFOS

  void releaseFifoElements(uint32_t fifo, size_t count, tStatus* status) override;
  // The pointer comes from the user session with no copy made here; null on failure.
  const char* getBitfileXml(tStatus* status) override;
  // Fills its slot in the interface with a refusal.
  void reserved107(void* first, void* second, tStatus* status) override;
  // count is read as well as written and must not be null. It can change even when the call fails.
  void getBitfileSignature(uint32_t* words, size_t* count, tStatus* status) override;
  // id must not be null. When nothing matches, *id holds 0xFFFFFFFF and the status an error.
  void findRegister(const char* name, int32_t selector, uint32_t* id, tStatus* status) override;
  // Follows the same contract as findRegister, with the result in *fifo.
  void findFifo(const char* name, int32_t selector, uint32_t* fifo, tStatus* status) override;
  void getP2PEndpointId(uint32_t fifo, uint32_t* endpointId, tStatus* status) override;
  void handleRequest(uint32_t target, uint32_t operation, const void* input, size_t inputSize, void* output,
                     size_t outputSize, tStatus* status) override;

  // value is untyped, so valueKind travels with it to the user session.
  void setFifoProperty(uint32_t fifo, uint32_t property, uint32_t valueKind, void* value, void* unused,
                       tStatus* status) override;
  void getFifoProperty(uint32_t fifo, uint32_t property, uint32_t valueKind, void* value, void* unused,
                       tStatus* status) override;
  void commitFifoConfiguration(uint32_t fifo, tStatus* status) override;
  // Reports the fault state when the query fails.
  uint32_t getFpgaState(tStatus* status) override;
  // The composite forms take the element width at run time in place of a C++ type, so they are
  // written out once instead of coming from the type list.
  void readFifoComposite(uint32_t fifo, void* data, uint32_t elementBytes, size_t count, uint32_t timeout,
                         bool* timedOut, size_t* remaining, tStatus* status) override;
  void writeFifoComposite(uint32_t fifo, const void* data, uint32_t elementBytes, size_t count, uint32_t timeout,
                          bool* timedOut, size_t* remaining, tStatus* status) override;
  void acquireFifoReadElementsComposite(uint32_t fifo, void** elements, uint32_t elementBytes, size_t count,
                                        uint32_t timeout, bool* timedOut, size_t* acquired, size_t* remaining,
                                        tStatus* status) override;
  void acquireFifoWriteElementsComposite(uint32_t fifo, void** elements, uint32_t elementBytes, size_t count,
                                         uint32_t timeout, bool* timedOut, size_t* acquired, size_t* remaining,
                                         tStatus* status) override;
  // A constant answer, given whether or not a user session is open.
  uint32_t reserved123() override { return 1; }
  // Delivers two pointers: the elements to work on, and the region that releaseFifoRegion later
  // takes. Signedness and width stand in for the element type.
  void acquireFifoReadRegion(uint32_t fifo, uint64_t** region, void** elements, bool isSigned, uint32_t elementBytes,
                             size_t count, uint32_t timeout, bool* timedOut, size_t* acquired, size_t* remaining,
                             tStatus* status) override;
  void acquireFifoWriteRegion(uint32_t fifo, uint64_t** region, void** elements, bool isSigned,
                              uint32_t elementBytes, size_t count, uint32_t timeout, bool* timedOut,
                              size_t* acquired, size_t* remaining, tStatus* status) override;
  void releaseFifoRegion(uint32_t fifo, uint64_t* region, tStatus* status) override;
  void unconfigureFifo(uint32_t fifo, tStatus* status) override;
  // The class has no method to undo the mapping; the host receives an owner record and a release
  // function along with the address.
  void mapP2PSink(uint32_t fifo, uint64_t* size, void** address, void** ownerRecord,
                  FpgaMappedRegionReleaseFunction* release, tStatus* status) override;
  void getMemoryBlock(const char* name, uint64_t* size, void** address, void** ownerRecord,
                      FpgaReleaseFunction* release, tStatus* status) override;
  // The order of the eight pointers is significant, since they reach the user session by position.
  void getHmbInfo(const char* name, void* info0, void* info1, void* info2, void* info3, void* info4, void* info5,
                  void* info6, void* info7, tStatus* status) override;
  void reserved131(uint32_t value, void* first, void* second, void* third, tStatus* status) override;

  // The common frame: -52010 without a user session; false when the status
  // holds an error afterwards.
  bool enter(tStatus* status, int line);
  // Runs `work` on the user session inside the catch sequence; false when it failed.
  template <class Work>
  bool forward(tStatus* status, int line, Work work);

 private:
  // The register frame around one typed access.
  template <class Access>
  void registerFrame(tStatus* status, int line, Access access);

  // Shared with the clones of this session. Members are destroyed in reverse order, so the device
  // is still held while the user session below is torn down.
  std::shared_ptr<DeviceInfo> device_;
  // May be null: open and createTraditionalSession check it and report an error, and the other
  // operations do not use it. Clones copy the pointer.
  ISessionFactory* sessionFactory_;
  // Empty until an open succeeds, unless the constructor received a session. Destroying this
  // object destroys it too.
  std::unique_ptr<user::Session> userSession_;
};

}  // namespace cvzeru
