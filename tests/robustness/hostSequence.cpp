/*
 * Plays a host's complete use of the plugin, from initialise to finalise, as a table of named
 * steps, and returns one outcome per step. The steps share a Host, which holds the pointers and
 * flags that earlier steps obtained; a step whose need is not met is skipped but still recorded.
 * Results are checked against the simulated board directly, not just by the status returned.
 * Before and after a step enterStep is told its index, which ties driver requests to the step that
 * sent them.
 */
#include "robustness/hostSequence.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>

#include "cvmalenoostrau/include/IDevice.h"
#include "cvmalenoostrau/include/IDeviceList.h"
#include "cvmalenoostrau/include/IFpgaSession.h"
#include "cvsim/control.h"
#include "cvsim/dma.h"
#include "cvsim/fpga.h"
#include "errors/tStatus.h"
#include "plugin/pluginHost.h"
#include "robustness/boardBitfile.h"
#include "robustness/requestFaults.h"

namespace robustness {
namespace {

using Status = nCVBREMOS100::tStatus;

constexpr size_t kRingDepth = 4096;
// The stream and the in-place steps together offer 512 + 64 = 576 elements.
constexpr size_t kStreamCount = 512;
constexpr size_t kInPlaceCount = 64;
// Bounded waits: long enough for the loop, short enough for a sweep.
constexpr uint32_t kTimeoutMs = 250;
constexpr uint32_t kInterrupt = 0x1;

// What the steps share.
struct Host {
  std::unique_ptr<plugintest::PluginHost> plugin;
  cvzeru::IDeviceList* list = nullptr;
  cvzeru::IDevice* device = nullptr;
  cvzeru::IFpgaSession240* session = nullptr;
  bool initialised = false;
  // Every element offered to the host-to-target FIFO, in order, and how far
  // the successful reads of the looped target-to-host FIFO have got into it.
  std::vector<uint64_t> offered;
  // An index into `offered`, moved forward by deliveredInOrder alone.
  size_t readUpTo = 0;
  uint32_t scalar = 0, array = 0;
  std::string bitfile = boardBitfile();
};

// The register read of the state refresh: the only request of `close` whose
// failure it reports; the teardown after it ignores refusals, as the session
// ends whatever they answer.
constexpr uint32_t kRead32Request = 0x80208316;

// What a step calls into; without it the step is skipped.
enum class Needs : uint8_t { plugin, initialised, list, device, session };

// One row of the table. `reportedRequests` narrows which failed requests the step must report;
// left empty, it means any request.
struct Step {
  const char* name;
  bool reportsStatus;
  Needs needs;
  std::function<void(Host&, StepOutcome&)> run;
  std::vector<uint32_t> reportedRequests = {};
};

// Whether `count` elements are the next ones offered, in order: a run of the
// offered elements that starts where the last successful read ended or later
// (elements a failed write copied still follow; a failed read may have taken some).
bool deliveredInOrder(Host& host, const uint64_t* elements, size_t count) {
  // With 576 elements offered and readUpTo at 512, a run of 64 can start only at 512. If the
  // stream read failed, readUpTo is still 0 and starts from 0 to 512 are tried.
  for (size_t start = host.readUpTo; start + count <= host.offered.size(); ++start) {
    if (std::equal(elements, elements + count, host.offered.begin() + static_cast<std::ptrdiff_t>(start))) {
      host.readUpTo = start + count;
      return true;
    }
  }
  return false;
}

// Called before the elements are handed over, so that those of a write that fails part-way are
// already known to deliveredInOrder.
void offer(Host& host, const std::vector<uint64_t>& elements) {
  host.offered.insert(host.offered.end(), elements.begin(), elements.end());
}

// Wrong data counts only for a step that reports success (withStatus drops it otherwise).
void expect(StepOutcome& outcome, bool right, const std::string& what) {
  // Keeps the first complaint of a step, which later ones would otherwise hide.
  if (!right && outcome.wrongData.empty()) outcome.wrongData = what;
}

// Offsets in the bitfile are relative to the register base: the scalar at 0x100 is found at 0x8000
// + 0x100 = 0x8100 on the board.
uint32_t boardRegister(uint32_t offset) { return cvsim::readRegister(kSequenceBoard, kRegisterBase + offset); }

// Turns a call that fills a status into a step. The step gets a fresh status, so an error in one
// does not carry over into the next.
template <class Call>
std::function<void(Host&, StepOutcome&)> withStatus(Call call) {
  return [call](Host& host, StepOutcome& outcome) {
    Status status;
    call(host, status, outcome);
    // A negative status replaces whatever code is there; zero or a positive one is taken over only
    // while the code is still 0.
    if (status.code < 0 || outcome.code == 0) outcome.code = status.code;
    // A step that reports failure owes no correct data, so complaints about its results are
    // dropped.
    if (outcome.failed()) outcome.wrongData.clear();
  };
}

// The order matters: later steps use what earlier ones opened, configured or wrote. A row's index
// is also the step number given to enterStep.
std::vector<Step> steps() {
  using O = StepOutcome;
  return {
      {"initialize", true, Needs::plugin, [](Host& h, O& o) {
         // Later steps, finalise included, run only if this answered exactly 0.
         o.code = h.plugin->initialize();
         h.initialised = o.code == 0;
       }},
      {"getInterface", true, Needs::initialised, [](Host& h, O& o) { o.code = h.plugin->getInterface(0, &h.list); }},
      {"refresh", true, Needs::list, withStatus([](Host& h, Status& s, O& o) {
         h.list->refresh(&s);
         expect(o, h.list->getCount() == 1, "the board is not listed");
       })},
      {"getDevice", true, Needs::list,
       withStatus([](Host& h, Status& s, O&) { h.device = h.list->getDevice(0, 0, &s); })},
      {"openFpgaSession", true, Needs::device, withStatus([](Host& h, Status& s, O& o) {
         // The cast is unchecked, so the kind of session asked for and the type named here have to
         // be changed together.
         h.session = static_cast<cvzeru::IFpgaSession240*>(h.device->openFpgaSession(kNewestSession, &s));
         // A null session has to come with an error. Without one, the remaining session steps
         // would be skipped with no reason given.
         if (!h.session && !s.isFail()) o.wrongData = "no session and no error";
       })},
      {"open", true, Needs::session, withStatus([](Host& h, Status& s, O& o) {
         h.session->open(h.bitfile.c_str(), kSignature, kBitfileIsText, &s);
         expect(o, cvsim::fpgaView(kSequenceBoard).hasImage, "no image on the board");
       })},
      {"findRegister", true, Needs::session, withStatus([](Host& h, Status& s, O&) {
         // Both handles are kept in the Host, because the register steps address the registers
         // through them and not by offset.
         h.session->findRegister("count", -1, &h.scalar, &s);
         h.session->findRegister("samples", -1, &h.array, &s);
       })},
      {"writeU32", true, Needs::session, withStatus([](Host& h, Status& s, O& o) {
         h.session->writeU32(h.scalar, 0xC0FFEE, false, &s);
         expect(o, boardRegister(kScalarOffset) == 0xC0FFEE, "the value did not reach the board");
       })},
      {"readU32", true, Needs::session, withStatus([](Host& h, Status& s, O& o) {
         // Set on the board behind the session's back, to a value other than the 0xC0FFEE just
         // written, so a read that did not reach the board would show.
         cvsim::writeRegister(kSequenceBoard, kRegisterBase + kScalarOffset, 0x5EED1234);
         expect(o, h.session->readU32(h.scalar, false, &s) == 0x5EED1234, "read another value than the board's");
       })},
      {"writeArrayU32", true, Needs::session, withStatus([](Host& h, Status& s, O& o) {
         const uint32_t values[kArrayCount] = {11, 22, 33, 44};
         h.session->writeArrayU32(h.array, values, kArrayCount, false, &s);
         bool right = true;
         // The elements are 4 bytes apart: 0x200, 0x204, 0x208 and 0x20C.
         for (size_t i = 0; i < kArrayCount; ++i) right &= boardRegister(kArrayOffset + 4 * i) == values[i];
         expect(o, right, "the array did not reach the board");
       })},
      {"readArrayU32", true, Needs::session, withStatus([](Host& h, Status& s, O& o) {
         const uint32_t values[kArrayCount] = {0xA1, 0xB2, 0xC3, 0xD4};
         // Other values than the write step left there, so stale contents cannot pass for a
         // correct read.
         cvsim::writeRegisterBytes(kSequenceBoard, kRegisterBase + kArrayOffset, values, sizeof values);
         uint32_t back[kArrayCount] = {};
         h.session->readArrayU32(h.array, back, kArrayCount, false, &s);
         expect(o, std::memcmp(back, values, sizeof values) == 0, "read another array than the board's");
       })},
      {"reserveIrqContext", true, Needs::session,
       withStatus([](Host& h, Status& s, O&) { h.session->reserveIrqContext(&s); })},
      {"waitOnIrqs", true, Needs::session, withStatus([](Host& h, Status& s, O& o) {
         // Raised before the wait begins, so an unfaulted run finds it pending and does not depend
         // on another thread.
         cvsim::raiseInterrupts(kSequenceBoard, kInterrupt);
         const uint32_t asserted = h.session->waitOnIrqs(kInterrupt, kTimeoutMs, &o.timedOut, &s);
         expect(o, asserted == kInterrupt, "another interrupt than the one raised");
       })},
      {"acknowledgeIrqs", true, Needs::session, withStatus([](Host& h, Status& s, O& o) {
         h.session->acknowledgeIrqs(kInterrupt, &s);
         expect(o, (cvsim::fpgaView(kSequenceBoard).pendingInterrupts & kInterrupt) == 0,
                "the interrupt is still latched");
       })},
      {"unreserveIrqContext", true, Needs::session,
       withStatus([](Host& h, Status& s, O&) { h.session->unreserveIrqContext(&s); })},
      {"reset", true, Needs::session, withStatus([](Host& h, Status& s, O&) { h.session->reset(&s); })},
      {"run", true, Needs::session, withStatus([](Host& h, Status& s, O& o) {
         bool wasRunning = false;
         h.session->run(0, &wasRunning, &s);
         expect(o, cvsim::fpgaView(kSequenceBoard).state == 2, "the image does not run");
       })},
      {"getFpgaState", true, Needs::session, withStatus([](Host& h, Status& s, O& o) {
         expect(o, h.session->getFpgaState(&s) == cvsim::fpgaView(kSequenceBoard).state, "another state");
       })},
      {"configureFifos", true, Needs::session, withStatus([](Host& h, Status& s, O&) {
         // The loop makes what goes into kFromHost come back out of kToHost, which the four
         // transfer steps below rely on.
         cvsim::loopFifo(kSequenceBoard, kFromHost, kToHost);
         h.session->configureFifo(kToHost, kRingDepth, nullptr, &s);
         h.session->configureFifo(kFromHost, kRingDepth, nullptr, &s);
       })},
      {"startFifos", true, Needs::session, withStatus([](Host& h, Status& s, O&) {
         h.session->startFifo(kToHost, &s);
         h.session->startFifo(kFromHost, &s);
       })},
      {"writeFifoU64", true, Needs::session, withStatus([](Host& h, Status& s, O& o) {
         const std::vector<uint64_t> data = elementPattern(1, kStreamCount);
         offer(h, data);
         h.session->writeFifoU64(kFromHost, data.data(), data.size(), kTimeoutMs, &o.timedOut, nullptr, &s);
       })},
      {"readFifoU64", true, Needs::session, withStatus([](Host& h, Status& s, O& o) {
         std::vector<uint64_t> data(kStreamCount);
         h.session->readFifoU64(kToHost, data.data(), data.size(), kTimeoutMs, &o.timedOut, nullptr, &s);
         // Elements are compared only after a full, successful read; otherwise the buffer may
         // still hold its initial zeros.
         if (!s.isFail() && !o.timedOut)
           expect(o, deliveredInOrder(h, data.data(), data.size()), "other elements than were written");
       })},
      {"acquireWriteInPlace", true, Needs::session, withStatus([](Host& h, Status& s, O& o) {
         uint64_t* elements = nullptr;
         size_t acquired = 0;
         h.session->acquireFifoWriteElementsU64(kFromHost, &elements, kInPlaceCount, kTimeoutMs, &o.timedOut,
                                                &acquired, nullptr, &s);
         // Nothing was acquired in this case, so there is nothing to fill or release.
         if (s.isFail() || o.timedOut) return;
         // Checked before the copy, which always writes 64 elements and would run past a smaller
         // region.
         if (!elements || acquired != kInPlaceCount) {
           o.wrongData = "acquired another count than asked";
           return;
         }
         // Starts at 1000, clear of the 1 to 512 used by the stream, so the two batches hold
         // different elements.
         const std::vector<uint64_t> data = elementPattern(1000, kInPlaceCount);
         offer(h, data);
         std::memcpy(elements, data.data(), kInPlaceCount * sizeof(uint64_t));
         // Released only after the copy, since releasing passes the elements on to the FIFO.
         h.session->releaseFifoElements(kFromHost, kInPlaceCount, &s);
       })},
      {"acquireReadInPlace", true, Needs::session, withStatus([](Host& h, Status& s, O& o) {
         uint64_t* elements = nullptr;
         size_t acquired = 0;
         h.session->acquireFifoReadElementsU64(kToHost, &elements, kInPlaceCount, kTimeoutMs, &o.timedOut,
                                               &acquired, nullptr, &s);
         if (s.isFail() || o.timedOut) return;
         // The elements are compared in place, before the release gives their memory back. The
         // count is tested first, so a null pointer or a wrong length is never read.
         const bool right = elements && acquired == kInPlaceCount && deliveredInOrder(h, elements, acquired);
         expect(o, right, "other elements in place than were written");
         h.session->releaseFifoElements(kToHost, acquired, &s);
       })},
      {"stopFifos", true, Needs::session, withStatus([](Host& h, Status& s, O&) {
         h.session->stopFifo(kToHost, &s);
         h.session->stopFifo(kFromHost, &s);
       })},
      // Closing ends the session object too, whatever it answers.
      {"close", true, Needs::session, withStatus([](Host& h, Status& s, O&) {
         h.session->close(0, &s);
         h.session = nullptr;
       }), {kRead32Request}},
      {"releaseList", false, Needs::list, [](Host& h, O&) {
         // Ends the need of the steps that use the list, and of those using the device as well.
         h.list->release();
         h.list = nullptr;
       }},
      {"finalize", true, Needs::initialised, [](Host& h, O& o) { o.code = h.plugin->finalize(); }},
  };
}

bool has(const Host& host, Needs needs) {
  switch (needs) {
    case Needs::plugin: return true;
    case Needs::initialised: return host.initialised;
    case Needs::list: return host.list != nullptr;
    // The device pointer is not cleared when the list is released, so the list is asked for too.
    case Needs::device: return host.list && host.device;
    case Needs::session: return host.session != nullptr;
  }
  return false;
}

}  // namespace

std::vector<StepOutcome> runHostSequence() {
  Host host;
  host.plugin = std::make_unique<plugintest::PluginHost>();
  const std::vector<Step> all = steps();
  std::vector<StepOutcome> outcomes;
  for (size_t i = 0; i < all.size(); ++i) {
    StepOutcome outcome;
    outcome.name = all[i].name;
    outcome.reportsStatus = all[i].reportsStatus;
    outcome.reportedRequests = all[i].reportedRequests;
    // A skipped step still gets its outcome, with `ran` left unset. Position i in the result is
    // therefore always row i of the table, and callers index it by the step number of a request.
    if (has(host, all[i].needs)) {
      enterStep(static_cast<int>(i));
      outcome.ran = true;
      all[i].run(host, outcome);
      // Requests sent from here until the next step, or while the plugin is torn down below,
      // belong to no step.
      enterStep(-1);
    }
    outcomes.push_back(outcome);
  }
  host.plugin.reset();
  return outcomes;
}

// Tells whether a failure of this request has to show in the step's code. For close that holds for
// kRead32Request alone, for releaseList never, and for initialize with any request.
bool StepOutcome::reports(std::uint32_t request) const {
  if (!reportsStatus) return false;
  return reportedRequests.empty() ||
         std::find(reportedRequests.begin(), reportedRequests.end(), request) != reportedRequests.end();
}

// Stricter than the absence of errors: a step that was skipped counts as a problem too.
// `firstProblem` is written only when the answer is false.
bool allSucceeded(const std::vector<StepOutcome>& steps, std::string& firstProblem) {
  for (const StepOutcome& step : steps) {
    if (!step.ran || step.failed() || !step.wrongData.empty()) {
      firstProblem = step.name + (step.ran ? " answered " + std::to_string(step.code) : " did not run") +
                     (step.timedOut ? " (timed out)" : "") + (step.wrongData.empty() ? "" : ": " + step.wrongData);
      return false;
    }
  }
  return true;
}

}  // namespace robustness
