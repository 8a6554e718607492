// A mapped sink window handed to the host: undone when the host gives it
// back or the FPGA object goes, and keeping both alive meanwhile.
#pragma once

#include <memory>

#include "halvex/user/fpga/fpga.h"
#include "halvex/user/fpga/mappedRegionCleanup.h"
#include "halvex/user/p2p/p2pEndpointSession.h"

namespace cvzeru::user {

class MappedP2PSinkCleanup final : public IMappedRegionCleanup {
 public:
  MappedP2PSinkCleanup(std::shared_ptr<P2PEndpointSession> endpoint, std::shared_ptr<Fpga> fpga)
      : endpoint_(std::move(endpoint)), fpga_(std::move(fpga)) {}
  ~MappedP2PSinkCleanup() override { endpoint_->unmapSink(); }

 private:
  std::shared_ptr<P2PEndpointSession> endpoint_;
  std::shared_ptr<Fpga> fpga_;
};

// What the host holds for a mapped region: the FPGA object, kept alive.
struct MappedRegionOwner {
  Fpga* fpga;
  std::shared_ptr<Fpga> keepAlive;
};

// Removes the region the host names by its key and frees the record; reports
// nothing (a failure keeps the record, so the host may name the right key).
void releaseMappedRegionCallback(void* ownerRecord, uint32_t key);

}  // namespace cvzeru::user
