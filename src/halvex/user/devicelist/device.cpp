#include "halvex/user/devicelist/device.h"

#include <memory>

#include "cvmalenoostrau/include/IFpgaSessionTraditional.h"
#include "errors/exception.h"
#include "errors/statusCodes.h"
#include "errors/tStatus.h"
#include "errors/translateException.h"
#include "halvex/user/aliases/IAliasManager.h"
#include "halvex/user/devicelist/IDeviceResolver.h"
#include "halvex/user/session/FpgaSession.h"
#include "halvex/user/session/ISessionFactory.h"

namespace cvzeru {
namespace {

constexpr uint32_t kNewestSessionInterface = 6;
constexpr int32_t kNotSupported = -63193;
constexpr uint32_t kAttributeResourceNumber = 1;

bool isFailed(const nCVBREMOS100::tStatus* status) { return status && status->isFail(); }

void report(nCVBREMOS100::tStatus* status, int32_t code, int line) {
  if (status) status->setCode(code, "cvmalenoostrau", __FILE__, static_cast<uint64_t>(line));
}

// A legacy session borrowed for one call; released on every path.
using LegacyLoan = std::unique_ptr<IFpgaSessionTraditional, void (*)(IFpgaSessionTraditional*)>;

LegacyLoan borrowLegacySession(ISessionFactory& factory, const std::shared_ptr<DeviceInfo>& description) {
  LegacyLoan loan(factory.createTraditionalSession(description), [](IFpgaSessionTraditional* held) {
    if (held) held->release();
  });
  if (!loan) cverr::throwStatus(nCVBREMOS100::cvbremoerr_internalError);
  return loan;
}

}  // namespace

Device::Device(std::shared_ptr<DeviceInfo> description, ISessionFactory* sessionFactory, IAliasManager* aliasManager,
               IDeviceResolver* resolver)
    : description_(std::move(description)),
      sessionFactory_(sessionFactory),
      aliasManager_(aliasManager),
      resolver_(resolver) {}

// The value is cached only once the driver has accepted it, so a refused
// value is never answered from the cache.
void Device::setResourceNumber(uint32_t value, tStatus* status) {
  if (isFailed(status)) return;
  // The legacy session that carries the attribute comes with the session factory.
  if (!sessionFactory_) return report(status, nCVBREMOS100::cvbremoerr_notLoaded, __LINE__);
  nCVBREMOS100::tStatus scratch;
  nCVBREMOS100::tStatus& outcome = status ? *status : scratch;
  try {
    LegacyLoan legacy = borrowLegacySession(*sessionFactory_, description_);
    legacy->setU32Attribute(kAttributeResourceNumber, value, &outcome);
    if (!outcome.isFail()) resourceNumber_ = value;
  } catch (...) {
    cverr::translateExceptionToStatus(outcome, __FILE__, __LINE__);
  }
}

// A failed read is not cached, so the next call asks again.
uint32_t Device::getResourceNumber() {
  if (resourceNumber_ != kNoResourceNumber) return resourceNumber_;
  if (!sessionFactory_) return kNoResourceNumber;
  try {
    LegacyLoan legacy = borrowLegacySession(*sessionFactory_, description_);
    nCVBREMOS100::tStatus status;
    resourceNumber_ = legacy->getU32Attribute(kAttributeResourceNumber, &status);
    if (status.isFail()) resourceNumber_ = kNoResourceNumber;
  } catch (...) {
    resourceNumber_ = kNoResourceNumber;
  }
  return resourceNumber_;
}

// Null means aliases are not supported; with no alias manager there are none.
// Another failure answers the text kept from before.
const char* Device::getAlias() {
  if (!aliasManager_) return nullptr;
  try {
    alias_ = aliasManager_->getAlias(*description_);
  } catch (const cverr::ExceptionBase& failure) {
    if (failure.code() == kNotSupported) return nullptr;
  } catch (...) {
  }
  return alias_.c_str();
}

void Device::setAlias(const char* alias, uint32_t mode, IDevice** conflicting, tStatus* status) {
  if (conflicting) *conflicting = nullptr;
  // Without a status record the refusal goes nowhere, but no text is made of null.
  if (!alias) return report(status, nCVBREMOS100::cvbremoerr_invalidParameter, __LINE__);
  if (isFailed(status)) return;
  if (!aliasManager_) return report(status, nCVBREMOS100::cvbremoerr_notLoaded, __LINE__);
  nCVBREMOS100::tStatus scratch(nCVBREMOS100::tStatus::kShortFormSize);
  nCVBREMOS100::tStatus& outcome = status ? *status : scratch;
  try {
    std::string conflictingToken;
    aliasManager_->setAlias(*description_, alias, static_cast<int32_t>(mode), &conflictingToken);
    if (!conflictingToken.empty()) {
      if (conflicting && resolver_) *conflicting = resolver_->resolve(conflictingToken);
      if (mode != static_cast<uint32_t>(kAliasModeTakeOver)) {
        report(&outcome, nCVBREMOS100::cvbremoerr_objectNameCollision, __LINE__);
      }
    }
    if (!outcome.isFail()) alias_ = alias;
  } catch (...) {
    cverr::translateExceptionToStatus(outcome, __FILE__, __LINE__);
  }
}

IFpgaSession* Device::openFpgaSession(uint32_t interfaceVersion, tStatus* status) {
  if (isFailed(status)) return nullptr;
  if (interfaceVersion > kNewestSessionInterface) {
    report(status, kNotSupported, __LINE__);
    return nullptr;
  }
  if (!sessionFactory_) {
    report(status, nCVBREMOS100::cvbremoerr_notLoaded, __LINE__);
    return nullptr;
  }
  try {
    return new FpgaSession(description_, sessionFactory_);
  } catch (...) {
    if (status) cverr::translateExceptionToStatus(*status, __FILE__, __LINE__);
  }
  return nullptr;
}

}  // namespace cvzeru
