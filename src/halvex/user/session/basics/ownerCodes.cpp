/*
 * Translates the FPGA's owner between the field in the open flags, a status code and a text. The
 * field indexes a table directly, while codes and texts are looked up by searching constant tables
 * from the front. A code or text without an entry falls back to the "other" owner.
 */
#include "halvex/user/session/basics/openFlags.h"

#include <iterator>

namespace cvzeru {
namespace {

// Used by both text tables, so the text given out for this owner is also the one recognised.
constexpr const char* kChassisModeText =
    "other;The chassis is in Sweep Link programming mode. In order to run FPGA QDs, you must go to the chassis "
    "properties page, select FPGA programming mode, and deploy settings";

// Indexed by the owner field of the open flags.
constexpr int32_t kOwnerByField[] = {
    kFpgaOwnerCApi,          kFpgaOwnerChassisMode,      kFpgaOwnerHostApi, kFpgaOwnerInteractive,
    kFpgaOwnerEmulation,     kFpgaOwnerConfiguration,    kFpgaOwnerCApiGenericError, kFpgaOwnerOther,
};

struct OwnerText {
  int32_t code;
  const char* text;
};

// Texts are kept without the newline, which ownerStatusToText appends.
constexpr OwnerText kTextOfOwner[] = {
    {kFpgaOwnerCApi, "other;FpgaBridgeCApi"},
    {kFpgaOwnerChassisMode, kChassisModeText},
    {kFpgaOwnerHostApi, "FPGABridge"},
    {kFpgaOwnerInteractive, "interactive"},
    {kFpgaOwnerEmulation, "emulation"},
    {kFpgaOwnerConfiguration, "other;configuration"},
    {kFpgaOwnerCApiGenericError, "other;FpgaBridgeCApiGenericError"},
    {kFpgaOwnerOther, "other"},
};

// The order in which texts are recognised; the older setup text still names
// the configuration owner.
constexpr OwnerText kOwnerOfText[] = {
    {kFpgaOwnerHostApi, "FPGABridge"},
    {kFpgaOwnerInteractive, "interactive"},
    {kFpgaOwnerEmulation, "emulation"},
    {kFpgaOwnerConfiguration, "other;ZERU Device Setup"},
    {kFpgaOwnerCApi, "other;FpgaBridgeCApi"},
    {kFpgaOwnerChassisMode, kChassisModeText},
    {kFpgaOwnerConfiguration, "other;configuration"},
    {kFpgaOwnerCApiGenericError, "other;FpgaBridgeCApiGenericError"},
};

}  // namespace

int32_t ownerCodeFromOpenFlags(uint32_t flags) {
  // The mask shifted down is 7, so eight entries are needed; this keeps every field value inside
  // the table.
  static_assert(std::size(kOwnerByField) == (kOpenFlagOwnerMask >> kOpenFlagOwnerShift) + 1);
  // Flags of 0x08000000 give field 2, which is kFpgaOwnerHostApi.
  return kOwnerByField[(flags & kOpenFlagOwnerMask) >> kOpenFlagOwnerShift];
}

std::string ownerStatusToText(int32_t code) {
  for (const OwnerText& entry : kTextOfOwner)
    if (entry.code == code) return std::string(entry.text) + "\n";
  return "other\n";
}

int32_t ownerTextToStatus(const std::string& text) {
  // Compares the whole text exactly, so a trailing newline has to be removed by the caller first.
  for (const OwnerText& entry : kOwnerOfText)
    if (text == entry.text) return entry.code;
  // A plain "other" also ends here, as it has no entry in the table.
  return kFpgaOwnerOther;
}

}  // namespace cvzeru
