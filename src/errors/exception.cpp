/*
 * Turns failure codes and failed statuses into a thrown Exception, whose report travels by merge,
 * so an exception that was copied from should not be read for its report afterwards.
 */
#include "errors/exception.h"

namespace cverr {

ExceptionBase::ExceptionBase(const ExceptionBase& other) {
  // Throwing copies the object; the report moves with it instead of being copied.
  status.merge(const_cast<Status&>(other.status));
}

const char* ExceptionBase::what() const noexcept { return status.text(); }

const char* Exception::what() const noexcept { return ExceptionBase::what(); }

void throwStatus(int32_t code) {
  Exception exception;
  exception.status.setCode(code);
  throw exception;
}

ThrowingTStatus::~ThrowingTStatus() noexcept(false) {
  // A second exception during stack unwinding would end the program, so the failure is dropped
  // then.
  if (!isFail() || std::uncaught_exceptions() > 0) return;
  throwStatus(static_cast<int32_t>(code));
}

ThrowingStatus::~ThrowingStatus() noexcept(false) {
  if (!status.isFail() || std::uncaught_exceptions() > 0) return;
  Exception exception;
  exception.status.merge(status);
  throw exception;
}

}  // namespace cverr
