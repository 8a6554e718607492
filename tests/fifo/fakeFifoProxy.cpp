/*
 * Stands in for the kernel side of a FIFO. Each request goes through take, which logs it and
 * decides from the failures map whether it succeeds. Tests then read the log through names, count
 * and last.
 */
#include "fifo/fakeFifoProxy.h"

#include <stdexcept>

namespace fifotest {

bool FakeFifoProxy::take(FifoRequest request, nCVBREMOS100::tStatus* status) {
  // A status that already holds an error stops the request before it is logged, so the log shows
  // just what would have been carried out.
  if (status->isFail()) return false;
  // The name is copied because the request is moved into the log before the lookup needs it.
  const std::string name = request.name;
  requests.push_back(std::move(request));
  const auto failure = failures.find(name);
  if (failure == failures.end()) return true;
  status->setCode(failure->second);
  // Erasing comes after the code has been read, as it invalidates the iterator. The next request
  // of that name then succeeds.
  if (failOnce) failures.erase(failure);
  return false;
}

void FakeFifoProxy::releaseBuffer(uint64_t ownerToken, uint32_t fifoNumber, nCVBREMOS100::tStatus* status) {
  take({"releaseBuffer", ownerToken, fifoNumber}, status);
}

void FakeFifoProxy::startFifo(uint64_t ownerToken, uint32_t fifoNumber, nCVBREMOS100::tStatus* status) {
  take({"startFifo", ownerToken, fifoNumber}, status);
}

void FakeFifoProxy::stopFifo(uint64_t ownerToken, uint32_t fifoNumber, nCVBREMOS100::tStatus* status) {
  take({"stopFifo", ownerToken, fifoNumber}, status);
}

uint64_t FakeFifoProxy::waitForBytes(uint64_t ownerToken, uint32_t fifoNumber, uint64_t requiredBytes,
                                     uint32_t timeout, bool* timedOut, nCVBREMOS100::tStatus* status) {
  FifoRequest request{"waitForBytes", ownerToken, fifoNumber};
  request.bytes = requiredBytes;
  request.timeout = timeout;
  // On a failure timedOut is left unwritten and no bytes are reported.
  if (!take(request, status)) return 0;
  *timedOut = availableBytes < requiredBytes;
  // This may exceed the number required: with 4096 available and 100 required, the caller gets
  // 4096.
  return availableBytes;
}

void FakeFifoProxy::releaseBytes(uint64_t ownerToken, uint32_t fifoNumber, uint64_t byteCount,
                                 nCVBREMOS100::tStatus* status) {
  FifoRequest request{"releaseBytes", ownerToken, fifoNumber};
  request.bytes = byteCount;
  take(request, status);
}

void FakeFifoProxy::unconfigureFifo(uint64_t ownerToken, uint32_t fifoNumber, nCVBREMOS100::tStatus* status) {
  take({"unconfigureFifo", ownerToken, fifoNumber}, status);
}

void FakeFifoProxy::configureBuffer(uint64_t ownerToken, uint32_t fifoNumber, const FifoBufferRecord* buffer,
                                    nCVBREMOS100::tStatus* status) {
  FifoRequest request{"configureBuffer", ownerToken, fifoNumber};
  // Stored by value, so the log stays valid after the caller's record is gone.
  request.record = *buffer;
  take(request, status);
}

std::string FakeFifoProxy::names() const {
  std::string text;
  for (const FifoRequest& request : requests) text += (text.empty() ? "" : " ") + request.name;
  return text;
}

int FakeFifoProxy::count(const std::string& name) const {
  int n = 0;
  for (const FifoRequest& request : requests) n += request.name == name;
  return n;
}

const FifoRequest& FakeFifoProxy::last(const std::string& name) const {
  // Searches from the newest request back. The reference points into the vector, so a later
  // request may invalidate it.
  for (auto request = requests.rbegin(); request != requests.rend(); ++request) {
    if (request->name == name) return *request;
  }
  throw std::logic_error("no request " + name);
}

}  // namespace fifotest
