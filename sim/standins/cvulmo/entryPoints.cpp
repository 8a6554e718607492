// The 17 entry points of the PXI chassis query library over the boards of the
// sandbox. Handles name sessions, chassis, slots and devices, and containers
// of them; every handle lives until it is closed (containers until destroyed).
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <vector>

#include "standins/cvulmo/chassisDirectory.h"
#include "standins/statusRecord.h"

using cvsim::standin::kInvalidParameter;
using cvsim::standin::kNotFound;
using cvsim::standin::StatusRecord;
using cvsim::standin::ulmo::PlacedBoard;
namespace ulmo = cvsim::standin::ulmo;
using handle = std::uint64_t;

// Unmangled, exported names, so that the library's clients can resolve them by plain name.
#define CVULMO_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// These three ids are answered for more than one kind of item: the chassis number for chassis,
// slots and devices, the slot number for slots and devices.
constexpr std::uint32_t kChassisNumber = 0x1000;
constexpr std::uint32_t kSlotNumber = 0x2008;
constexpr std::uint32_t kSlotAttribute = 0x2005;
// Answered for devices only; a slot refuses them even when it holds a board.
constexpr std::uint32_t kPciBus = 0x3000, kPciDevice = 0x3001, kPciFunction = 0x3002;

// Laid out as the caller passes it. The first field is never read but keeps bus at offset 4.
struct DeviceAddress {
  std::uint32_t reserved, bus, device, function;
};
// Four 32-bit fields without padding; another size would mean that bus, device and function are
// read from the wrong offsets.
static_assert(sizeof(DeviceAddress) == 16);

enum class Kind { session, chassis, slot, device };

// What a handle stands for, held by value. The kind decides which of the other fields carry
// meaning.
struct Item {
  Kind kind = Kind::session;
  std::uint32_t chassis = 0;
  std::uint32_t slot = 0;
  // A copy, so an open handle keeps its answers when the board table is read again.
  PlacedBoard board;            // device, and slot holding a board
  std::uint64_t generation = 0;  // session: valid while it equals the current one
};

struct Registry {
  std::mutex mutex;
  // Items and containers live in separate maps but draw handles from one counter, so a handle is
  // never in both, and a container handle passed as an item is simply not found.
  std::map<handle, Item> items;
  std::map<handle, std::vector<Item>> containers;
  // Incremented before use: the first handle is 0x1001. No handle is 0, which the entry points
  // return on failure.
  handle next = 0x1000;
  std::uint64_t generation = 1;

  handle add(const Item& item) {
    items[++next] = item;
    return next;
  }
  // The pointer stays valid while other items are added, since map entries do not move, but only
  // until the item is closed. Callers use it under the lock.
  Item* find(handle h, StatusRecord* status) {
    const auto found = items.find(h);
    if (found != items.end()) return &found->second;
    cvsim::standin::setCode(status, kInvalidParameter);
    return nullptr;
  }
};

Registry& registry() {
  // Destroyed when the library is unloaded.
  static Registry instance;
  return instance;
}

// Leaves generation at 0; cvulmo_openPXISession fills it in for sessions.
Item makeItem(Kind kind, std::uint32_t chassis = 0, std::uint32_t slot = 0, const PlacedBoard& board = {}) {
  Item item;
  item.kind = kind;
  item.chassis = chassis;
  item.slot = slot;
  item.board = board;
  return item;
}

// Keeps the whole board, from which the slot attribute is read later.
Item slotItem(const PlacedBoard& board) { return makeItem(Kind::slot, board.chassis, board.slot, board); }

// Builds the children of an item, as plain values without handles. The pairs it accepts are
// session with 0 for chassis, chassis with 0x1000 for slots or 0x1001 for an empty list, and slot
// with 0x2000 for devices. Any other pair met in the loop clears known.
std::vector<Item> containerItems(const Item& item, std::uint32_t kind, bool& known) {
  std::vector<Item> items;
  known = true;
  std::set<std::uint32_t> chassisSeen;
  // Takes the board table's own lock while the caller holds the registry's. The table never calls
  // back into this registry, so the order cannot reverse.
  for (const PlacedBoard& board : ulmo::placedBoards()) {
    if (item.kind == Kind::session && kind == 0) {
      // insert reports true only for a number not seen before: boards in chassis 1, 1 and 2 give
      // two chassis items, in the order first met.
      if (chassisSeen.insert(board.chassis).second) items.push_back(makeItem(Kind::chassis, board.chassis));
    } else if (item.kind == Kind::chassis && kind == 0x1000) {
      // One slot item per board, so empty slots do not show up here, though
      // cvulmo_openSlotByNumber opens them.
      if (board.chassis == item.chassis) items.push_back(slotItem(board));
    } else if (item.kind == Kind::chassis && kind == 0x1001) {
      break;  // no trigger bridges
    } else if (item.kind == Kind::slot && kind == 0x2000) {
      if (board.chassis == item.chassis && board.slot == item.slot)
        items.push_back(makeItem(Kind::device, board.chassis, board.slot, board));
    } else {
      known = false;
      break;
    }
  }
  return items;
}

}  // namespace

