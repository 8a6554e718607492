// Control of the simulated boards for tests running inside the sandbox
// (cvsim/sandbox.h). Every call acts on the board model of this process and is
// safe to make from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "cvsim/boardConfig.h"

namespace cvsim {

// Which of a board's two device interfaces a request came through.
enum class Interface : std::uint8_t { product, routing };

// What a process did on a node.
enum class Operation : std::uint8_t { ioctl, read, write, map, unmap, open, close };

// In which order a board's pieces appear or vanish during hot-plug.
enum class HotPlugOrder : std::uint8_t { treeFirst, nodeFirst };

// ---- boards ---------------------------------------------------------------

// Adds a board while the process runs: the tree under "/proc/driver/cv/" and
// the nodes in "/dev/cv" (created when missing), in the given order.
void addBoard(const BoardConfig& board, HotPlugOrder order = HotPlugOrder::treeFirst);
// Removes a board's tree and nodes in the given order. Descriptors still open
// on its nodes then fail every request with ENODEV.
void removeBoard(const std::string& name, HotPlugOrder order = HotPlugOrder::nodeFirst);
// Removes "/dev/cv" itself (it must be empty) so a test can recreate it later.
void removeDevCvDirectory();
std::vector<std::string> boardNames();

// Writes (or replaces) one property file; removeProperty deletes it.
void setBusProperty(const std::string& board, const std::string& name, const PropertyBytes& value);
void setDeviceProperty(const std::string& board, const std::string& name, const PropertyBytes& value);
void removeBusProperty(const std::string& board, const std::string& name);
void removeDeviceProperty(const std::string& board, const std::string& name);
// Rewrites the "interfacePath" file of one interface with exactly these bytes.
void setInterfacePathText(const std::string& board, Interface which, const std::string& bytes);

// ---- board state ----------------------------------------------------------

// The register file behind read32, write32, readBlock and writeBlock
// (little-endian bytes, 0 where never written).
std::uint32_t readRegister(const std::string& board, std::uint32_t offset);
void writeRegister(const std::string& board, std::uint32_t offset, std::uint32_t value);
void readRegisterBytes(const std::string& board, std::uint32_t offset, void* out, std::size_t bytes);
void writeRegisterBytes(const std::string& board, std::uint32_t offset, const void* data, std::size_t bytes);
// Attributes behind getAttribute and setAttribute; an id never set answers
// the driver status -63196.
void setAttribute(const std::string& board, std::uint32_t id, std::uint32_t value);
bool getAttribute(const std::string& board, std::uint32_t id, std::uint32_t& value);
// What isInterfaceValid answers (true by default) and getIoValue answers (0).
void setInterfaceValid(const std::string& board, bool valid);
void setIoValue(const std::string& board, std::uint32_t value);

// A window mapping as the model sees it: the shared memory behind every
// mapping of window `index` of the board's interface. Null and 0 before the
// first mapping of that window; valid until a longer mapping of the same
// window grows it.
struct WindowView {
  void* address = nullptr;
  std::size_t length = 0;
};
WindowView windowView(const std::string& board, Interface which, std::uint32_t index);

// ---- injection ------------------------------------------------------------

// The next `count` ioctl requests with this number (on any board, or only on
// `board` when given) fail with errno `errnoValue` before the model runs them.
void injectErrno(std::uint32_t requestNumber, int errnoValue, unsigned count = 1,
                 const std::string& board = {});
// The next `count` requests with this number run as usual, then their driver
// status (the output record's last word) is replaced by `status`.
void injectDriverStatus(std::uint32_t requestNumber, std::int32_t status, unsigned count = 1,
                        const std::string& board = {});
// The next `count` requests with this number run as usual, then their whole
// output record is replaced by `record`: meant for requests without behaviour
// of their own, which answer zeroes otherwise. A driver status injected as
// well then replaces the record's last word. Throws std::invalid_argument
// unless the model's table has the number with an output record of exactly
// that size.
void injectOutput(std::uint32_t requestNumber, const std::vector<std::uint8_t>& record, unsigned count = 1,
                  const std::string& board = {});
// Same as injectErrno for a read, write, map or unmap on a node.
void injectOperationErrno(Operation operation, int errnoValue, unsigned count = 1,
                          const std::string& board = {});
void clearInjections();

// ---- request log ----------------------------------------------------------

struct LoggedRequest {
  std::uint64_t sequence = 0;       // 1, 2, ... in the order the model saw them
  std::string board;
  Interface interface = Interface::product;
  Operation operation = Operation::ioctl;
  std::uint32_t number = 0;         // ioctl request number
  std::uint64_t argument = 0;       // the ioctl argument as a value (address or plain value)
  std::uint32_t inputSize = 0;      // descriptor's input size (or registration record size)
  std::uint32_t outputSize = 0;     // descriptor's output size
  std::vector<std::uint8_t> input;  // raw input bytes (at most 64 are kept)
  std::vector<std::uint8_t> output; // output bytes the model wrote (at most 64)
  int errnoValue = 0;               // errno of a refused call, 0 when it succeeded
  std::int32_t driverStatus = 0;    // status written into the output record
  std::uint64_t length = 0;         // read, write, map: byte count
  std::uint32_t windowIndex = 0;    // map: offset / page size
  int protection = 0;               // map: PROT_* bits
  std::uint64_t address = 0;        // map, unmap: address
};

// The most recent requests (up to the log's capacity, 65536 unless set
// below), oldest first.
std::vector<LoggedRequest> requestLog();
// How many ioctl requests with this number the model has seen since it
// started (refused ones included), however many the log still holds.
std::uint64_t requestCount(std::uint32_t requestNumber);
// Only ioctl requests with this number.
std::vector<LoggedRequest> requestLog(std::uint32_t requestNumber);
void clearRequestLog();
// Clears the log and keeps at most `records` requests from now on (at most
// 65536; 0 keeps none). For programs that never read the log: the model then
// writes no record, so a request no longer touches the log's memory.
// requestCount and the sequence numbers still count every request.
void setRequestLogCapacity(std::size_t records);

// ---- notifications --------------------------------------------------------

// A registration the driver holds after request 0x4010FF00.
struct NotificationRegistration {
  std::string board;
  Interface interface = Interface::product;
  std::uint64_t cookie = 0;
  std::uint32_t port = 0;
  std::uint32_t selector = 0;
};
std::vector<NotificationRegistration> notificationRegistrations();

// One message as the driver sends it. Fields left at their defaults are
// filled from the message: length from the bytes built, type a generic
// netlink family id (0x10), payloadSize from the payload.
struct NotificationMessage {
  std::uint32_t port = 0;              // destination netlink port
  std::uint16_t type = 0x10;           // netlink message type (1 to 4 are control messages)
  std::uint16_t kind = 1;
  std::uint64_t cookie = 0;
  std::vector<std::uint8_t> payload;
  long long payloadSize = -1;          // declared size; -1: payload.size()
  long long lengthField = -1;          // netlink length field; -1: bytes sent
  long long sendBytes = -1;            // bytes put on the socket; -1: 36 + payload
};
// Sends the message from the driver's own generic-netlink socket. Like the
// two below it never waits for the reader: a full queue at the port loses the
// message and throws std::system_error (EAGAIN).
void sendNotification(const NotificationMessage& message);
// Sends a message of kind `kind` to the newest registration of this board with
// this selector, with its cookie and port. Throws when there is none.
void notify(const std::string& board, std::uint32_t selector, std::uint16_t kind,
            const std::vector<std::uint8_t>& payload);
// Sends arbitrary bytes to a netlink port.
void sendRawNetlink(std::uint32_t port, const std::vector<std::uint8_t>& bytes);

}  // namespace cvsim
