// The tips file, read as the tip chooser reads it; the first input byte
// stands for the random number.
#include "bulletins/mail_tips.h"
#include "fuzz/fuzz_files.h"
#include "host/fatal_error.h"

namespace {

class FixedRandom final : public wirepost::RandomSource {
 public:
  explicit FixedRandom(double value) : value_(value) {}
  double Next() override { return value_; }

 private:
  double value_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace wirepost;
  if (size == 0) return 0;
  fuzz::EnterScratchDirectory();
  FixedRandom random(data[0] / 256.0);
  fuzz::WriteFile(kMailTipsFile, fuzz::Bytes(data + 1, size - 1));
  try {
    ChooseTip(random);
  } catch (const FatalError&) {
  }
  return 0;
}
