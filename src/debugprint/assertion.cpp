// The report of a failed assertion: a marker line, the located assertion text, the hook.
#include "debugprint/debugPrint.h"

void cvsdbg_assertionFailed(const cvsdbg_Location& location, const char* text) {
  cvsdbg_printf("[%s|%s|%d] !!ASSERT!!\n", cvsdbg_componentName, location.file ? location.file : "",
                static_cast<int>(location.line));
  cvsdbg_printfAt(location, "%s%s", text, " ");
  cvsdbg_assertHandler.load()(location, text);
}