CVULMO_EXPORT handle cvulmo_openPXISession(std::uint32_t, StatusRecord* status) {
  if (cvsim::standin::failed(status)) return 0;
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  Item session = makeItem(Kind::session);
  // Remembers the generation at opening; the session counts as valid until
  // cvulmosim_invalidateSessions moves the registry past it.
  session.generation = r.generation;
  return r.add(session);
}

CVULMO_EXPORT handle cvulmo_openChassisByNumber(handle session, std::uint32_t number, StatusRecord* status) {
  if (cvsim::standin::failed(status)) return 0;
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  if (!r.find(session, status)) return 0;
  // A chassis exists only through its boards: a number that no placed board carries answers
  // kNotFound.
  for (const PlacedBoard& board : ulmo::placedBoards())
    if (board.chassis == number) return r.add(makeItem(Kind::chassis, number));
  cvsim::standin::setCode(status, kNotFound);
  return 0;
}

CVULMO_EXPORT handle cvulmo_openSlotByNumber(handle chassis, std::uint32_t number, StatusRecord* status) {
  if (cvsim::standin::failed(status)) return 0;
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  const Item* item = r.find(chassis, status);
  if (!item) return 0;
  if (item->kind != Kind::chassis) {
    cvsim::standin::setCode(status, kInvalidParameter);
    return 0;
  }
  // Starts as an empty slot, so a number without a board still gets a handle, and its slot
  // attribute reads 0. A matching board replaces it; if several share the slot, the last in name
  // order stays.
  Item slot = makeItem(Kind::slot, item->chassis, number);
  for (const PlacedBoard& board : ulmo::placedBoards())
    if (board.chassis == item->chassis && board.slot == number) slot = slotItem(board);
  return r.add(slot);
}

CVULMO_EXPORT handle cvulmo_openDeviceByAddr(handle session, const DeviceAddress* address, StatusRecord* status) {
  if (cvsim::standin::failed(status)) return 0;
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  if (!r.find(session, status)) return 0;
  if (!address) {
    cvsim::standin::setCode(status, kInvalidParameter);
    return 0;
  }
  // A null address was a parameter error above; an address without a board is kNotFound, so
  // callers can tell the two apart.
  const auto board = ulmo::boardAt(address->bus, address->device, address->function);
  if (!board) {
    cvsim::standin::setCode(status, kNotFound);
    return 0;
  }
  return r.add(makeItem(Kind::device, board->chassis, board->slot, *board));
}

// Goes outwards from an item: kind 1 gives the chassis of a slot or device, kind 2 the slot of a
// device. From a device in chassis 2, slot 5, kind 2 opens slot 5, and kind 1 on that handle opens
// chassis 2. The result is a new handle to be closed on its own.
CVULMO_EXPORT handle cvulmo_openContainingItem(handle item, std::uint32_t kind, StatusRecord* status) {
  if (cvsim::standin::failed(status)) return 0;
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  const Item* inner = r.find(item, status);
  if (!inner) return 0;
  if (kind == 1 && (inner->kind == Kind::device || inner->kind == Kind::slot))
    return r.add(makeItem(Kind::chassis, inner->chassis));
  if (kind == 2 && inner->kind == Kind::device) return r.add(slotItem(inner->board));
  cvsim::standin::setCode(status, kInvalidParameter);
  return 0;
}

// An id that does not fit the item's kind leaves the switch and sets kInvalidParameter. Since 0 is
// also a proper value, such as bus 0, only the status tells a failure apart.
CVULMO_EXPORT std::uint32_t cvulmo_getU32Attribute(handle item, std::uint32_t id, StatusRecord* status) {
  if (cvsim::standin::failed(status)) return 0;
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  const Item* it = r.find(item, status);
  if (!it) return 0;
  switch (it->kind) {
    case Kind::session:
      // 1 while the session is valid, 0 once it was invalidated; neither sets an error.
      if (id == 0) return it->generation == r.generation ? 1 : 0;
      break;
    case Kind::chassis:
      if (id == kChassisNumber) return it->chassis;
      break;
    case Kind::slot:
      if (id == kChassisNumber) return it->chassis;
      if (id == kSlotNumber) return it->slot;
      if (id == kSlotAttribute) return it->board.slotAttribute;
      break;
    case Kind::device:
      if (id == kChassisNumber) return it->chassis;
      if (id == kSlotNumber) return it->slot;
      if (id == kPciBus) return it->board.bus;
      if (id == kPciDevice) return it->board.device;
      if (id == kPciFunction) return it->board.function;
      break;
  }
  cvsim::standin::setCode(status, kInvalidParameter);
  return 0;
}

