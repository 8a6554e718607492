// The entry points of the PXI chassis query library, in table order:
// X(name, result, (parameters), (arguments)). The symbol is "cvulmo_" + name.
#pragma once

#include <cstdint>

#include "errors/status.h"
#include "pxiquery/deviceAddress.h"

// One list feeds every expansion: the pure virtuals, the overrides, the pointer members, the
// symbol lookups and the forwarding bodies, so they cannot drift apart. For `close` that gives the
// symbol "cvulmo_close", the member close_ and the body `return close_ (item);`. Parameters and
// arguments are parenthesised so that their commas stay inside one macro argument, and both must
// use the same names in the same order. The order of entries also fixes the order of the virtual
// functions and of the lookups. An added or removed entry needs kEntryPointCount, now 17, changed
// by hand. Entries without a status cannot report failure.
#define CVULMO_ENTRY_POINTS(X)                                                                              \
  X(openPXISession, uint64_t, (uint32_t kind, cverr::Status * status), (kind, status))                      \
  X(openChassisByNumber, uint64_t, (uint64_t session, uint32_t number, cverr::Status * status),             \
    (session, number, status))                                                                              \
  X(openSlotByNumber, uint64_t, (uint64_t item, uint32_t number, cverr::Status * status), (item, number, status)) \
  X(openDeviceByAddr, uint64_t, (uint64_t session, const cvulmo::DeviceAddress* address, cverr::Status* status), \
    (session, address, status))                                                                             \
  X(openContainingItem, uint64_t, (uint64_t item, uint32_t kind, cverr::Status * status), (item, kind, status)) \
  X(getU32Attribute, uint32_t, (uint64_t item, uint32_t id, cverr::Status * status), (item, id, status))    \
  X(getStringAttribute, const char*, (uint64_t item, uint32_t id, cverr::Status * status), (item, id, status)) \
  X(getItemContainer, uint64_t, (uint64_t item, uint32_t kind, cverr::Status * status), (item, kind, status)) \
  X(duplicateItemContainer, uint64_t, (uint64_t container, cverr::Status * status), (container, status))    \
  X(ItemIterator_begin, uint64_t, (uint64_t container, cverr::Status * status), (container, status))        \
  X(ItemIterator_nextItem, uint64_t, (uint64_t container, uint64_t * iterator, cverr::Status * status),     \
    (container, iterator, status))                                                                          \
  X(ItemIterator_end, uint64_t, (uint64_t container, cverr::Status * status), (container, status))          \
  X(destroyItemContainer, void, (uint64_t container), (container))                                          \
  X(duplicate, uint64_t, (uint64_t item, cverr::Status * status), (item, status))                           \
  X(close, void, (uint64_t item), (item))                                                                   \
  X(waitForSessionInvalidation, uint32_t, (uint64_t session, uint32_t value, cverr::Status * status),       \
    (session, value, status))                                                                               \
  X(cancelWaitForInvalidation, void, (uint64_t session), (session))
