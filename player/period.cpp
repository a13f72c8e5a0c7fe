// Note periods and playback steps. The two frequency tables are the only
// floating-point computations of the player; both are evaluated in extended
// precision with their constants rounded to single precision first, so the
// rounded results match the tables the songs were written for.

#include <cmath>

#include "player/song.h"

namespace vz::player {
namespace {

// P(k) of the Amiga table.
int64_t AmigaPeriod(int64_t k) {
  const long double c = static_cast<long double>(static_cast<float>(1.0 / 12.0));
  const long double p = 13.375L * std::exp2l(static_cast<long double>(132 - k) * c);
  return std::llroundl(p);
}

}  // namespace

int32_t NotePeriod(bool linear, int32_t n, int32_t finetune) {
  if (linear) return 7680 - 64 * n - finetune / 2;
  const int64_t p = AmigaPeriod(n);
  int64_t result;
  if (finetune >= 0)
    result = p + (finetune * (AmigaPeriod(static_cast<int64_t>(n) + 1) - p)) / 128;
  else
    result = p + (-finetune * (AmigaPeriod(static_cast<int64_t>(n) - 1) - p)) / 128;
  return static_cast<int32_t>(result);
}

uint64_t PeriodToStep(bool linear, int32_t period, int32_t periodOffset) {
  uint32_t f;
  if (Add32(period, periodOffset) <= 0) {
    f = 40;
  } else if (!linear) {
    f = 14317456u / static_cast<uint32_t>(Add32(period, periodOffset));
  } else {
    const long double c = static_cast<long double>(static_cast<float>(1.0 / 768.0));
    const int32_t e = Add32(Sub32(4608, period), periodOffset);
    const long double hz = 8363.0L * std::exp2l(static_cast<long double>(e) * c);
    // Beyond 32 bits only with a corrupt period; keep the conversion defined.
    f = hz >= 4294967295.0L ? 0xFFFFFFFFu : static_cast<uint32_t>(std::llroundl(hz));
  }
  const uint64_t whole = f / 48000u;
  const uint64_t fraction = (static_cast<uint64_t>(f % 48000u) << 32) / 48000u;
  return (whole << 32) | fraction;
}

}  // namespace vz::player
