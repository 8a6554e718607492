// The header-only containers are checked for completeness here.
#include "cvbremo/protons/containers/tArray.h"
#include "cvbremo/protons/containers/tVector.h"

namespace nCVMALENOOSTRAU_24_0 {
namespace nCVBREMO000 {
template class tVector<char*>;
template class tArray<char, 256>;
}  // namespace nCVBREMO000
}  // namespace nCVMALENOOSTRAU_24_0
