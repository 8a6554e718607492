/*
 * Rethrows the exception in flight to sort it by type, then prints one line for it. Failures met
 * while describing a standard exception are swallowed there, since the function is noexcept and an
 * escaping one would end the process.
 */
#include "cvjsonconfig/logCaughtException.h"

#include <cxxabi.h>

#include <cstdlib>
#include <exception>
#include <string>
#include <typeinfo>

#include "debugprint/debugPrint.h"
#include "errors/exception.h"

namespace cvjsonconfig {
namespace {

constexpr int32_t kLogLevel = 0x4000;

// The sign of the code decides: -52012 gives FAIL, 0 gives PASS, 1 gives WARN.
const char* verdict(int32_t code) { return code == 0 ? "PASS" : code < 0 ? "FAIL" : "WARN"; }

std::string demangledName(const std::type_info& type) {
  int result = 0;
  char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &result);
  if (result != 0 || !name) {
    std::free(name);
    return "std::exception";
  }
  std::string text(name);
  std::free(name);
  return text;
}

}  // namespace

void logCaughtException() noexcept {
  try {
    // Valid only while an exception is being handled; without one this calls std::terminate.
    throw;
  } catch (const cverr::ExceptionBase& failure) {
    CVSDBG_LOG(kLogLevel, "Caught cverr exception: %s(%i,%s)", verdict(failure.code()), failure.code(),
               failure.status.json ? failure.status.json : "null");
  } catch (const std::exception& failure) {
    // Tested before the name is demangled, so that a suppressed message costs no allocation.
    if (kLogLevel >= cvsdbg_levelThreshold) {
      try {
        const std::string type = demangledName(typeid(failure));
        CVSDBG_LOG(kLogLevel, "Caught exception of type <%s> with what() returning \"%s\"", type.c_str(),
                   failure.what());
      } catch (...) {
      }
    }
  } catch (...) {
    CVSDBG_LOG(kLogLevel, "Caught exception of unknown type.");
  }
}

}  // namespace cvjsonconfig
