// The FIFO slots: the common frame, the element-type descriptor of the call
// (alive for the call), then the user session with the host's arguments.
#include "halvex/user/bitfile/type.h"
#include "halvex/user/session/FpgaSession.h"
#include "halvex/user/session/FpgaSessionFrame.h"

namespace cvzeru {
namespace {

// The descriptor of each host element type of the typed families.
template <typename T>
struct FifoElement;
// The primary template is declared but never defined, so an element type without a line here stops
// the build instead of reaching the user session with a wrong descriptor.
template <> struct FifoElement<bool> { using Type = BooleanType; };
template <> struct FifoElement<uint8_t> { using Type = U8Type; };
template <> struct FifoElement<uint16_t> { using Type = U16Type; };
template <> struct FifoElement<uint32_t> { using Type = U32Type; };
template <> struct FifoElement<uint64_t> { using Type = U64Type; };
template <> struct FifoElement<int8_t> { using Type = I8Type; };
template <> struct FifoElement<int16_t> { using Type = I16Type; };
template <> struct FifoElement<int32_t> { using Type = I32Type; };
template <> struct FifoElement<int64_t> { using Type = I64Type; };
// Floating-point elements have descriptors of their own here, unlike in regionType, where a width
// of 4 or 8 bytes stands for an integer.
template <> struct FifoElement<float> { using Type = SglType; };
template <> struct FifoElement<double> { using Type = DblType; };

// A region names its elements by signedness and width: integers of 1, 2, 4
// or 8 bytes, anything else a composite of that many bytes.
Type regionType(bool isSigned, uint32_t elementBytes) {
  // Set before the switch, so a width without a case, such as 3 or 16, stays a composite.
  ElementType element = kElementTypeComposite;
  switch (elementBytes) {
    case 1: element = isSigned ? kElementTypeI8 : kElementTypeU8; break;
    case 2: element = isSigned ? kElementTypeI16 : kElementTypeU16; break;
    case 4: element = isSigned ? kElementTypeI32 : kElementTypeU32; break;
    case 8: element = isSigned ? kElementTypeI64 : kElementTypeU64; break;
    default: break;
  }
  // A signed width of 4 gives I32 with 32 bits; a width of 16 gives a composite with 128 bits.
  const uint32_t bits = 8 * elementBytes;
  // The width in bits is passed twice, the second time as a signed value. isSigned is passed on
  // for composites too, although it played no part in choosing their element type.
  return Type(element, bits, elementBytes, isSigned, static_cast<int32_t>(bits));
}

}  // namespace

// This and the calls up to the property pair concern the FIFO or elements already acquired, so
// they build no type descriptor.
void FpgaSession::configureFifo(uint32_t fifo, size_t depth, size_t* actualDepth, tStatus* status) {
  // actualDepth goes to the user session as given; no value is put in it here.
  forward(status, __LINE__, [&](user::Session& session) { session.configureFifo(fifo, depth, actualDepth); });
}

void FpgaSession::startFifo(uint32_t fifo, tStatus* status) {
  forward(status, __LINE__, [&](user::Session& session) { session.startFifo(fifo); });
}

void FpgaSession::stopFifo(uint32_t fifo, tStatus* status) {
  forward(status, __LINE__, [&](user::Session& session) { session.stopFifo(fifo); });
}

void FpgaSession::commitFifoConfiguration(uint32_t fifo, tStatus* status) {
  forward(status, __LINE__, [&](user::Session& session) { session.commitFifoConfiguration(fifo); });
}

void FpgaSession::unconfigureFifo(uint32_t fifo, tStatus* status) {
  forward(status, __LINE__, [&](user::Session& session) { session.unconfigureFifo(fifo); });
}

void FpgaSession::releaseFifoElements(uint32_t fifo, size_t count, tStatus* status) {
  // Takes a count but no address or type, so one method does for elements of every type.
  forward(status, __LINE__, [&](user::Session& session) { session.releaseFifoElements(fifo, count); });
}

void FpgaSession::releaseFifoRegion(uint32_t fifo, uint64_t* region, tStatus* status) {
  // Expects the pointer delivered through the region argument of an acquire call, not the one
  // delivered through elements.
  forward(status, __LINE__, [&](user::Session& session) { session.releaseFifoRegion(fifo, region); });
}

// The fifth argument is not read.
void FpgaSession::setFifoProperty(uint32_t fifo, uint32_t property, uint32_t valueKind, void* value, void*,
                                  tStatus* status) {
  // Neither the property nor the value kind is checked here; a refusal has to come from the user
  // session as an exception, which forward turns into the status.
  forward(status, __LINE__,
          [&](user::Session& session) { session.setFifoProperty(fifo, property, valueKind, value); });
}

void FpgaSession::getFifoProperty(uint32_t fifo, uint32_t property, uint32_t valueKind, void* value, void*,
                                  tStatus* status) {
  // The signature matches the setter's, but here value is the destination and must have room for
  // the kind that was asked for.
  forward(status, __LINE__,
          [&](user::Session& session) { session.getFifoProperty(fifo, property, valueKind, value); });
}

// Inside the macro below, __LINE__ would give the line where the type list is expanded, the same
// for each generated method. Taking it here, on four separate lines, lets a status tell reads,
// writes and the two acquire forms apart; the element type is not told. Putting two of these on
// one line would make their reports equal.
constexpr int kReadFifoLine = __LINE__;
constexpr int kWriteFifoLine = __LINE__;
constexpr int kAcquireReadLine = __LINE__;
constexpr int kAcquireWriteLine = __LINE__;

// Defines the four typed FIFO methods for one entry of the type list. Each differs from its
// composite twin only in the descriptor, which is picked from T at compile time. The descriptor is
// a local of the lambda, so it exists only while the user session works. The acquire forms need
// the cast because T** does not convert to void** by itself; the user session then stores the
// element address straight into the host's pointer.
#define CVZERU_DEFINE_FIFOS(name, T)                                                                              \
  void FpgaSession::readFifo##name(uint32_t fifo, T* data, size_t count, uint32_t timeout, bool* timedOut,       \
                                   size_t* remaining, tStatus* status) {                                          \
    forward(status, kReadFifoLine, [&](user::Session& session) {                                                  \
      const FifoElement<T>::Type type;                                                                            \
      session.readFifo(type, fifo, data, count, timeout, timedOut, remaining);                                    \
    });                                                                                                           \
  }                                                                                                               \
  void FpgaSession::writeFifo##name(uint32_t fifo, const T* data, size_t count, uint32_t timeout, bool* timedOut, \
                                    size_t* remaining, tStatus* status) {                                         \
    forward(status, kWriteFifoLine, [&](user::Session& session) {                                                 \
      const FifoElement<T>::Type type;                                                                            \
      session.writeFifo(type, fifo, data, count, timeout, timedOut, remaining);                                   \
    });                                                                                                           \
  }                                                                                                               \
  void FpgaSession::acquireFifoReadElements##name(uint32_t fifo, T** elements, size_t count, uint32_t timeout,    \
                                                  bool* timedOut, size_t* acquired, size_t* remaining,           \
                                                  tStatus* status) {                                              \
    forward(status, kAcquireReadLine, [&](user::Session& session) {                                               \
      const FifoElement<T>::Type type;                                                                            \
      session.acquireFifoReadElements(type, fifo, reinterpret_cast<void**>(elements), count, timeout, timedOut,  \
                                      acquired, remaining);                                                       \
    });                                                                                                           \
  }                                                                                                               \
  void FpgaSession::acquireFifoWriteElements##name(uint32_t fifo, T** elements, size_t count, uint32_t timeout,   \
                                                   bool* timedOut, size_t* acquired, size_t* remaining,          \
                                                   tStatus* status) {                                             \
    forward(status, kAcquireWriteLine, [&](user::Session& session) {                                              \
      const FifoElement<T>::Type type;                                                                            \
      session.acquireFifoWriteElements(type, fifo, reinterpret_cast<void**>(elements), count, timeout, timedOut, \
                                       acquired, remaining);                                                      \
    });                                                                                                           \
  }

