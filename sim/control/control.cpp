// The control API over the board registry, the tree and the board model.
#include "cvsim/control.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <stdexcept>
#include <system_error>

#include "board/boardTree.h"
#include "control/boardRegistry.h"
#include "model/model.h"
#include "model/requestTable.h"

namespace cvsim {
namespace {

using model::BoardState;
using model::Injections;

// Anything other than product maps to the routing class, so a new enumerator would need its own
// case here.
const char* classOf(Interface which) { return which == Interface::product ? kProductClass : kRoutingClass; }

// An injected output record must be one the driver could have written.
void checkOutputRecord(std::uint32_t requestNumber, std::size_t size) {
  // Walks the table up to the first entry with this number, which decides by returning or
  // throwing. Reaching the end of the loop therefore means that the number is unknown.
  for (const model::RequestSpec& spec : model::requestTable()) {
    if (spec.number != requestNumber) continue;
    // Tested before the size comparison, because an empty record would otherwise match an output
    // size of 0 and pass.
    if (spec.outputSize == 0) throw std::invalid_argument(std::string("cvsim: ") + spec.name + " has no output record");
    if (size != spec.outputSize)
      throw std::invalid_argument(std::string("cvsim: ") + spec.name + "'s output record has " +
                                  std::to_string(spec.outputSize) + " bytes, not " + std::to_string(size));
    return;
  }
  // The longest text is 0xffffffff, ten characters and the NUL, so 16 bytes are enough.
  char number[16];
  std::snprintf(number, sizeof number, "%#x", requestNumber);
  throw std::invalid_argument(std::string("cvsim: the model has no request ") + number);
}

}  // namespace

void addBoard(const BoardConfig& board, HotPlugOrder order) { registry::addBoard(board, order); }

void removeBoard(const std::string& name, HotPlugOrder order) { registry::removeBoard(name, order); }

void removeDevCvDirectory() {
  // A directory that is already gone counts as removed; other errors, such as one that still has
  // entries, are thrown.
  if (::rmdir(tree::kNodeDirectory) != 0 && errno != ENOENT)
    throw std::system_error(errno, std::generic_category(), "cvsim: remove /dev/cv");
}

std::vector<std::string> boardNames() { return registry::names(); }

// The four property calls differ only in the group name and in writing or removing. They go
// straight to the tree, without a look at the registry or the model here.
void setBusProperty(const std::string& board, const std::string& name, const PropertyBytes& value) {
  tree::writeProperty(board, "busProperties", name, value);
}

void setDeviceProperty(const std::string& board, const std::string& name, const PropertyBytes& value) {
  tree::writeProperty(board, "deviceProperties", name, value);
}

void removeBusProperty(const std::string& board, const std::string& name) {
  tree::removeProperty(board, "busProperties", name);
}

void removeDeviceProperty(const std::string& board, const std::string& name) {
  tree::removeProperty(board, "deviceProperties", name);
}

void setInterfacePathText(const std::string& board, Interface which, const std::string& bytes) {
  // The caller gives only the board's name, but the directory name also needs the interface
  // suffix, which the record holds. An unknown board throws here, before anything is written.
  const BoardConfig config = registry::layout(board);
  tree::writeFile(config.deviceDirectory() + "/deviceInterfaces/" + config.interfaceDirectoryName(classOf(which)) +
                      "/interfacePath",
                  bytes.data(), bytes.size());
}

// This and the other state calls run a lambda on the board's state inside withBoard and pass its
// result back. The state reference is meant for use within the lambda only.
std::uint32_t readRegister(const std::string& board, std::uint32_t offset) {
  return model::model().withBoard(board, [&](BoardState& state) { return state.registers.read32(offset); });
}

void writeRegister(const std::string& board, std::uint32_t offset, std::uint32_t value) {
  model::model().withBoard(board, [&](BoardState& state) { state.registers.write32(offset, value); });
}

// The caller's buffer must have room for the given number of bytes, as it must hold that many in
// writeRegisterBytes.
void readRegisterBytes(const std::string& board, std::uint32_t offset, void* out, std::size_t bytes) {
  model::model().withBoard(board, [&](BoardState& state) { state.registers.read(offset, out, bytes); });
}

void writeRegisterBytes(const std::string& board, std::uint32_t offset, const void* data, std::size_t bytes) {
  model::model().withBoard(board, [&](BoardState& state) { state.registers.write(offset, data, bytes); });
}

void setAttribute(const std::string& board, std::uint32_t id, std::uint32_t value) {
  // Adds the id when it is new and overwrites it otherwise; from then on getAttribute finds it,
  // even with the value 0.
  model::model().withBoard(board, [&](BoardState& state) { state.attributes[id] = value; });
}

bool getAttribute(const std::string& board, std::uint32_t id, std::uint32_t& value) {
  return model::model().withBoard(board, [&](BoardState& state) {
    // Uses find because indexing the map would create an entry of 0 and make an id that was never
    // set look set. On false the caller's value stays untouched.
    const auto found = state.attributes.find(id);
    if (found == state.attributes.end()) return false;
    value = found->second;
    return true;
  });
}

void setInterfaceValid(const std::string& board, bool valid) {
  model::model().withBoard(board, [&](BoardState& state) { state.interfaceValid = valid; });
}

void setIoValue(const std::string& board, std::uint32_t value) {
  model::model().withBoard(board, [&](BoardState& state) { state.ioValue = value; });
}

WindowView windowView(const std::string& board, Interface which, std::uint32_t index) {
  return model::model().withBoard(board, [&](BoardState& state) {
    // Interface and index together form the key, so window 0 of the product interface and window 0
    // of the routing interface are separate. A lookup of an unmapped window gives the empty view
    // and adds no entry.
    const auto found = state.windows.find({which, index});
    return found == state.windows.end() ? WindowView{} : found->second.view();
  });
}

void injectErrno(std::uint32_t requestNumber, int errnoValue, unsigned count, const std::string& board) {
  // injections() hands out the model's own list, so the lock must be held here for as long as the
  // list is in use. The other injection calls follow the same pattern.
  std::lock_guard lock(model::model().mutex());
  model::model().injections().add(Operation::ioctl, requestNumber, Injections::Effect::errnoValue, errnoValue, count,
                                  board);
}

void injectDriverStatus(std::uint32_t requestNumber, std::int32_t status, unsigned count, const std::string& board) {
  std::lock_guard lock(model::model().mutex());
  // Same list and request key as injectErrno; only the effect differs, and with it the meaning of
  // the number passed along.
  model::model().injections().add(Operation::ioctl, requestNumber, Injections::Effect::driverStatus, status, count,
                                  board);
}

void injectOutput(std::uint32_t requestNumber, const std::vector<std::uint8_t>& record, unsigned count,
                  const std::string& board) {
  // Checked before the lock is taken and before anything is queued, so a refused record leaves the
  // earlier injections as they were.
  checkOutputRecord(requestNumber, record.size());
  std::lock_guard lock(model::model().mutex());
  model::model().injections().addOutput(requestNumber, record, count, board);
}

void injectOperationErrno(Operation operation, int errnoValue, unsigned count, const std::string& board) {
  std::lock_guard lock(model::model().mutex());
  // Operations such as read or map carry no request number, so 0 fills its place.
  model::model().injections().add(operation, 0, Injections::Effect::errnoValue, errnoValue, count, board);
}

void clearInjections() {
  std::lock_guard lock(model::model().mutex());
  model::model().injections().clear();
}

// The flag turns the filter by request number on; with false the 0 has no meaning. The log calls
// are single calls on the model, so unlike the injection calls they take no lock at this level.
std::vector<LoggedRequest> requestLog() { return model::model().log(false, 0); }

std::vector<LoggedRequest> requestLog(std::uint32_t requestNumber) { return model::model().log(true, requestNumber); }

// Comes from the model's counter and not from the length of the log, which may have dropped older
// records.
std::uint64_t requestCount(std::uint32_t requestNumber) { return model::model().count(requestNumber); }

void clearRequestLog() { model::model().clearLog(); }

void setRequestLogCapacity(std::size_t records) { model::model().setLogCapacity(records); }

}  // namespace cvsim
