#include "host/settings.h"

#include <set>

#include "host/fatal_error.h"
#include "host/host.h"
#include "host/text.h"

namespace wirepost {
namespace {

constexpr const char* kSettingsError = "Bad line in WIREPOST.INI";

std::string_view Trim(std::string_view text) {
  std::size_t begin = text.find_first_not_of(" \t");
  if (begin == std::string_view::npos) return {};
  std::size_t end = text.find_last_not_of(" \t");
  return text.substr(begin, end - begin + 1);
}

[[noreturn]] void BadLine(std::size_t number, std::string_view why, std::string_view line) {
  ConfigErrorExit(kSettingsError, std::string(kSettingsFile) + " line " +
                                      std::to_string(number) + ": " + std::string(why) +
                                      ": " + std::string(line));
}

}  // namespace

Settings ParseSettings(const std::vector<std::string>& lines) {
  enum class Section { kNone, kDrives, kGateway };
  Settings settings;
  Section section = Section::kNone;
  std::string sectionName;
  std::set<std::string> seen;  // "SECTION.KEY" of every key given
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::size_t number = i + 1;
    std::string_view line = Trim(lines[i]);
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line[0] == '[') {
      if (line.back() != ']') BadLine(number, "a section line must end with \"]\"", lines[i]);
      std::string name = AsciiUpper(Trim(line.substr(1, line.size() - 2)));
      if (name == "DRIVES") {
        section = Section::kDrives;
      } else if (name == "GATEWAY") {
        section = Section::kGateway;
      } else {
        BadLine(number, "unknown section", lines[i]);
      }
      sectionName = name;
      continue;
    }
    std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) BadLine(number, "expected \"key = value\"", lines[i]);
    std::string key = AsciiUpper(Trim(line.substr(0, equals)));
    std::string_view value = Trim(line.substr(equals + 1));
    if (key.empty()) BadLine(number, "the key is missing", lines[i]);
    if (value.empty()) BadLine(number, "the value is missing", lines[i]);
    if (section == Section::kNone) BadLine(number, "a key outside any section", lines[i]);
    if (!seen.insert(sectionName + "." + key).second) BadLine(number, "this key is given twice", lines[i]);
    if (section == Section::kDrives) {
      if (key.size() != 1 || !IsAsciiLetter(key[0])) {
        BadLine(number, "a drive key is one letter, A to Z", lines[i]);
      }
      settings.drives.roots[key[0] - 'A'] = std::string(value);
    } else if (key == "FAXSERVICEDOMAIN") {
      settings.gateway.faxServiceDomain = std::string(value);
    } else if (key == "NEWSGATEWAYDOMAIN") {
      if (value[0] != '@') BadLine(number, "the news gateway domain begins with \"@\"", lines[i]);
      settings.gateway.newsGatewayDomain = std::string(value);
    } else if (key == "NETMAILNAMECASE") {
      std::string nameCase = AsciiUpper(value);
      if (nameCase != "UPPER" && nameCase != "LOWER") {
        BadLine(number, "NetmailNameCase is upper or lower", lines[i]);
      }
      settings.gateway.lowerCaseNetmailNames = nameCase == "LOWER";
    } else if (key == "FIRSTMESSAGENUMBER") {
      constexpr std::size_t kMostDigits = 9;
      if (value.size() > kMostDigits ||
          value.find_first_not_of("0123456789") != std::string_view::npos || std::stoul(std::string(value)) == 0) {
        BadLine(number, "FirstMessageNumber is a number from 1 to 999999999", lines[i]);
      }
      settings.gateway.firstMessageNumber = static_cast<std::uint32_t>(std::stoul(std::string(value)));
    } else if (key == "KLUDGES") {
      std::string words = AsciiUpper(value);
      for (std::size_t at = 0; at < words.size();) {
        std::size_t end = words.find_first_of(" \t,", at);
        std::string word = words.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (word == "MSGID") {
          settings.gateway.msgidKludge = true;
        } else if (word == "TZUTC") {
          settings.gateway.tzutcKludge = true;
        } else if (word == "CHRS") {
          settings.gateway.chrsKludge = true;
        } else if (!word.empty()) {
          BadLine(number, "Kludges are MSGID, TZUTC and CHRS", lines[i]);
        }
        at = end == std::string::npos ? words.size() : end + 1;
      }
    } else if (key == "POINTGATEWAY") {
      std::string flag = AsciiUpper(value);
      if (flag != "YES" && flag != "NO") BadLine(number, "PointGateway is yes or no", lines[i]);
      settings.gateway.pointGateway = flag == "YES";
    } else if (key == "EXPORTSEMAPHORE") {
      settings.gateway.exportSemaphore = std::string(value);
    } else {
      BadLine(number, "unknown key", lines[i]);
    }
  }
  return settings;
}

Settings LoadSettings() {
  Settings settings;
  if (host::FileExists(kSettingsFile)) {
    std::vector<std::string> lines;
    {
      host::File file = host::File::Open(kSettingsFile, host::Access::kRead,
                                         host::Sharing::kDenyNone,
                                         host::Disposition::kOpenExisting);
      host::LineReader reader(file);
      while (!reader.AtEnd()) lines.push_back(reader.ReadLine());
    }
    settings = ParseSettings(lines);
  }
  host::InstallDriveMap(settings.drives);
  return settings;
}

}  // namespace wirepost
