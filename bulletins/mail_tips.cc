#include "bulletins/mail_tips.h"

#include <cmath>
#include <vector>

#include "host/fatal_error.h"
#include "host/host.h"
#include "host/text.h"

namespace wirepost {
namespace {

constexpr char kMarker = '\\';
constexpr int kSecondsPerHour = 3600;
constexpr int kSecondsPerMinute = 60;
constexpr int kDaysPerMonth = 31;
constexpr int kMonthsPerYear = 12;
constexpr int kMantissaBits = 53;

host::File OpenTips() {
  return host::File::Open(kMailTipsFile, host::Access::kRead, host::Sharing::kDenyNone,
                          host::Disposition::kOpenExisting);
}

bool IsMarker(std::string_view line) { return !line.empty() && line.front() == kMarker; }

std::vector<std::uint64_t> MarkerLines() {
  host::File file = OpenTips();
  host::LineReader reader(file);
  std::vector<std::uint64_t> markers;
  std::uint64_t lineNumber = 0;
  // The first line is read before the end is tested: a file without any
  // line is error 62.
  do {
    if (IsMarker(reader.ReadLineView())) markers.push_back(lineNumber);
    ++lineNumber;
  } while (!reader.AtEnd());
  file.Close();
  return markers;
}

TipLines ReadTip(std::uint64_t startLine) {
  TipLines tip;
  for (std::string& line : tip) line = std::string(kTipLineWidth, ' ');
  host::File file = OpenTips();
  host::LineReader reader(file);
  for (std::uint64_t i = 0; i < startLine; ++i) reader.ReadLineView();
  for (std::string& line : tip) {
    if (reader.AtEnd()) break;
    line = FixedField(reader.ReadLine(), kTipLineWidth);
  }
  file.Close();
  return tip;
}

}  // namespace

// The time of day is the seed's heart, as it always was; the date goes in
// too, so that a BBS event that runs at the same second every night does not
// show the same tip every day.
ClockSeededRandom::ClockSeededRandom(const DateTime& now) {
  std::int64_t secondsSinceMidnight =
      now.hour * kSecondsPerHour + now.minute * kSecondsPerMinute + now.second;
  std::int64_t day = (now.year * kMonthsPerYear + now.month) * kDaysPerMonth + now.day;
  std::seed_seq seed{static_cast<std::uint32_t>(-secondsSinceMidnight), static_cast<std::uint32_t>(day)};
  engine_.seed(seed);
}

double ClockSeededRandom::Next() {
  // The top 53 bits as a fraction: never 1, unlike some library
  // distributions that can round up to it.
  return static_cast<double>(engine_() >> (64 - kMantissaBits)) * std::ldexp(1.0, -kMantissaBits);
}

std::uint64_t TipIndex(double r, std::uint64_t count) {
  return static_cast<std::uint64_t>(std::nearbyint(std::fabs(r * static_cast<double>(count) - 1.0)));
}

std::uint64_t TipStartLine(const std::vector<std::uint64_t>& markerLines, std::uint64_t index) {
  return index < markerLines.size() ? markerLines[index] : 0;
}

TipLines ChooseTip(RandomSource& random) {
  if (!host::FileExists(kMailTipsFile)) ConfigErrorExit(kMailTipsMissing);
  std::vector<std::uint64_t> markers = MarkerLines();
  std::uint64_t index = TipIndex(random.Next(), markers.size());
  TipLines tip = ReadTip(TipStartLine(markers, index));

  tip[0] = tip[0].substr(1) + " ";  // the backslash goes
  for (std::size_t k = 1; k < tip.size(); ++k) {
    if (IsMarker(tip[k])) {
      for (std::size_t rest = k; rest < tip.size(); ++rest) tip[rest] = std::string(kTipLineWidth, ' ');
      break;
    }
  }
  return tip;
}

}  // namespace wirepost
