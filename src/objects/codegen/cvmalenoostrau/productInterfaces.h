// The sub-interfaces of the product's kernel interface; every user of the
// kernel holds the proxy only through the one it needs.
#pragma once

#include <cstdint>

#include "cvbremo/protons/devices/iInterfaceProxy.h"
#include "errors/tStatus.h"
#include "objects/codegen/cvmalenoostrau/FifoBufferRecord.h"

namespace nCVMALENOOSTRAU_24_0 {

using nCVBREMO000::iInterfaceProxy;

// The base is inherited virtually here and in the other groups, so a proxy that combines several
// of them still has a single iInterfaceProxy part and thus one open and one close.
class iInterfaceProxy_halvex_attribute : public virtual iInterfaceProxy {
 public:
  // The value is the return itself and leaves no number free to mean failure, so callers must look
  // at the status before using it.
  virtual uint32_t getAttribute(uint32_t attributeId, nCVBREMOS100::tStatus* status) = 0;
  virtual void setAttribute(uint32_t attributeId, uint32_t value, nCVBREMOS100::tStatus* status) = 0;
  // Two answers come back: the status says whether the request worked, the result whether the
  // interface is valid. A false result alone does not mean the request failed.
  virtual bool isInterfaceValid(nCVBREMOS100::tStatus* status) = 0;
};

class iInterfaceProxy_halvex_configuration : public virtual iInterfaceProxy {
 public:
  // Sent from destructors: never fails.
  virtual void closeSession(uint64_t sessionToken, bool resetOnClose) = 0;
  // The length is 32 bits wide, which limits one download to 4294967295 bytes.
  // Session::downloadBitstream narrows its 64-bit size before calling this.
  virtual void downloadBitstream(const void* data, uint32_t byteCount, nCVBREMOS100::tStatus* status) = 0;
  virtual void prepareResetOrAbort(nCVBREMOS100::tStatus* status) = 0;
  virtual void resetFpga(nCVBREMOS100::tStatus* status) = 0;
  virtual void abortFpga(nCVBREMOS100::tStatus* status) = 0;
  // Session::handleRequest keeps target 0 for the host memory manager, so the requests it forwards
  // here carry other targets. Unlike the block transfers, both sizes are 64 bits wide.
  virtual void genericRequest(uint32_t target, uint32_t operation, const void* input, uint64_t inputSize,
                              void* output, uint64_t outputSize, nCVBREMOS100::tStatus* status) = 0;
};

class iInterfaceProxy_halvex_io : public virtual iInterfaceProxy {
 public:
  // byteCount is in bytes whatever the access width, so a caller that counts elements has to
  // multiply first: 16 elements of 4 bytes are 64.
  virtual void readBlock(uint32_t offset, void* buffer, uint32_t byteCount, uint32_t accessWidth, uint32_t flags,
                         nCVBREMOS100::tStatus* status) = 0;
  virtual void writeBlock(uint32_t offset, const void* buffer, uint32_t byteCount, uint32_t accessWidth,
                          uint32_t flags, nCVBREMOS100::tStatus* status) = 0;
  // A register can hold any 32-bit value, 0 and 0xFFFFFFFF included, so only the status tells a
  // failed read from a real one.
  virtual uint32_t read32(uint32_t offset, nCVBREMOS100::tStatus* status) = 0;
  virtual void write32(uint32_t offset, uint32_t value, nCVBREMOS100::tStatus* status) = 0;
  virtual uint32_t getIoValue(nCVBREMOS100::tStatus* status) = 0;
};

// Session sends these three only when its own caller asks for them. It does not reserve a context
// by itself before a wait.
class iInterfaceProxy_halvex_irq : public virtual iInterfaceProxy {
 public:
  virtual void reserveIrqContext(nCVBREMOS100::tStatus* status) = 0;
  virtual void unreserveIrqContext(nCVBREMOS100::tStatus* status) = 0;
  // The result and the timeout are reported separately, so a wait that ran out is recognised by
  // timedOut and not by the mask. Session never passes 0xFFFFFFFF on: it repeats waits of 100
  // instead.
  virtual uint32_t waitOnIrqs(uint32_t irqMask, uint32_t timeout, bool* timedOut, nCVBREMOS100::tStatus* status) = 0;
};

// Each request names its owner by a 64-bit token and the FIFO by number, so both have to be
// supplied even where one session uses a single FIFO.
class iInterfaceProxy_halvex_fifo : public virtual iInterfaceProxy {
 public:
  virtual void releaseBuffer(uint64_t ownerToken, uint32_t fifoNumber, nCVBREMOS100::tStatus* status) = 0;
  virtual void startFifo(uint64_t ownerToken, uint32_t fifoNumber, nCVBREMOS100::tStatus* status) = 0;
  virtual void stopFifo(uint64_t ownerToken, uint32_t fifoNumber, nCVBREMOS100::tStatus* status) = 0;
  // Amounts at this level are bytes, while the session's calls carry an element type and a count.
  // A count of 100 four-byte elements corresponds to 400 here.
  virtual uint64_t waitForBytes(uint64_t ownerToken, uint32_t fifoNumber, uint64_t requiredBytes, uint32_t timeout,
                                bool* timedOut, nCVBREMOS100::tStatus* status) = 0;
  virtual void releaseBytes(uint64_t ownerToken, uint32_t fifoNumber, uint64_t byteCount,
                            nCVBREMOS100::tStatus* status) = 0;
  virtual void unconfigureFifo(uint64_t ownerToken, uint32_t fifoNumber, nCVBREMOS100::tStatus* status) = 0;
  // The record's size and field offsets are fixed by its static assertions. A field that is moved
  // or widened changes what the kernel reads.
  virtual void configureBuffer(uint64_t ownerToken, uint32_t fifoNumber, const FifoBufferRecord* buffer,
                               nCVBREMOS100::tStatus* status) = 0;
};

class iInterfaceProxy_halvex_flash : public virtual iInterfaceProxy {
 public:
  // The image length is 32 bits wide, as for a bitstream download, so larger sizes must be refused
  // before the call.
  virtual void writeFlashImage(const void* data, uint32_t byteCount, nCVBREMOS100::tStatus* status) = 0;
  virtual void setFlashValue(uint32_t value, nCVBREMOS100::tStatus* status) = 0;
  virtual uint32_t getFlashValue(nCVBREMOS100::tStatus* status) = 0;
  virtual void clearFlashImage(nCVBREMOS100::tStatus* status) = 0;
};

class iInterfaceProxy_halvex_p2p : public virtual iInterfaceProxy {
 public:
  // Session::queryP2pFifo throws without reaching this request.
  virtual uint32_t queryP2pFifo(uint32_t fifoNumber, nCVBREMOS100::tStatus* status) = 0;
};

// Adds no requests and only joins the groups, so one object can be handed out as whichever narrow
// interface a user needs. Were any of the bases not virtual, converting this class to
// iInterfaceProxy would be ambiguous.
class iInterfaceProxy_halvex : public virtual iInterfaceProxy,
                               public virtual iInterfaceProxy_halvex_attribute,
                               public virtual iInterfaceProxy_halvex_configuration,
                               public virtual iInterfaceProxy_halvex_io,
                               public virtual iInterfaceProxy_halvex_irq,
                               public virtual iInterfaceProxy_halvex_fifo,
                               public virtual iInterfaceProxy_halvex_flash,
                               public virtual iInterfaceProxy_halvex_p2p {};

class iInterfaceProxy_halvex_configure_personality_common : public virtual iInterfaceProxy {
 public:
  // Takes three separate buffers, each followed by its own 32-bit length in bytes. Whether a
  // download took place is reported through downloaded, apart from success or failure in the
  // status.
  virtual void configurePersonality(const void* commonData, uint32_t commonBytes, const void* fifoData,
                                    uint32_t fifoBytes, const void* bitstream, uint32_t bitstreamBytes,
                                    bool* downloaded, nCVBREMOS100::tStatus* status) = 0;
};

// The product-specific groups: nothing in the library sends these, so their
// argument names only describe the record's shape.
class iInterfaceProxy_zeru : public virtual iInterfaceProxy {
 public:
  // The other product-specific groups inherit this one, so its request is available through each
  // of them.
  virtual uint32_t getZeruValue(nCVBREMOS100::tStatus* status) = 0;
};

class iInterfaceProxy_maleno : public virtual iInterfaceProxy, public virtual iInterfaceProxy_zeru {
 public:
  virtual uint32_t readMalenoValue(uint32_t space, uint32_t offset, nCVBREMOS100::tStatus* status) = 0;
  virtual void writeMalenoValue(uint32_t space, uint32_t offset, uint32_t value, nCVBREMOS100::tStatus* status) = 0;
};

class iInterfaceProxy_readwrite : public virtual iInterfaceProxy, public virtual iInterfaceProxy_zeru {
 public:
  // The buffer belongs to the caller and needs room for byteCount bytes, as nothing else in the
  // call states its size.
  virtual void readMemory(uint32_t space, uint32_t offset, void* buffer, uint32_t byteCount,
                          nCVBREMOS100::tStatus* status) = 0;
  virtual void writeMemory(uint32_t space, uint32_t offset, const void* buffer, uint32_t byteCount,
                           nCVBREMOS100::tStatus* status) = 0;
};

class iInterfaceProxy_kem : public virtual iInterfaceProxy, public virtual iInterfaceProxy_zeru {
 public:
  virtual bool getKemFlag(nCVBREMOS100::tStatus* status) = 0;
  virtual uint32_t getKemValue(nCVBREMOS100::tStatus* status) = 0;
};

// iInterfaceProxy_zeru is named here although three of the other bases already bring it in.
// Because it is virtual everywhere, there is still only one copy.
class iInterfaceProxy_malenopavit : public virtual iInterfaceProxy,
                                    public virtual iInterfaceProxy_maleno,
                                    public virtual iInterfaceProxy_zeru,
                                    public virtual iInterfaceProxy_readwrite,
                                    public virtual iInterfaceProxy_kem {
 public:
  // The argument widths in these four requests are part of their signatures. An implementation
  // that takes uint32_t where uint16_t or uint8_t stands declares a new method, does not override
  // this one and leaves its class abstract.
  virtual void malenoPavitRequest0(uint32_t first, uint32_t second, uint32_t third,
                                   nCVBREMOS100::tStatus* status) = 0;
  virtual void malenoPavitRequest1(uint16_t value, nCVBREMOS100::tStatus* status) = 0;
  virtual void malenoPavitRequest2(uint64_t first, uint64_t second, uint8_t third, uint32_t fourth, uint32_t fifth,
                                   nCVBREMOS100::tStatus* status) = 0;
  virtual void malenoPavitRequest3(uint8_t value, nCVBREMOS100::tStatus* status) = 0;
};

// The full kernel interface, still abstract. A class derived from it must implement the requests
// of all groups before it can be created, so adding a pure method to any group affects every such
// class.
class iInterfaceProxy_cvmalenoostra : public virtual iInterfaceProxy,
                                      public virtual iInterfaceProxy_halvex,
                                      public virtual iInterfaceProxy_halvex_configure_personality_common,
                                      public virtual iInterfaceProxy_malenopavit {};

}  // namespace nCVMALENOOSTRAU_24_0
