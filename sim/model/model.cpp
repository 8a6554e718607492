/*
 * Answers ioctl calls on simulated nodes and keeps track of boards and of the nodes opened on
 * them. Opening a node ties its descriptor to a board index and an interface; ioctl uses these to
 * find the board state and the table row, whose handler fills the caller's output record.
 * Injections can refuse a request before the handler runs or change its answer afterwards. Refused
 * or answered, an ioctl is counted and passed to the log, and one mutex guards all of this state.
 */
#include "model/model.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "cvsim/sandbox.h"
#include "interpose/nodeTable.h"
#include "model/dmaEngine.h"
#include "model/requestTable.h"
#include "model/routingState.h"

namespace cvsim::model {
namespace {

constexpr std::string_view kNodePrefix = "/dev/cv/";

// "<device>\<class>\<rest>" -> device and interface; false for other names.
bool parseNodeName(std::string_view name, std::string& device, Interface& interface) {
  // In "ab\cd\ef" the separators are at 2 and 5, so the device is "ab" and the class is the 5 - 2
  // - 1 = 2 characters from 3, "cd". An empty device name is refused.
  const auto first = name.find('\\');
  if (first == std::string_view::npos || first == 0) return false;
  const auto second = name.find('\\', first + 1);
  if (second == std::string_view::npos) return false;
  const std::string_view interfaceClass = name.substr(first + 1, second - first - 1);
  if (interfaceClass == kProductClass) {
    interface = Interface::product;
  } else if (interfaceClass == kRoutingClass) {
    interface = Interface::routing;
  } else {
    return false;
  }
  device = std::string(name.substr(0, first));
  return true;
}

bool sandboxActive() {
  // Only a positive answer is remembered. A negative one is asked again at the next node open, so
  // a sandbox entered later is still noticed.
  static std::atomic<bool> known{false};
  if (known.load(std::memory_order_acquire)) return true;
  if (!insideSandbox()) return false;
  known.store(true, std::memory_order_release);
  return true;
}

}  // namespace

Model& model() {
  // Never destroyed: requests may still come while the process exits.
  static Model* instance = new Model;
  return *instance;
}

// One counter for each row of the request table; append indexes it by row without a check.
Model::Model() : rowCounts_(requestTable().size(), 0) {}

std::uint32_t Model::newBoard(const std::string& name) {
  boards_.push_back(std::make_unique<BoardState>());
  boards_.back()->name = name;
  // States are only ever appended, so an index held by a descriptor, log record or registration
  // keeps its meaning after the board is removed and its name reused.
  const auto index = static_cast<std::uint32_t>(boards_.size() - 1);
  current_[name] = index;
  return index;
}

std::uint32_t Model::boardIndex(const std::string& name) {
  const auto found = current_.find(name);
  return found != current_.end() ? found->second : newBoard(name);
}

BoardState& Model::boardNamed(const std::string& name) { return *boards_[boardIndex(name)]; }

void Model::noteOpened(int fd, const char* path) {
  if (fd < 0 || !path) return;
  nodes::forget(fd);  // the number may have belonged to a node closed behind our back
  const std::string_view text(path);
  if (text.substr(0, kNodePrefix.size()) != kNodePrefix || !sandboxActive()) return;
  std::string device;
  Interface interface;
  if (!parseNodeName(text.substr(kNodePrefix.size()), device, interface)) return;
  std::lock_guard lock(mutex_);
  const std::uint32_t board = boardIndex(device);
  nodes::remember(fd, {board, interface});
  LogRecord record;
  record.board = board;
  record.interface = interface;
  record.operation = Operation::open;
  append(record);
}

void Model::noteClosed(int fd) {
  const auto node = nodes::find(fd);
  if (!node) return;
  nodes::forget(fd);
  std::lock_guard lock(mutex_);
  LogRecord record;
  record.board = node.board();
  record.interface = node.interface();
  record.operation = Operation::close;
  append(record);
}

void Model::append(const LogRecord& record, const RequestSpec* spec) {
  // Requests with a table row are counted by row, other ioctl requests by number; opens, reads and
  // the like are not counted.
  if (spec) {
    ++rowCounts_[requestRow(*spec)];
  } else if (record.operation == Operation::ioctl) {
    ++otherCounts_[record.number];
  }
  log_.append(record);
}

int Model::refuse(LogRecord& record, int errnoValue, const RequestSpec* spec) {
  record.errnoValue = errnoValue;
  append(record, spec);
  // Set last, since logging may allocate and change errno.
  errno = errnoValue;
  return -1;
}

int Model::ioctl(int, std::uint32_t board, Interface interface, unsigned long number, void* argument) {
  std::unique_lock lock(mutex_);
  // The handler gets the lock through its context and a wait on a condition variable releases it.
  // Boards may be added meanwhile, but this reference holds because the vector owns each state
  // through a pointer.
  BoardState& state = *boards_[board];
  LogRecord record;
  record.board = board;
  record.interface = interface;
  record.number = static_cast<std::uint32_t>(number);
  record.argument = reinterpret_cast<std::uintptr_t>(argument);
  if (!state.present) return refuse(record, ENODEV);
  // Must precede the lookup, which sees only the low 32 bits: 0x100000001 would pass for request
  // 1.
  if (number > 0xFFFFFFFFul) return refuse(record, ENOTTY);
  const RequestSpec* spec = findRequest(interface, record.number);
  const bool known = spec || number == kRegisterNotification || number == kUnregisterNotification;
  if (!known) return refuse(record, ENOTTY);
  // Taken only for a known number on a present board, so other calls do not use it up. The handler
  // does not run, and the board state stays as it was.
  if (auto injected = injections_.take(Operation::ioctl, record.number, Injections::Effect::errnoValue, state.name))
    return refuse(record, *injected, spec);
  if (number == kRegisterNotification) return registerNotification(record, argument);
  if (number == kUnregisterNotification) return unregisterNotification(record, record.argument);
  return descriptorRequest(state, record, *spec, argument, lock);
}

int Model::descriptorRequest(BoardState& state, LogRecord& record, const RequestSpec& spec, void* argument,
                             std::unique_lock<std::mutex>& lock) {
  // Errors in the call itself come back as -1 with errno; a driver failure comes back as 0 with
  // its status in the output record.
  if (!argument) return refuse(record, EFAULT, &spec);
  RequestDescriptor descriptor;
  std::memcpy(&descriptor, argument, sizeof descriptor);
  record.inputSize = descriptor.inputSize;
  record.outputSize = descriptor.outputSize;
  const auto* input = reinterpret_cast<const std::uint8_t*>(descriptor.inputAddress);
  auto* output = reinterpret_cast<std::uint8_t*>(descriptor.outputAddress);
  if ((descriptor.inputSize && !input) || (descriptor.outputSize && !output)) return refuse(record, EFAULT, &spec);
  // A refused request's record is kept only as far as both sizes reach.
  const bool keeping = log_.keepsRecords();
  // With 8 bytes given where the row wants 16, 8 are kept, so the copy stays inside the caller's
  // buffer.
  if (keeping) record.keepInput(input, std::min(descriptor.inputSize, spec.inputSize));
  if (descriptor.inputSize != spec.inputSize || descriptor.outputSize != spec.outputSize)
    return refuse(record, EINVAL, &spec);
  RequestContext context{state, record.interface, input, spec.inputSize, output, spec.outputSize, lock};
  spec.handler(context);
  // An injected record replaces the whole output, its status included, so an injected status has
  // to be applied after it.
  injections_.takeOutput(record.number, state.name, output, spec.outputSize);
  if (auto injected = injections_.take(Operation::ioctl, record.number, Injections::Effect::driverStatus, state.name))
    context.setStatus(*injected);
  // The status is the last four bytes, 12 to 15 of a 16-byte record, read after the injections so
  // that the log shows what the caller gets.
  if (spec.outputSize >= 4) std::memcpy(&record.driverStatus, output + spec.outputSize - 4, 4);
  if (keeping) record.keepOutput(output, spec.outputSize);
  append(record, &spec);
  return 0;
}

int Model::registerNotification(LogRecord& record, void* argument) {
  if (!argument) return refuse(record, EFAULT);
  record.inputSize = kRegistrationRecordSize;
  record.keepInput(argument, kRegistrationRecordSize);
  Registration registration{record.board, record.interface, 0, 0, 0};
  // The cookie is in bytes 0 to 7, the port in 8 to 11 and the selector in 12 to 15, copied
  // because the argument need not be aligned.
  std::memcpy(&registration.cookie, argument, 8);
  std::memcpy(&registration.port, static_cast<const std::uint8_t*>(argument) + 8, 4);
  std::memcpy(&registration.selector, static_cast<const std::uint8_t*>(argument) + 12, 4);
  registrations_.push_back(registration);
  append(record);
  return 0;
}

// The ioctl argument is the selector itself, not a pointer to it. All matching registrations go,
// and finding none is still a success.
int Model::unregisterNotification(LogRecord& record, unsigned long selector) {
  std::erase_if(registrations_, [&](const Registration& r) {
    return r.board == record.board && r.interface == record.interface && r.selector == selector;
  });
  append(record);
  return 0;
}

void Model::addBoard(const std::string& name) {
  std::lock_guard lock(mutex_);
  // A state made by an earlier control call or open stays; a removed one is
  // left to what still refers to it.
  if (!boardNamed(name).present) newBoard(name);
}

void Model::removeBoard(const std::string& name) {
  std::lock_guard lock(mutex_);
  // An unknown name gets a state here that is at once marked absent, so nodes opened under that
  // name answer ENODEV until addBoard makes a new one.
  const std::uint32_t index = boardIndex(name);
  BoardState& state = *boards_[index];
  state.present = false;
  // Waits blocked on the board end now rather than at their time-outs.
  dma::boardRemoved(state);
  state.fpga.interrupts.notify_all();
  std::erase_if(registrations_, [&](const Registration& r) { return r.board == index; });
  routing::forgetBoardRouting(name);
}

}  // namespace cvsim::model
