#include "netmail/gateway_config.h"

#include <cmath>
#include <limits>
#include <vector>

#include "host/fatal_error.h"
#include "host/host.h"
#include "host/text.h"

namespace wirepost {
namespace {

constexpr std::size_t kGatewayLines = 9;
constexpr std::size_t kBulletinLines = 4;
constexpr std::size_t kFieldWidth = 40;

// A decimal number at the start of a text, kept as text so that it is written
// back exactly: blanks skipped, a sign, digits, and a fraction.
struct DecimalText {
  bool negative = false;
  std::string whole;     // without leading zeros; empty for zero
  std::string fraction;  // without trailing zeros
};

// " -007.50x" gives negative, whole "7" and fraction "5": the scan ends at the first character
// that does not fit. A text without digits gives zero.
DecimalText ScanDecimal(std::string_view text) {
  DecimalText number;
  std::size_t i = text.find_first_not_of(' ');
  if (i == std::string_view::npos) return number;
  if (text[i] == '+' || text[i] == '-') number.negative = text[i++] == '-';
  for (; i < text.size() && IsAsciiDigit(text[i]); ++i) {
    if (!number.whole.empty() || text[i] != '0') number.whole += text[i];
  }
  if (i < text.size() && text[i] == '.') {
    for (++i; i < text.size() && IsAsciiDigit(text[i]); ++i) number.fraction += text[i];
    // For "000" find_last_not_of gives npos, and npos + 1 is 0, so the whole fraction goes.
    number.fraction.erase(number.fraction.find_last_not_of('0') + 1);
  }
  if (number.whole.empty() && number.fraction.empty()) number.negative = false;
  return number;
}

std::string DecimalString(const DecimalText& number) {
  std::string text = number.negative ? "-" : "";
  text += number.whole.empty() ? "0" : number.whole;
  if (!number.fraction.empty()) text += "." + number.fraction;
  return text;
}

// One trailing backslash goes, because a separator is added when a file name is joined on:
// "C:\MAIL\" gives "C:\MAIL".
std::string DirectoryValue(std::string_view field) {
  std::string_view value = TrimTrailingBlanks(field);
  if (!value.empty() && value.back() == '\\') value.remove_suffix(1);
  return std::string(value);
}

std::vector<std::string> ReadConfigLines(std::size_t count) {
  if (!host::FileExists(kGatewayConfigFile)) ConfigErrorExit(kConfigMissing);
  host::File file = host::File::Open(kGatewayConfigFile, host::Access::kRead,
                                     host::Sharing::kDenyNone, host::Disposition::kOpenExisting);
  host::LineReader reader(file);
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < count; ++i) lines.push_back(reader.ReadLine());
  return lines;
}

}  // namespace

// "5" gives "05" and an empty line "00"; "-5", "2.5" and "12" have more than one character and
// stay as they are.
std::string ConferenceText(std::string_view line) {
  std::string text = DecimalString(ScanDecimal(line));
  if (text.size() == 1) text = "0" + text;
  return text;
}

GatewayConfig LoadGatewayConfig() {
  std::vector<std::string> lines = ReadConfigLines(kGatewayLines);
  for (std::string& line : lines) {
    // Cut first, then trimmed, so that blanks left at the cut edge go too.
    line = std::string(TrimTrailingBlanks(std::string_view(line).substr(0, kFieldWidth)));
  }

  GatewayConfig config;
  config.bbsName = lines[0];
  config.spitfireDir = DirectoryValue(lines[1]);
  config.conference = ConferenceText(lines[2]);
  config.ownAddressText = lines[3];
  config.gatewayAddressText = lines[4];
  config.flavour = AsciiUpper(lines[5]);
  config.setSecondFlag = AsciiUpper(lines[6]) == "YES";
  config.netmailDir = DirectoryValue(lines[7]);
  config.actup = AsciiUpper(lines[8]) == "ACTUP";

  auto own = ParseFidoAddress(config.ownAddressText);
  if (!own) ConfigErrorExit(kIllegalAddressLine4);
  auto gateway = ParseFidoAddress(config.gatewayAddressText);
  if (!gateway) ConfigErrorExit(kIllegalAddressLine5);
  config.ownAddress = *own;
  config.gatewayAddress = *gateway;
  return config;
}

BulletinGatewayLines LoadBulletinGatewayLines() {
  std::vector<std::string> lines = ReadConfigLines(kBulletinLines);
  BulletinGatewayLines result;
  result.bbsName = std::string(TrimTrailingBlanks(lines[0]));
  constexpr std::size_t kMostInt16Digits = 5;
  DecimalText number = ScanDecimal(lines[2]);
  // More than five whole digits cannot fit, and std::stod could throw on a very long number, so
  // infinity takes its place and fails the range check below, whatever the sign. Rounding comes
  // before that check: "2.5" gives 2, "3.5" gives 4, and "32767.5" becomes 32768 and is refused.
  double rounded = number.whole.size() > kMostInt16Digits
                       ? std::numeric_limits<double>::infinity()
                       : std::nearbyint(std::stod(DecimalString(number)));  // halves to even
  if (rounded < std::numeric_limits<std::int16_t>::min() ||
      rounded > std::numeric_limits<std::int16_t>::max()) {
    RunTimeErrorExit(err::kOverflow, "line 3 of WIREPOST.CFG is not a conference number: " + lines[2]);
  }
  result.conference = static_cast<std::int16_t>(rounded);
  result.ownAddressText = std::string(TrimTrailingBlanks(lines[3]));
  auto own = ParseFidoAddress(result.ownAddressText);
  if (!own) ConfigErrorExit(kIllegalAddressLine4);
  result.ownAddress = *own;
  return result;
}

}  // namespace wirepost
