/*
 * Reads the bulletin names and the address suffix from their fixed positions in the configuration
 * file into a BulletinConfig.
 */
#include "bulletins/bulletin_config.h"

#include "host/fatal_error.h"
#include "host/host.h"
#include "host/text.h"

namespace wirepost {

BulletinConfig LoadBulletinConfig() {
  // Tested before the open, so that a missing file is reported by name.
  if (!host::FileExists(kBulletinConfigFile)) ConfigErrorExit(kBulletinConfigMissing);
  host::File file = host::File::Open(kBulletinConfigFile, host::Access::kRead,
                                     host::Sharing::kDenyNone, host::Disposition::kOpenExisting);
  host::LineReader reader(file);
  auto line = [&reader] { return std::string(TrimTrailingBlanks(reader.ReadLine())); };
  BulletinConfig config;
  config.activityName = line();
  config.tipsName = line();
  config.addressSuffix = line();
  line();  // reserved
  file.Close();
  return config;
}

}  // namespace wirepost