// Expands to the definitions that match the declarations made from the same list in the class, so
// the two cannot drift apart when an entry is added.
CVZERU_FPGA_ELEMENT_TYPES(CVZERU_DEFINE_FIFOS)
#undef CVZERU_DEFINE_FIFOS

void FpgaSession::readFifoComposite(uint32_t fifo, void* data, uint32_t elementBytes, size_t count, uint32_t timeout,
                                    bool* timedOut, size_t* remaining, tStatus* status) {
  // The lambda captures the arguments by reference. That holds because forward has finished the
  // work by the time it returns its result.
  forward(status, __LINE__, [&](user::Session& session) {
    // The width is the only thing known about a composite. It is not checked here, and building
    // the descriptor inside the work lets forward catch an exception from it.
    const Composite type(elementBytes);
    session.readFifo(type, fifo, data, count, timeout, timedOut, remaining);
  });
}

void FpgaSession::writeFifoComposite(uint32_t fifo, const void* data, uint32_t elementBytes, size_t count,
                                     uint32_t timeout, bool* timedOut, size_t* remaining, tStatus* status) {
  forward(status, __LINE__, [&](user::Session& session) {
    // count is in elements, not bytes: 10 elements of 16 bytes mean that data covers 160 bytes.
    const Composite type(elementBytes);
    session.writeFifo(type, fifo, data, count, timeout, timedOut, remaining);
  });
}

