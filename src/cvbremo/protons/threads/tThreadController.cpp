/*
 * Bridges iThread bodies to tThread's plain function entry; the body is passed by address, so it
 * must outlive its run.
 */
#include "cvbremo/protons/threads/tThreadController.h"

namespace nCVMALENOOSTRAU_24_0::nCVBREMO000 {

void tThreadController::runBody(void* body) { static_cast<iThread*>(body)->run(); }

void tThreadController::start(iThread& body, int32_t priority, const char* name, nCVBREMOS100::tStatus& status) {
  thread_.start(&tThreadController::runBody, &body, priority, name, status);
}

}  // namespace nCVMALENOOSTRAU_24_0::nCVBREMO000
