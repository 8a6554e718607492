/*
 * Defines the two report locations shared by all NotSettable types, one for each set hook.
 */
#include "vemm/attributes/NotSettable.h"

namespace vemm {

const cverr::SourceLocation kNotSettableBeforeSetSite{"vemm/attributes/NotSettable", 62, kComponent, "errorCode"};
const cverr::SourceLocation kNotSettableAfterSetSite{"vemm/attributes/NotSettable", 70, kComponent, "errorCode"};

}  // namespace vemm