void FpgaSession::acquireFifoReadElementsComposite(uint32_t fifo, void** elements, uint32_t elementBytes,
                                                   size_t count, uint32_t timeout, bool* timedOut, size_t* acquired,
                                                   size_t* remaining, tStatus* status) {
  forward(status, __LINE__, [&](user::Session& session) {
    const Composite type(elementBytes);
    // elements is a void** already, so the cast of the typed forms is not needed.
    session.acquireFifoReadElements(type, fifo, elements, count, timeout, timedOut, acquired, remaining);
  });
}

void FpgaSession::acquireFifoWriteElementsComposite(uint32_t fifo, void** elements, uint32_t elementBytes,
                                                    size_t count, uint32_t timeout, bool* timedOut, size_t* acquired,
                                                    size_t* remaining, tStatus* status) {
  forward(status, __LINE__, [&](user::Session& session) {
    const Composite type(elementBytes);
    // acquired and remaining are separate results, both left to the user session to fill.
    session.acquireFifoWriteElements(type, fifo, elements, count, timeout, timedOut, acquired, remaining);
  });
}

void FpgaSession::acquireFifoReadRegion(uint32_t fifo, uint64_t** region, void** elements, bool isSigned,
                                        uint32_t elementBytes, size_t count, uint32_t timeout, bool* timedOut,
                                        size_t* acquired, size_t* remaining, tStatus* status) {
  forward(status, __LINE__, [&](user::Session& session) {
    // Built anew for each call from the two run-time arguments: isSigned true with 2 bytes gives
    // I16, false gives U16.
    const Type type = regionType(isSigned, elementBytes);
    // region and elements are both outputs. The caller needs to keep region as well, because
    // releaseFifoRegion does not accept the element address.
    session.acquireFifoReadRegion(type, fifo, region, elements, count, timeout, timedOut, acquired, remaining);
  });
}

void FpgaSession::acquireFifoWriteRegion(uint32_t fifo, uint64_t** region, void** elements, bool isSigned,
                                         uint32_t elementBytes, size_t count, uint32_t timeout, bool* timedOut,
                                         size_t* acquired, size_t* remaining, tStatus* status) {
  forward(status, __LINE__, [&](user::Session& session) {
    // Uses the same mapping as the read side, so equal arguments describe equal elements in both
    // directions.
    const Type type = regionType(isSigned, elementBytes);
    session.acquireFifoWriteRegion(type, fifo, region, elements, count, timeout, timedOut, acquired, remaining);
  });
}

}  // namespace cvzeru
