// Checks a configuration set in the working directory (the gateway
// directory) and names every problem it finds in one pass, where the programs
// stop at the first. Each file is judged by the programs' own rules
// (ParseSettings, ParseFidoAddress, ConferenceText, FindMessageDirectory), so
// what passes here is what the programs accept. Reads only.
#ifndef WIREPOST_TOOLS_CONFIG_CHECK_H_
#define WIREPOST_TOOLS_CONFIG_CHECK_H_

#include <string>
#include <vector>

namespace wirepost {

struct ConfigCheck {
  std::vector<std::string> notes;     // what was found, for the sysop
  std::vector<std::string> problems;  // each names its file and line
};

ConfigCheck CheckConfigurationSet();
std::string ConfigCheckText(const ConfigCheck& check);

}  // namespace wirepost

#endif  // WIREPOST_TOOLS_CONFIG_CHECK_H_
