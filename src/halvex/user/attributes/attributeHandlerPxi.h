// Chassis and slot of a board in a PXI chassis, asked anew on every request.
#pragma once

#include <cstdint>
#include <memory>

#include "cvbremo/quarks/sync/tMutex.h"
#include "halvex/user/attributes/IAttributeHandler.h"
#include "halvex/user/attributes/boardProperties.h"
#include "pxiquery/pxiItems.h"
#include "pxiquery/ulmoLibrary.h"

namespace cvzeru {

class AttributeHandlerPxi final : public AttributeHandlerNone {
 public:
  // The binding is not owned. A loaded binding that opens no session throws.
  AttributeHandlerPxi(UlmoLibrary& library, const BoardEnumeration& board);

  uint32_t getU32Attribute(uint32_t id, bool* handled) override;
  void getStringAttribute(uint32_t id, char* buffer, uint32_t bufferSize, int32_t* length, bool* handled) override;

  // Throws -52010 without the library; the caller holds no lock.
  uint32_t queryBoard(uint32_t id);

 private:
  cvulmo::Device openBoardLocked();

  UlmoLibrary& library_;
  std::unique_ptr<cvulmo::Session> session_;
  uint32_t bus_ = 0;
  uint32_t device_ = 0;
  uint32_t function_ = 0;
  nCVMALENOOSTRAU_24_0::nCVBREMO000::tMutex mutex_;
};

}  // namespace cvzeru
