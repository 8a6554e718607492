// Which side of a FIFO a caller may use, and with which element types.
#include "errors/statusCodes.h"
#include "halvex/user/fifo/dmaFifo.h"

namespace cvzeru {
namespace {

// Channels whose elements a caller may describe with another type of the
// same size (regions name floats and fixed point as integers).
bool acceptsOtherTypes(ElementType type) {
  return type == kElementTypeBoolean || type == kElementTypeFXP || type == kElementTypeSGL ||
         type == kElementTypeDBL;
}

[[noreturn]] void refuse() { cverr::throwStatus(nCVBREMOS100::cvbremoerr_invalidParameter); }

}  // namespace

void Fifo::checkReadSide(const Type& type) const {
  if (channel.getTransferKind() == kFifoTransferHostToTarget) refuse();
  checkElementType(type);
}

void Fifo::checkWriteSide(const Type& type) const {
  if (channel.getTransferKind() != kFifoTransferHostToTarget) refuse();
  checkElementType(type);
}

void Fifo::checkElementType(const Type& type) const {
  const Type& own = channel.getDescriptor().type;
  if (type == own) return;
  // Another kind is fine only when every element still takes the bytes the
  // stream gives it: a U8 read of a DBL FIFO would write 8 bytes per element.
  if (acceptsOtherTypes(own.elementType) && type.sizeInBytes == channel.getTransferElementSize()) return;
  refuse();
}

}  // namespace cvzeru
