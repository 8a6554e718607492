#include "cvjsonconfig/configuration.h"

#include <exception>

#include "cvjsonconfig/formatVersion.h"
#include "cvjsonlh/cJSONUtils.h"
#include "cvjsonlh/jsonErrors.h"
#include "cvjsonlh/jsonPtr.h"
#include "debugprint/debugPrint.h"
#include "errors/exception.h"
#include "errors/statusCodes.h"

namespace cvjsonconfig {
namespace {

constexpr int32_t kFatalLevel = 0x4000;
// Reads of a present board's token before its failure fails the pass.
constexpr int kTokenAttempts = 3;

// The whole text must be one JSON document: the parser alone would stop at a
// NUL byte or after the first document, and a rewrite would then drop the rest.
cJSON* parseWholeText(const std::string& text) {
  const char* end = nullptr;
  cJSONUtils::JsonPtr document(cJSON_ParseWithLengthOpts(text.data(), text.size(), &end, false));
  if (!document.get()) cJSONUtils::throwInvalidJson();
  const char* const last = text.data() + text.size();
  for (; end != last; ++end) {
    if (*end != ' ' && *end != '\t' && *end != '\n' && *end != '\r') cJSONUtils::throwInvalidJson();
  }
  return document.release();
}

}  // namespace

Configuration::Configuration(LockableFile* file, DeviceIteratorInterface* iterator,
                             AttributeProviderInterface* provider, UpdateableInterface* observer)
    : file_(file), observer_(observer) {
  file_->lock();
  try {
    load(iterator, provider);
  } catch (...) {
    file_->unlock();
    throw;
  }
}

Configuration::~Configuration() { file_->unlock(); }

void Configuration::load(DeviceIteratorInterface* iterator, AttributeProviderInterface* provider) {
  cJSONUtils::JsonPtr document;
  try {
    std::string text;
    file_->readAll(text);
    if (!text.empty()) {
      document.reset(parseWholeText(text));
      checkFormatVersion(document.get());
      baseline_.reset(cJSONUtils::duplicate(document.get()));
    } else {
      document.reset(createDefaultDocument());
    }
    mergePresentDevices(document.get(), iterator, provider);
    // A file this process may only read is still read; only a commit asked
    // for by a transaction reports that it cannot be written.
    if (file_->isWritable()) commit();
  } catch (const std::exception& failure) {
    CVSDBG_LOG(kFatalLevel, "Fatal configuration error! %s", failure.what());
    throw;
  }
}

void Configuration::addStoredDevices(cJSON* devices, AttributeProviderInterface* provider) {
  for (cJSON* member = devices->child; member; member = member->next) {
    // A token stored twice: the first member wins.
    if (data_.findEntry(member->string)) continue;
    cJSONUtils::JsonPtr persistent(cJSONUtils::duplicate(member));
    cJSONUtils::JsonPtr volatileObject(cJSONUtils::createObject());
    if (provider) provider->provide(nullptr, data_, persistent.get(), volatileObject.get());
    data_.addEntry(member->string, persistent.release(), volatileObject.release());
  }
}

namespace {

// Whether the board the iterator stands on has left since the enumeration
// found it: its interface is gone from the driver tree.
bool hasLeft(DeviceIteratorInterface& iterator) {
  try {
    iterator.getInterfacePath();
    return false;
  } catch (const cverr::ExceptionBase& failure) {
    return failure.code() == nCVBREMOS100::cvbremoerr_resourceNotFound;
  }
}

}  // namespace

void Configuration::addPresentDevice(cJSON* devices, DeviceIteratorInterface& iterator,
                                     AttributeProviderInterface* provider) {
  // A board unplugged while the pass reads it is simply not present, and one
  // plugged in again meanwhile is read again; one that stays and still cannot
  // be named fails the pass.
  std::string token;
  for (int attempt = 1;; ++attempt) {
    try {
      token = iterator.getPersistentToken();
      break;
    } catch (...) {
      if (hasLeft(iterator)) return;
      if (attempt == kTokenAttempts) throw;
    }
  }
  cJSONUtils::JsonPtr persistent;
  const cJSON* stored = data_.findEntry(token.c_str()) ? cJSONUtils::findMemberExact(devices, token.c_str()) : nullptr;
  // A present board's settings must be an object, or no alias could ever be kept for it.
  persistent.reset(cJSONUtils::isObject(stored) ? cJSONUtils::duplicate(stored) : cJSONUtils::createObject());
  cJSONUtils::JsonPtr volatileObject(cJSONUtils::createObject());
  if (provider) provider->provide(&iterator, data_, persistent.get(), volatileObject.get());
  if (data_.findEntry(token.c_str())) data_.removeEntry(token);
  data_.addEntry(token, persistent.release(), volatileObject.release());
}

void Configuration::mergePresentDevices(cJSON* document, DeviceIteratorInterface* iterator,
                                        AttributeProviderInterface* provider) {
  cJSON* devices = cJSONUtils::getObjectItem(document, "devices");
  cJSONUtils::requireObject(devices);
  addStoredDevices(devices, provider);
  if (!iterator) return;
  for (; !iterator->isEnd(); iterator->next()) addPresentDevice(devices, *iterator, provider);
}

void Configuration::commit() {
  // Member names are matched exactly: matched ignoring case, tokens that
  // differ only in case would never settle. Member order is not compared, so
  // processes that enumerate their boards in another order do not rewrite the
  // file after each other without end.
  if (baseline_.get() && cJSONUtils::equalsWithExactNames(baseline_.get(), data_.getDocument())) return;
  const std::string text = cJSONUtils::print(data_.getDocument());
  cJSONUtils::JsonPtr written(cJSONUtils::duplicate(data_.getDocument()));
  file_->writeAll(text.data(), text.data() + text.size());
  baseline_.reset(written.release());
  if (observer_) observer_->update(data_);
}

}  // namespace cvjsonconfig
