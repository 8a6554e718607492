/*
 * Packs the arguments of a call into the input record of the request with the same name and,
 * closeSession apart, passes it to issueRequest with a zeroed output record and the caller's
 * status. The boolean that comes back decides whether the output is read: on false, methods that
 * return a value give 0 or false and leave their out parameters alone. Buffers travel as
 * addresses, so their memory stays the caller's and must last until the call returns. Only
 * configureBuffer tests the status and an argument itself. No state is kept here between calls.
 */
#include "objects/codegen/cvmalenoostrau/tInterfaceProxy_cvmalenoostra.h"

#include "errors/statusCodes.h"
#include "objects/codegen/cvmalenoostrau/productRequests.h"

namespace nCVMALENOOSTRAU_24_0 {

using nCVBREMOS100::tStatus;
namespace rq = productRequests;

namespace {

// The records hold pointers as 64-bit integers, which keeps their layout independent of the
// caller's pointer size. Taking const void* lets input and output buffers share this helper; the
// integer no longer shows whether the memory may be written, so the request chosen must match the
// buffer.
uint64_t addressOf(const void* pointer) { return reinterpret_cast<uint64_t>(pointer); }

}  // namespace

// Issues request R of this proxy; `line` is where the driver's status is reported.
#define CV_ISSUE(R, output, ...) issueRequest<rq::R>(*this, rq::R::Input{__VA_ARGS__}, output, status, kSource, __LINE__)

// Closes while this class is still the object's dynamic type. In the base destructor, virtual
// calls would no longer reach the overrides made here.
tInterfaceProxy_cvmalenoostra::~tInterfaceProxy_cvmalenoostra() { close(); }

uint32_t tInterfaceProxy_cvmalenoostra::getAttribute(uint32_t attributeId, tStatus* status) {
  rq::getAttribute::Output out{};
  // The request type is written with rq:: inside the macro because the plain name getAttribute
  // would find this method. __LINE__ expands where the macro is used, so moving code in this
  // source changes the line that a driver status is reported at.
  return CV_ISSUE(getAttribute, out, .attributeId = attributeId) ? out.value : 0;
}

// The boolean from issueRequest is dropped, since there is no value to hand back. The caller
// learns the outcome from status alone, as in the other methods here that return nothing.
void tInterfaceProxy_cvmalenoostra::setAttribute(uint32_t attributeId, uint32_t value, tStatus* status) {
  rq::setAttribute::Output out{};
  CV_ISSUE(setAttribute, out, .attributeId = attributeId, .value = value);
}

bool tInterfaceProxy_cvmalenoostra::isInterfaceValid(tStatus* status) {
  rq::isInterfaceValid::Output out{};
  // The && keeps the output from being read when issueRequest returns false. A false result
  // therefore means either that the driver answered 0 or that there was no answer to read; status
  // tells the two apart.
  return CV_ISSUE(isInterfaceValid, out) && out.value != 0;
}

// Takes no status from the caller, so an earlier error cannot keep the session from being closed,
// and a failure of the request is not reported back.
void tInterfaceProxy_cvmalenoostra::closeSession(uint64_t sessionToken, bool resetOnClose) {
  const rq::closeSession::Input in{.sessionToken = sessionToken, .resetOnClose = resetOnClose};
  // ioctl needs a status to write to; this local one is discarded on return.
  tStatus ignored(tStatus::kShortFormSize);
  // Calls ioctl directly because this request has neither a caller status nor an output record,
  // hence the null output with size 0.
  ioctl(rq::closeSession::number, &in, sizeof in, nullptr, 0, ignored);
}

void tInterfaceProxy_cvmalenoostra::downloadBitstream(const void* data, uint32_t byteCount, tStatus* status) {
  rq::downloadBitstream::Output out{};
  // Only the address and the length go into the record. Neither is checked here, so a null data
  // pointer is passed on as it is.
  CV_ISSUE(downloadBitstream, out, .data = addressOf(data), .byteCount = byteCount);
}

void tInterfaceProxy_cvmalenoostra::prepareResetOrAbort(tStatus* status) {
  rq::prepareResetOrAbort::Output out{};
  CV_ISSUE(prepareResetOrAbort, out);
}

void tInterfaceProxy_cvmalenoostra::resetFpga(tStatus* status) {
  rq::resetFpga::Output out{};
  CV_ISSUE(resetFpga, out);
}

void tInterfaceProxy_cvmalenoostra::abortFpga(tStatus* status) {
  rq::abortFpga::Output out{};
  CV_ISSUE(abortFpga, out);
}

// The reply has two parts: the driver's status arrives in out, while the operation's data goes to
// the caller's output buffer, whose size limit is outputSize. The address and size pairs must
// match, as nothing here compares them.
void tInterfaceProxy_cvmalenoostra::genericRequest(uint32_t target, uint32_t operation, const void* input,
                                                   uint64_t inputSize, void* output, uint64_t outputSize,
                                                   tStatus* status) {
  rq::genericRequest::Output out{};
  CV_ISSUE(genericRequest, out, .target = target, .operation = operation, .input = addressOf(input),
           .inputSize = inputSize, .output = addressOf(output), .outputSize = outputSize);
}

void tInterfaceProxy_cvmalenoostra::readBlock(uint32_t offset, void* buffer, uint32_t byteCount,
                                              uint32_t accessWidth, uint32_t flags, tStatus* status) {
  rq::readBlock::Output out{};
  // Designated initialisers must follow the order of the fields in BlockIn. The reserved word
  // between offset and buffer is not named and so stays 0.
  CV_ISSUE(readBlock, out, .offset = offset, .buffer = addressOf(buffer), .byteCount = byteCount,
           .accessWidth = accessWidth, .flags = flags);
}

void tInterfaceProxy_cvmalenoostra::writeBlock(uint32_t offset, const void* buffer, uint32_t byteCount,
                                               uint32_t accessWidth, uint32_t flags, tStatus* status) {
  rq::writeBlock::Output out{};
  CV_ISSUE(writeBlock, out, .offset = offset, .buffer = addressOf(buffer), .byteCount = byteCount,
           .accessWidth = accessWidth, .flags = flags);
}

uint32_t tInterfaceProxy_cvmalenoostra::getIoValue(tStatus* status) {
  rq::getIoValue::Output out{};
  return CV_ISSUE(getIoValue, out) ? out.value : 0;
}

void tInterfaceProxy_cvmalenoostra::reserveIrqContext(tStatus* status) {
  rq::reserveIrqContext::Output out{};
  CV_ISSUE(reserveIrqContext, out);
}

void tInterfaceProxy_cvmalenoostra::unreserveIrqContext(tStatus* status) {
  rq::unreserveIrqContext::Output out{};
  CV_ISSUE(unreserveIrqContext, out);
}

uint32_t tInterfaceProxy_cvmalenoostra::waitOnIrqs(uint32_t irqMask, uint32_t timeout, bool* timedOut,
                                                   tStatus* status) {
  rq::waitOnIrqs::Output out{};
  // Leaves before timedOut is touched, so a caller that reads its flag without looking at status
  // sees whatever it held before the call.
  if (!CV_ISSUE(waitOnIrqs, out, .irqMask = irqMask, .timeout = timeout)) return 0;
  // The pointer is optional. The record's byte is compared with 0, so any nonzero value counts as
  // a timeout, for example 2 as well as 1.
  if (timedOut) *timedOut = out.timedOut != 0;
  return out.assertedIrqs;
}

void tInterfaceProxy_cvmalenoostra::releaseBuffer(uint64_t ownerToken, uint32_t fifoNumber, tStatus* status) {
  rq::releaseBuffer::Output out{};
  CV_ISSUE(releaseBuffer, out, .ownerToken = ownerToken, .fifoNumber = fifoNumber);
}

void tInterfaceProxy_cvmalenoostra::startFifo(uint64_t ownerToken, uint32_t fifoNumber, tStatus* status) {
  rq::startFifo::Output out{};
  CV_ISSUE(startFifo, out, .ownerToken = ownerToken, .fifoNumber = fifoNumber);
}

void tInterfaceProxy_cvmalenoostra::stopFifo(uint64_t ownerToken, uint32_t fifoNumber, tStatus* status) {
  rq::stopFifo::Output out{};
  CV_ISSUE(stopFifo, out, .ownerToken = ownerToken, .fifoNumber = fifoNumber);
}

void tInterfaceProxy_cvmalenoostra::unconfigureFifo(uint64_t ownerToken, uint32_t fifoNumber, tStatus* status) {
  rq::unconfigureFifo::Output out{};
  CV_ISSUE(unconfigureFifo, out, .ownerToken = ownerToken, .fifoNumber = fifoNumber);
}

void tInterfaceProxy_cvmalenoostra::configureBuffer(uint64_t ownerToken, uint32_t fifoNumber,
                                                    const FifoBufferRecord* buffer, tStatus* status) {
  // The record is copied into the request, so it is read only once the
  // caller's status lets the request go.
  if (status->isFail()) return;
  // Has to come before the request is built, because *buffer is evaluated while the arguments are
  // put together, before issueRequest runs. As the status test stands first, a null buffer does
  // not replace an error the caller already holds.
  if (!buffer) {
    status->setCode(nCVBREMOS100::cvbremoerr_invalidParameter, kProxyComponent, kSource, __LINE__);
    return;
  }
  rq::configureBuffer::Output out{};
  // Copies the whole record into the request, so the caller may change or free its own copy once
  // this call returns.
  CV_ISSUE(configureBuffer, out, .ownerToken = ownerToken, .fifoNumber = fifoNumber, .buffer = *buffer);
}

void tInterfaceProxy_cvmalenoostra::writeFlashImage(const void* data, uint32_t byteCount, tStatus* status) {
  rq::writeFlashImage::Output out{};
  CV_ISSUE(writeFlashImage, out, .data = addressOf(data), .byteCount = byteCount);
}

void tInterfaceProxy_cvmalenoostra::setFlashValue(uint32_t value, tStatus* status) {
  rq::setFlashValue::Output out{};
  CV_ISSUE(setFlashValue, out, .value = value);
}

uint32_t tInterfaceProxy_cvmalenoostra::getFlashValue(tStatus* status) {
  rq::getFlashValue::Output out{};
  return CV_ISSUE(getFlashValue, out) ? out.value : 0;
}

void tInterfaceProxy_cvmalenoostra::clearFlashImage(tStatus* status) {
  rq::clearFlashImage::Output out{};
  CV_ISSUE(clearFlashImage, out);
}

uint32_t tInterfaceProxy_cvmalenoostra::queryP2pFifo(uint32_t fifoNumber, tStatus* status) {
  rq::queryP2pFifo::Output out{};
  return CV_ISSUE(queryP2pFifo, out, .fifoNumber = fifoNumber) ? out.value : 0;
}

void tInterfaceProxy_cvmalenoostra::configurePersonality(const void* commonData, uint32_t commonBytes,
                                                         const void* fifoData, uint32_t fifoBytes,
                                                         const void* bitstream, uint32_t bitstreamBytes,
                                                         bool* downloaded, tStatus* status) {
  rq::configurePersonality::Output out{};
  // The three blocks go out in a single request, each as an address with its own length. Swapping
  // two lengths would still compile, since all of them are uint32_t.
  if (!CV_ISSUE(configurePersonality, out, .commonData = addressOf(commonData), .commonBytes = commonBytes,
                .fifoData = addressOf(fifoData), .fifoBytes = fifoBytes, .bitstream = addressOf(bitstream),
                .bitstreamBytes = bitstreamBytes)) {
    return;
  }
  // Reports the driver's one-byte answer through an optional pointer; a caller that does not need
  // it may pass null.
  if (downloaded) *downloaded = out.value != 0;
}

void tInterfaceProxy_cvmalenoostra::malenoPavitRequest0(uint32_t first, uint32_t second, uint32_t third,
                                                        tStatus* status) {
  rq::malenoPavitRequest0::Output out{};
  CV_ISSUE(malenoPavitRequest0, out, .first = first, .second = second, .third = third);
}

void tInterfaceProxy_cvmalenoostra::malenoPavitRequest1(uint16_t value, tStatus* status) {
  rq::malenoPavitRequest1::Output out{};
  CV_ISSUE(malenoPavitRequest1, out, .value = value);
}

void tInterfaceProxy_cvmalenoostra::malenoPavitRequest2(uint64_t first, uint64_t second, uint8_t third,
                                                        uint32_t fourth, uint32_t fifth, tStatus* status) {
  rq::malenoPavitRequest2::Output out{};
  // The arguments are sent in the order given. The one-byte third is followed by reserved bytes
  // that are not named here and so are sent as 0.
  CV_ISSUE(malenoPavitRequest2, out, .first = first, .second = second, .third = third, .fourth = fourth,
           .fifth = fifth);
}

void tInterfaceProxy_cvmalenoostra::malenoPavitRequest3(uint8_t value, tStatus* status) {
  rq::malenoPavitRequest3::Output out{};
  CV_ISSUE(malenoPavitRequest3, out, .value = value);
}

uint32_t tInterfaceProxy_cvmalenoostra::readMalenoValue(uint32_t space, uint32_t offset, tStatus* status) {
  rq::readMalenoValue::Output out{};
  // Space and offset are passed on without a range check, so limits are left to whatever handles
  // the request.
  return CV_ISSUE(readMalenoValue, out, .space = space, .offset = offset) ? out.value : 0;
}

void tInterfaceProxy_cvmalenoostra::writeMalenoValue(uint32_t space, uint32_t offset, uint32_t value,
                                                     tStatus* status) {
  rq::writeMalenoValue::Output out{};
  CV_ISSUE(writeMalenoValue, out, .space = space, .offset = offset, .value = value);
}

uint32_t tInterfaceProxy_cvmalenoostra::getZeruValue(tStatus* status) {
  rq::getZeruValue::Output out{};
  return CV_ISSUE(getZeruValue, out) ? out.value : 0;
}

void tInterfaceProxy_cvmalenoostra::readMemory(uint32_t space, uint32_t offset, void* buffer, uint32_t byteCount,
                                               tStatus* status) {
  rq::readMemory::Output out{};
  // The data lands in buffer during the request, not in out. The caller must provide at least
  // byteCount writable bytes.
  CV_ISSUE(readMemory, out, .space = space, .offset = offset, .buffer = addressOf(buffer), .byteCount = byteCount);
}

void tInterfaceProxy_cvmalenoostra::writeMemory(uint32_t space, uint32_t offset, const void* buffer,
                                                uint32_t byteCount, tStatus* status) {
  rq::writeMemory::Output out{};
  CV_ISSUE(writeMemory, out, .space = space, .offset = offset, .buffer = addressOf(buffer), .byteCount = byteCount);
}

bool tInterfaceProxy_cvmalenoostra::getKemFlag(tStatus* status) {
  rq::getKemFlag::Output out{};
  // Turns the one-byte answer into a bool by comparing it with 0, and gives false when there is no
  // output to read.
  return CV_ISSUE(getKemFlag, out) && out.value != 0;
}

uint32_t tInterfaceProxy_cvmalenoostra::getKemValue(tStatus* status) {
  rq::getKemValue::Output out{};
  return CV_ISSUE(getKemValue, out) ? out.value : 0;
}

#undef CV_ISSUE

}  // namespace nCVMALENOOSTRAU_24_0
