/*
 * Writes an attribute's id and channel name into error reports, either through an open cursor or
 * by reopening the data of an existing report.
 */
#include "vemm/attributes/attributeReport.h"

#include "errors/locatedThrow.h"

namespace vemm {

void appendAttributeIdentification(cverr::JsonCursor& cursor, uint32_t id, const char* channelName) {
  cursor.appendU32Usage(cverr::kUsageTypeAttributeIdentifier, id);
  if (channelName != nullptr && channelName[0] != '\0') {
    cursor.appendStringUsage(cverr::kUsageTypeChannelName, channelName);
  }
}

void addAttributeIdentification(cverr::Status& status, uint32_t id, const char* channelName) {
  // Without json there is no report to extend, and the status stays as it is.
  if (status.json == nullptr) return;
  cverr::JsonCursor cursor;
  cverr::openOrderedData(cursor, cverr::kTranslator, status);
  appendAttributeIdentification(cursor, id, channelName);
}

}  // namespace vemm
