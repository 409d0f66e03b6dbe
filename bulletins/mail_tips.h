// The tip of the day, chosen at random from MAILTIPS.TXT.
//
// A line whose first character is "\" begins a tip; the rest of that line is
// the tip's first line, and the tip goes on up to the next such line or the
// end of the file. A tip shows at most six lines of 40 characters: its marker
// line (without the backslash) and the five lines after it. Lines before the
// first marker belong to no tip.
//
// The file is read twice, once for the line numbers of the markers and once
// up to the chosen tip, so only the numbers and six lines are ever held,
// whatever the size of the file.
#ifndef WIREPOST_BULLETINS_MAIL_TIPS_H_
#define WIREPOST_BULLETINS_MAIL_TIPS_H_

#include <cstdint>
#include <random>
#include <vector>

#include "bulletins/bulletin_values.h"
#include "host/date_time.h"

namespace wirepost {

inline constexpr const char* kMailTipsFile = "MAILTIPS.TXT";
inline constexpr const char* kMailTipsMissing = "MAILTIPS.TXT is missing!";

// Values r with 0 <= r < 1, evenly spread.
class RandomSource {
 public:
  virtual ~RandomSource() = default;
  virtual double Next() = 0;
};

// The program's generator, seeded from the clock.
class ClockSeededRandom final : public RandomSource {
 public:
  explicit ClockSeededRandom(const DateTime& now);
  double Next() override;

 private:
  std::mt19937_64 engine_;
};

// round(|r * count - 1|), halves to even. For two tips or more it lies in
// 0 .. count-1 and comes up 1 most often; with no tip or one it may be 1, a
// position that holds no marker (TipStartLine).
std::uint64_t TipIndex(double r, std::uint64_t count);

// The line number (from 0) at which tip index begins: the line of marker
// index, or line 0 for an index that no marker has.
std::uint64_t TipStartLine(const std::vector<std::uint64_t>& markerLines, std::uint64_t index);

// Ends the run through ConfigErrorExit when MAILTIPS.TXT is missing, and with
// run-time error 62 when it holds no line.
TipLines ChooseTip(RandomSource& random);

}  // namespace wirepost

#endif  // WIREPOST_BULLETINS_MAIL_TIPS_H_
