#include "host/settings.h"

#include <algorithm>
#include <optional>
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

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

[[noreturn]] void BadLine(std::size_t number, std::string_view why, std::string_view line) {
  ConfigErrorExit(kSettingsError, std::string(kSettingsFile) + " line " +
                                      std::to_string(number) + ": " + std::string(why) +
                                      ": " + std::string(line));
}

bool HasControlBytes(std::string_view text) {
  return std::any_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 32 || c == 127; });
}

// A domain name of letters, digits and hyphens in dot-separated labels.
bool IsDomainName(std::string_view name) {
  constexpr std::size_t kMostDomainLength = 253;
  constexpr std::size_t kMostLabelLength = 63;
  if (name.empty() || name.size() > kMostDomainLength) return false;
  for (std::size_t at = 0; at <= name.size();) {
    std::size_t dot = std::min(name.find('.', at), name.size());
    std::string_view label = name.substr(at, dot - at);
    if (label.empty() || label.size() > kMostLabelLength || label.front() == '-' || label.back() == '-' ||
        !std::all_of(label.begin(), label.end(),
                     [](char c) { return IsAsciiLetter(c) || IsAsciiDigit(c) || c == '-'; })) {
      return false;
    }
    at = dot + 1;
  }
  return true;
}

// "10485760", "32K" or "10M" (1024s); nothing for anything else.
std::optional<std::uint64_t> ByteCount(std::string_view text) {
  constexpr std::size_t kMostDigits = 12;
  std::uint64_t unit = 1;
  std::string upper = AsciiUpper(text);
  std::string_view digits = upper;
  if (digits.ends_with("KB") || digits.ends_with("MB")) digits.remove_suffix(1);
  if (digits.ends_with('K')) unit = 1024;
  if (digits.ends_with('M')) unit = 1024 * 1024;
  if (unit != 1) digits.remove_suffix(1);
  digits = Trim(digits);
  if (digits.empty() || digits.size() > kMostDigits ||
      digits.find_first_not_of("0123456789") != std::string_view::npos) {
    return std::nullopt;
  }
  std::uint64_t value = std::stoull(std::string(digits)) * unit;
  if (value == 0) return std::nullopt;
  return value;
}

std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> words;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t begin = text.find_first_not_of(" \t", at);
    if (begin == std::string_view::npos) break;
    std::size_t end = std::min(text.find_first_of(" \t", begin), text.size());
    words.emplace_back(text.substr(begin, end - begin));
    at = end;
  }
  return words;
}

bool IsBbsName(std::string_view name) {
  return !name.empty() && name.size() <= kMostBbsNameLength && !HasControlBytes(name);
}

void SetInternetKey(InternetSettings& internet, const std::string& key, std::string_view value,
                    std::size_t number, std::string_view line) {
  if (key == "DOMAIN") {
    if (!IsDomainName(value)) BadLine(number, "Domain is a domain name such as bbs.example.org", line);
    internet.domain = std::string(value);
  } else if (key == "SENDMAIL") {
    internet.sendmail = Words(value);
  } else if (key == "SYSOP") {
    if (!IsBbsName(value)) BadLine(number, "Sysop is a BBS name of up to 35 characters", line);
    internet.sysop = std::string(value);
  } else if (key == "KEEPSENT") {
    std::string flag = AsciiUpper(value);
    if (flag != "YES" && flag != "NO") BadLine(number, "KeepSent is yes or no", line);
    internet.keepSent = flag == "YES";
  } else if (key == "INBOUND") {
    internet.inbound = std::string(value);
  } else if (key == "NETMAIL") {
    internet.netmail = std::string(value);
  } else if (key == "PACKETPASSWORD") {
    if (value.size() > kMostPacketPasswordLength || HasControlBytes(value)) {
      BadLine(number, "PacketPassword has up to 8 characters", line);
    }
    internet.packetPassword = std::string(value);
  } else if (key == "MAXMESSAGESIZE" || key == "MAXTEXTSIZE") {
    std::optional<std::uint64_t> bytes = ByteCount(value);
    if (!bytes) BadLine(number, "a size is a number of bytes, or of K or M (1024s)", line);
    (key == "MAXMESSAGESIZE" ? internet.maxMessageSize : internet.maxTextSize) = *bytes;
  } else {
    BadLine(number, "unknown key", line);
  }
  if (!internet.inbound.empty() && !internet.netmail.empty()) {
    BadLine(number, "give Inbound or Netmail, not both", line);
  }
}

}  // namespace

Settings ParseSettings(const std::vector<std::string>& lines, SettingsReader reader) {
  enum class Section { kNone, kDrives, kGateway, kInternet, kAliases };
  const bool internetGateway = reader == SettingsReader::kInternetGateway;
  Settings settings;
  Section section = Section::kNone;
  std::string sectionName;
  std::set<std::string> seen;  // "SECTION.KEY" of every key given
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::size_t number = i + 1;
    std::string_view line = lines[i];
    if (i == 0 && line.starts_with(kByteOrderMark)) line.remove_prefix(kByteOrderMark.size());
    line = Trim(line);
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line[0] == '[') {
      if (line.back() != ']') BadLine(number, "a section line must end with \"]\"", lines[i]);
      std::string name = AsciiUpper(Trim(line.substr(1, line.size() - 2)));
      if (name == "DRIVES") {
        section = Section::kDrives;
      } else if (name == "GATEWAY") {
        section = Section::kGateway;
      } else if (name == "INTERNET") {
        section = Section::kInternet;
      } else if (name == "ALIASES") {
        section = Section::kAliases;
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
    if (section == Section::kInternet) {
      if (internetGateway) SetInternetKey(settings.internet, key, value, number, lines[i]);
    } else if (section == Section::kAliases) {
      if (internetGateway && !IsBbsName(value)) {
        BadLine(number, "an alias is a BBS name of up to 35 characters", lines[i]);
      }
      settings.aliases[key] = std::string(value);
    } else if (section == Section::kDrives) {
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

Settings LoadSettings(SettingsReader reader) {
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
    settings = ParseSettings(lines, reader);
  }
  host::InstallDriveMap(settings.drives);
  return settings;
}

}  // namespace wirepost
