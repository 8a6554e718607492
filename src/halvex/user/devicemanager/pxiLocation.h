// Where a board sits in a PXI chassis, asked of the PXI chassis query library.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "pxiquery/pxiItems.h"
#include "pxiquery/ulmoLibrary.h"

namespace cvzeru {

using PxiSessionHolder = std::unique_ptr<cvulmo::Session>;

// True when there is no session or the library says it is no longer valid;
// throws what the library's attribute read throws.
bool isPxiSessionInvalid(const PxiSessionHolder& session);

// Fills token and slot name for a board in a chassis and answers true; false
// (never a throw) when the library is absent or does not place the board.
// An invalid session is replaced by a new one first.
bool describePxiLocation(UlmoLibrary& library, PxiSessionHolder& session, uint32_t bus, uint32_t device,
                         uint32_t function, const std::string& model, std::string* token, std::string* pxiSlotName);

}  // namespace cvzeru