CVULMO_EXPORT const char* cvulmo_getStringAttribute(handle item, std::uint32_t, StatusRecord* status) {
  if (cvsim::standin::failed(status)) return nullptr;
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  const Item* it = r.find(item, status);
  if (!it) return nullptr;
  // Points into the stored item, so the text lives until this handle is closed. Adding other
  // handles does not move it.
  if (it->kind == Kind::device) return it->board.name.c_str();
  cvsim::standin::setCode(status, kInvalidParameter);
  return nullptr;
}

CVULMO_EXPORT handle cvulmo_getItemContainer(handle item, std::uint32_t kind, StatusRecord* status) {
  if (cvsim::standin::failed(status)) return 0;
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  const Item* it = r.find(item, status);
  if (!it) return 0;
  // Separates a kind that is refused from one that is accepted but has no items; the latter still
  // gets a container.
  bool known = false;
  std::vector<Item> items = containerItems(*it, kind, known);
  if (!known) {
    cvsim::standin::setCode(status, kInvalidParameter);
    return 0;
  }
  r.containers[++r.next] = std::move(items);
  return r.next;
}

// The copy is independent: destroying either container leaves the other usable.
CVULMO_EXPORT handle cvulmo_duplicateItemContainer(handle container, StatusRecord* status) {
  if (cvsim::standin::failed(status)) return 0;
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  const auto found = r.containers.find(container);
  if (found == r.containers.end()) {
    cvsim::standin::setCode(status, kInvalidParameter);
    return 0;
  }
  const std::vector<Item> copy = found->second;
  r.containers[++r.next] = copy;
  return r.next;
}

// Iterators are plain indexes, so the beginning is 0 for every container. A failure returns 0 too
// and shows only in the status.
CVULMO_EXPORT handle cvulmo_ItemIterator_begin(handle container, StatusRecord* status) {
  if (cvsim::standin::failed(status)) return 0;
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  if (!r.containers.count(container)) cvsim::standin::setCode(status, kInvalidParameter);
  return 0;
}

CVULMO_EXPORT handle cvulmo_ItemIterator_end(handle container, StatusRecord* status) {
  if (cvsim::standin::failed(status)) return 0;
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  const auto found = r.containers.find(container);
  if (found == r.containers.end()) {
    cvsim::standin::setCode(status, kInvalidParameter);
    return 0;
  }
  // One past the last index; equal to the beginning when the container is empty.
  return found->second.size();
}

// Opens the item at the index and moves the index on. With two items the calls at 0 and 1 succeed
// and leave it at 2, the end value; a further call sets kInvalidParameter and does not move it.
CVULMO_EXPORT handle cvulmo_ItemIterator_nextItem(handle container, handle* iterator, StatusRecord* status) {
  if (cvsim::standin::failed(status)) return 0;
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  const auto found = r.containers.find(container);
  if (found == r.containers.end() || !iterator || *iterator >= found->second.size()) {
    cvsim::standin::setCode(status, kInvalidParameter);
    return 0;
  }
  const Item item = found->second[(*iterator)++];
  // Each step adds a handle that the caller must close, even when the same item was visited
  // before.
  return r.add(item);
}

CVULMO_EXPORT void cvulmo_destroyItemContainer(handle container) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  // Handles obtained by iterating are items of their own and outlive the container.
  r.containers.erase(container);
}

// The new handle needs its own close. A duplicated session keeps the generation of its source, so
// both become invalid together.
CVULMO_EXPORT handle cvulmo_duplicate(handle item, StatusRecord* status) {
  if (cvsim::standin::failed(status)) return 0;
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  const Item* it = r.find(item, status);
  if (!it) return 0;
  const Item copy = *it;
  return r.add(copy);
}

CVULMO_EXPORT void cvulmo_close(handle item) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  // Closing an unknown or already closed handle does nothing.
  r.items.erase(item);
}

// Does not block: it compares the generations once and answers at once, 1 if the session has
// become invalid, else 0.
CVULMO_EXPORT std::uint32_t cvulmo_waitForSessionInvalidation(handle session, std::uint32_t, StatusRecord* status) {
  if (cvsim::standin::failed(status)) return 0;
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  const Item* it = r.find(session, status);
  return it && it->generation != r.generation ? 1 : 0;
}

// Nothing to cancel, as the wait above returns immediately.
CVULMO_EXPORT void cvulmo_cancelWaitForInvalidation(handle) {}

// For tests: every session opened so far becomes invalid (attribute 0 reads 0).
CVULMO_EXPORT void cvulmosim_invalidateSessions() {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  // No item is touched: a session opened at generation 1 stops matching when this becomes 2, while
  // one opened afterwards takes 2 and is valid.
  ++r.generation;
}

// For tests: the number of item handles not closed yet.
CVULMO_EXPORT std::uint64_t cvulmosim_openItemCount() {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  // Counts handles from iterating and duplicating as well; containers are kept apart and not
  // included.
  return r.items.size();
}
