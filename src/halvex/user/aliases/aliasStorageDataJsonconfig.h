// The aliases of one snapshot (a private deep copy) or one transaction (read
// and written through the transaction's data).
#pragma once

#include "cvhtl/nonCopyable.h"
#include "cvjsonconfig/configurationData.h"
#include "halvex/user/aliases/IAliasStorage.h"

namespace cvzeru {

class AliasStorageDataJsonconfig : public IAliasStorageData, private cvhtl::NonCopyableT<> {
 public:
  // A snapshot: (copy, null), the copy owned. A transaction view: (data, data).
  AliasStorageDataJsonconfig(cvjsonconfig::ConfigurationData* readData, cvjsonconfig::ConfigurationData* writeData);
  ~AliasStorageDataJsonconfig() override;

  // A member that is absent or not a string reads as no alias.
  std::string getAlias(const std::string& token) override;
  // Boards without a string alias are passed over; "" matches no board.
  std::string getTokenForAlias(const std::string& alias) override;
  // Only through a transaction view (-63193 on a snapshot); an entry without
  // "alias" receives the member.
  void setAlias(const std::string& token, const std::string& alias) override;
  std::shared_ptr<IAliasStorageData> clone() override;

 private:
  cvjsonconfig::ConfigurationData* readData_;
  cvjsonconfig::ConfigurationData* writeData_;
};

}  // namespace cvzeru
