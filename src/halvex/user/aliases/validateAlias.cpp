/*
 * Checks an alias in two steps that end in the same status: the first byte outside the allowed set
 * throws, then the whole text is compared with two reserved words.
 */
#include "halvex/user/aliases/validateAlias.h"

#include "errors/exception.h"
#include "halvex/user/aliases/aliasStatusCodes.h"
#include "halvex/user/aliases/asciiCase.h"

namespace cvzeru {
namespace {

bool isAllowedByte(unsigned char byte) { return isAsciiLetterOrDigit(byte) || byte == '_' || byte == '-'; }

}  // namespace

void validateAlias(const std::string& alias) {
  for (const char byte : alias) {
    if (!isAllowedByte(static_cast<unsigned char>(byte))) cverr::throwStatus(kErrorInvalidAlias);
  }
  // Only a match of the whole text is refused: "host" throws, "HOST1" passes.
  if (equalsIgnoringAsciiCase(alias, "HOST") || equalsIgnoringAsciiCase(alias, "NULL")) {
    cverr::throwStatus(kErrorInvalidAlias);
  }
}

}  // namespace cvzeru
