// What the control API reads back from the model.
#include "model/model.h"
#include "model/requestTable.h"

namespace cvsim::model {

// Returns copies made under the lock, with board indexes turned into names, so the result outlives
// a later clearLog or board removal.
std::vector<LoggedRequest> Model::log(bool onlyNumber, std::uint32_t number) {
  std::lock_guard lock(mutex_);
  std::vector<LoggedRequest> out;
  for (const LogRecord& r : log_.records()) {
    // Filtering by number also drops reads, writes and mappings, which have no request number.
    if (onlyNumber && (r.operation != Operation::ioctl || r.number != number)) continue;
    LoggedRequest entry;
    entry.sequence = r.sequence;
    entry.board = boards_[r.board]->name;
    entry.interface = r.interface;
    entry.operation = r.operation;
    entry.number = r.number;
    entry.argument = r.argument;
    entry.inputSize = r.inputSize;
    entry.outputSize = r.outputSize;
    // Only the kept bytes are copied, so this can be shorter than inputSize.
    entry.input.assign(r.input(), r.input() + r.inputKept);
    entry.output.assign(r.output(), r.output() + r.outputKept);
    entry.errnoValue = r.errnoValue;
    entry.driverStatus = r.driverStatus;
    entry.length = r.length;
    entry.windowIndex = r.windowIndex;
    entry.protection = r.protection;
    entry.address = r.address;
    out.push_back(std::move(entry));
  }
  return out;
}

std::uint64_t Model::count(std::uint32_t number) {
  std::lock_guard lock(mutex_);
  // Adds both kinds of counter, as a number may have several rows, one per interface: 3 here plus
  // rows with 4 and 1 gives 8.
  const auto found = otherCounts_.find(number);
  std::uint64_t total = found == otherCounts_.end() ? 0 : found->second;
  const auto table = requestTable();
  for (std::size_t row = 0; row < table.size(); ++row)
    if (table[row].number == number) total += rowCounts_[row];
  return total;
}

void Model::clearLog() {
  std::lock_guard lock(mutex_);
  // Empties the log only; the totals that count returns carry on.
  log_.clear();
}

void Model::setLogCapacity(std::size_t records) {
  std::lock_guard lock(mutex_);
  log_.setCapacity(records);
}

std::vector<NotificationRegistration> Model::registrations() {
  std::lock_guard lock(mutex_);
  std::vector<NotificationRegistration> out;
  for (const Registration& r : registrations_)
    out.push_back({boards_[r.board]->name, r.interface, r.cookie, r.port, r.selector});
  return out;
}

}  // namespace cvsim::model
