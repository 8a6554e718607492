/*
 * Rethrows the exception in flight and lets the catch clauses choose the code by type. An
 * ExceptionBase brings its own status, and the other types map to fixed codes. The codes set here
 * go through the record's setCode, so an error already recorded stays.
 */
#include "errors/translateException.h"

#include <exception>
#include <new>
#include <stdexcept>
#include <system_error>
#include <typeinfo>

#include "errors/exception.h"
#include "errors/statusCodes.h"

namespace cverr {

using namespace nCVBREMOS100;

void translateExceptionToStatus(tStatus& status, const char* file, int line) noexcept {
  const auto setHere = [&](int32_t code) { status.setCode(code, kBoundaryComponent, file, static_cast<uint64_t>(line)); };
  // A bare throw with no exception in flight would end the process through std::terminate.
  if (!std::current_exception()) {
    setHere(cvbremoerr_internalError);
    return;
  }
  try {
    throw;
  } catch (const ExceptionBase& exception) {
    exception.status.mergeInto(status);
    // Changes the record only when the exception held success or a warning.
    setHere(cvbremoerr_internalError);
  } catch (const std::bad_alloc&) {
    setHere(cvbremoerr_memoryFull);
  } catch (const std::invalid_argument&) {
    setHere(cvbremoerr_invalidParameter);
  } catch (const std::bad_cast&) {
    setHere(cvbremoerr_typeMismatch);
  } catch (const std::system_error&) {
    setHere(cvbremoerr_osFault);
  } catch (const std::exception&) {
    // The standard types above derive from std::exception, so this clause has to come after them.
    setHere(cvbremoerr_internalError);
  } catch (...) {
    setHere(cvbremoerr_internalError);
  }
}

}  // namespace cverr
