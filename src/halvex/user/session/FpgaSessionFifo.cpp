// The FIFO slots: the common frame, then the user session, which looks the
// FIFO object up. Out-parameters the session owns are cleared first.
#include "halvex/user/session/FpgaSession.h"
#include "halvex/user/session/FpgaSessionFrame.h"

namespace cvzeru {
namespace {

template <typename T>
void clear(T* value) {
  if (value) *value = T{};
}

}  // namespace

void FpgaSession::fifoFrame(tStatus* status, int line, uint32_t fifo) {
  forward(status, line, [&](user::Session& session) { session.useFifo(fifo); });
}

void FpgaSession::configureFifo(uint32_t fifo, size_t depth, size_t* actualDepth, tStatus* status) {
  forward(status, __LINE__, [&](user::Session& session) {
    uint64_t actual = 0;
    if (actualDepth) *actualDepth = 0;
    session.configureFifo(fifo, depth, &actual);
    if (actualDepth) *actualDepth = actual;
  });
}

void FpgaSession::startFifo(uint32_t fifo, tStatus* status) { fifoFrame(status, __LINE__, fifo); }
void FpgaSession::stopFifo(uint32_t fifo, tStatus* status) { fifoFrame(status, __LINE__, fifo); }
void FpgaSession::commitFifoConfiguration(uint32_t fifo, tStatus* status) { fifoFrame(status, __LINE__, fifo); }
void FpgaSession::unconfigureFifo(uint32_t fifo, tStatus* status) { fifoFrame(status, __LINE__, fifo); }
void FpgaSession::releaseFifoElements(uint32_t fifo, size_t, tStatus* status) { fifoFrame(status, __LINE__, fifo); }
void FpgaSession::releaseFifoRegion(uint32_t fifo, uint64_t*, tStatus* status) { fifoFrame(status, __LINE__, fifo); }

void FpgaSession::setFifoProperty(uint32_t fifo, uint32_t, uint32_t valueKind, void*, void*, tStatus* status) {
  forward(status, __LINE__, [&](user::Session& session) { session.fifoProperty(fifo, valueKind); });
}

void FpgaSession::getFifoProperty(uint32_t fifo, uint32_t, uint32_t valueKind, void*, void*, tStatus* status) {
  forward(status, __LINE__, [&](user::Session& session) { session.fifoProperty(fifo, valueKind); });
}

#define CVZERU_DEFINE_FIFOS(name, T)                                                                           \
  void FpgaSession::readFifo##name(uint32_t fifo, T*, size_t, uint32_t, bool*, size_t* remaining,             \
                                   tStatus* status) {                                                          \
    forward(status, kReadFifoLine, [&](user::Session& session) {                                               \
      clear(remaining);                                                                                        \
      session.useFifo(fifo);                                                                                   \
    });                                                                                                        \
  }                                                                                                            \
  void FpgaSession::writeFifo##name(uint32_t fifo, const T*, size_t, uint32_t, bool*, size_t* remaining,      \
                                    tStatus* status) {                                                         \
    forward(status, kWriteFifoLine, [&](user::Session& session) {                                              \
      clear(remaining);                                                                                        \
      session.useFifo(fifo);                                                                                   \
    });                                                                                                        \
  }                                                                                                            \
  void FpgaSession::acquireFifoReadElements##name(uint32_t fifo, T** elements, size_t, uint32_t, bool*,       \
                                                  size_t* acquired, size_t* remaining, tStatus* status) {      \
    forward(status, kAcquireReadLine, [&](user::Session& session) {                                            \
      clear(elements);                                                                                         \
      clear(acquired);                                                                                         \
      clear(remaining);                                                                                        \
      session.useFifo(fifo);                                                                                   \
    });                                                                                                        \
  }                                                                                                            \
  void FpgaSession::acquireFifoWriteElements##name(uint32_t fifo, T** elements, size_t, uint32_t, bool*,      \
                                                   size_t* acquired, size_t* remaining, tStatus* status) {     \
    forward(status, kAcquireWriteLine, [&](user::Session& session) {                                           \
      clear(elements);                                                                                         \
      clear(acquired);                                                                                         \
      clear(remaining);                                                                                        \
      session.useFifo(fifo);                                                                                   \
    });                                                                                                        \
  }

constexpr int kReadFifoLine = __LINE__;
constexpr int kWriteFifoLine = __LINE__;
constexpr int kAcquireReadLine = __LINE__;
constexpr int kAcquireWriteLine = __LINE__;

CVZERU_FPGA_ELEMENT_TYPES(CVZERU_DEFINE_FIFOS)
#undef CVZERU_DEFINE_FIFOS

void FpgaSession::readFifoComposite(uint32_t fifo, void*, uint32_t, size_t, uint32_t, bool*, size_t* remaining,
                                    tStatus* status) {
  forward(status, __LINE__, [&](user::Session& session) {
    clear(remaining);
    session.useFifo(fifo);
  });
}

void FpgaSession::writeFifoComposite(uint32_t fifo, const void*, uint32_t, size_t, uint32_t, bool*,
                                     size_t* remaining, tStatus* status) {
  forward(status, __LINE__, [&](user::Session& session) {
    clear(remaining);
    session.useFifo(fifo);
  });
}

void FpgaSession::acquireFifoReadElementsComposite(uint32_t fifo, void** elements, uint32_t, size_t, uint32_t,
                                                   bool*, size_t* acquired, size_t* remaining, tStatus* status) {
  forward(status, __LINE__, [&](user::Session& session) {
    clear(elements);
    clear(acquired);
    clear(remaining);
    session.useFifo(fifo);
  });
}

void FpgaSession::acquireFifoWriteElementsComposite(uint32_t fifo, void** elements, uint32_t, size_t, uint32_t,
                                                    bool*, size_t* acquired, size_t* remaining, tStatus* status) {
  forward(status, __LINE__, [&](user::Session& session) {
    clear(elements);
    clear(acquired);
    clear(remaining);
    session.useFifo(fifo);
  });
}

void FpgaSession::acquireFifoReadRegion(uint32_t fifo, uint64_t** region, void** elements, bool, uint32_t, size_t,
                                        uint32_t, bool*, size_t* acquired, size_t* remaining, tStatus* status) {
  forward(status, __LINE__, [&](user::Session& session) {
    clear(region);
    clear(elements);
    clear(acquired);
    clear(remaining);
    session.useFifo(fifo);
  });
}

void FpgaSession::acquireFifoWriteRegion(uint32_t fifo, uint64_t** region, void** elements, bool, uint32_t, size_t,
                                         uint32_t, bool*, size_t* acquired, size_t* remaining, tStatus* status) {
  forward(status, __LINE__, [&](user::Session& session) {
    clear(region);
    clear(elements);
    clear(acquired);
    clear(remaining);
    session.useFifo(fifo);
  });
}

}  // namespace cvzeru
