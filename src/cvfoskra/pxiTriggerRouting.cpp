/*
 * Describes a fixed topography of ten terminals: eight public trigger lines between two private
 * terminals.
 */
#include "cvfoskra/topographyInfo.h"

namespace cvfosk {
namespace {

constexpr uint32_t kNoBusLine = 0xFFFFFFFF;

constexpr TerminalRecord trigger(const char* name, uint32_t id, uint32_t line) {
  return {name, id, true, false, "public", "PXI_Trig", line, nullptr, false, name, false};
}

constexpr TerminalRecord privateTerminal(const char* name, uint32_t id) {
  return {name, id, false, true, "private", nullptr, kNoBusLine, nullptr, false, name, false};
}

constexpr TerminalRecord kTerminals[] = {
    privateTerminal("FLOAT", 1),
    trigger("PXI_Trig0", 2, 0),
    trigger("PXI_Trig1", 3, 1),
    trigger("PXI_Trig2", 4, 2),
    trigger("PXI_Trig3", 5, 3),
    trigger("PXI_Trig4", 6, 4),
    trigger("PXI_Trig5", 7, 5),
    trigger("PXI_Trig6", 8, 6),
    trigger("PXI_Trig7", 9, 7),
    privateTerminal("dummy", 10),
};

}  // namespace

// The count comes from the array itself, so a new row needs no second edit.
constinit const TopographyInfo kPxiTriggerRouting{"pxiTriggerRouting", sizeof kTerminals / sizeof kTerminals[0],
                                                  kTerminals};

}  // namespace cvfosk
