// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// Note periods and playback steps. The two frequency tables are the only
// floating-point computations of the player; both are evaluated in extended
// precision with their constants rounded to single precision first, so the
// rounded results match the tables the songs were written for.

#include "player/period.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "player/wrap32.h"

namespace vz::player {
namespace {

// P(k) of the Amiga table.
int64_t AmigaPeriod(int64_t k) {
  const long double c = static_cast<long double>(static_cast<float>(1.0 / 12.0));
  const long double p = 13.375L * std::exp2l(static_cast<long double>(132 - k) * c);
  return std::llroundl(p);
}

// The frequency of a linear period, from its exponent 4608 - period + offset.
uint32_t LinearFrequency(int32_t e) {
  const long double c = static_cast<long double>(static_cast<float>(1.0 / 768.0));
  const long double hz = 8363.0L * std::exp2l(static_cast<long double>(e) * c);
  // Beyond 32 bits only with a corrupt period; keep the conversion defined.
  return hz >= 4294967295.0L ? 0xFFFFFFFFu : static_cast<uint32_t>(std::llroundl(hz));
}

// Vibrato and slides ask for a frequency on every tick, and exp2l costs more
// than mixing a voice's tick; each exponent of the range notes and their
// effects use is computed once per process. Its frequencies are between 207
// and 14 million, so 0 marks an entry not computed yet; threads that race
// store the same value.
constexpr int32_t kFirstCachedExponent = -4096;
constexpr uint32_t kCachedExponents = 12288;
std::atomic<uint32_t> gLinearFrequencies[kCachedExponents];

uint32_t CachedLinearFrequency(int32_t e) {
  const uint32_t slot = static_cast<uint32_t>(Sub32(e, kFirstCachedExponent));
  if (slot >= kCachedExponents) return LinearFrequency(e);
  uint32_t f = gLinearFrequencies[slot].load(std::memory_order_relaxed);
  if (f == 0) {
    f = LinearFrequency(e);
    gLinearFrequencies[slot].store(f, std::memory_order_relaxed);
  }
  return f;
}

// The reference tracker's Amiga periods of octave 4 (a sixteenth of its
// lowest octave's), 16 a semitone, a finetune step of 8 each: measured from
// its renders, period by period. The even entries are the old Amiga
// trackers' finetune table doubled, the odd ones halfway between (but the
// last).
constexpr uint16_t kTrackerAmigaPeriods[12 * 16] = {
    1712, 1706, 1700, 1694, 1688, 1682, 1676, 1670, 1664, 1658, 1652, 1646, 1640, 1634, 1628, 1622,
    1616, 1610, 1604, 1598, 1592, 1587, 1582, 1576, 1570, 1564, 1558, 1553, 1548, 1542, 1536, 1530,
    1524, 1519, 1514, 1509, 1504, 1498, 1492, 1487, 1482, 1477, 1472, 1466, 1460, 1455, 1450, 1445,
    1440, 1435, 1430, 1424, 1418, 1413, 1408, 1403, 1398, 1393, 1388, 1383, 1378, 1373, 1368, 1362,
    1356, 1353, 1350, 1345, 1340, 1335, 1330, 1325, 1320, 1315, 1310, 1306, 1302, 1297, 1292, 1286,
    1280, 1276, 1272, 1268, 1264, 1260, 1256, 1251, 1246, 1242, 1238, 1233, 1228, 1224, 1220, 1214,
    1208, 1205, 1202, 1198, 1194, 1189, 1184, 1180, 1176, 1172, 1168, 1164, 1160, 1155, 1150, 1145,
    1140, 1137, 1134, 1130, 1126, 1122, 1118, 1114, 1110, 1106, 1102, 1098, 1094, 1090, 1086, 1081,
    1076, 1073, 1070, 1067, 1064, 1060, 1056, 1052, 1048, 1044, 1040, 1036, 1032, 1029, 1026, 1021,
    1016, 1013, 1010, 1007, 1004, 1000, 996,  992,  988,  985,  982,  978,  974,  971,  968,  964,
    960,  957,  954,  951,  948,  944,  940,  937,  934,  930,  926,  923,  920,  917,  914,  910,
    906,  903,  900,  897,  894,  890,  886,  883,  880,  877,  874,  871,  868,  865,  862,  862,
};

}  // namespace

int32_t TableAmigaPeriod(int32_t n, int32_t finetune) {
  // Finetunes below 0 reach into the semitone below, 16 steps of 8 a semitone.
  const int32_t index = std::max(0, 16 * n + (finetune >> 3));
  const int32_t octave = std::min(index / (12 * 16), 15);
  return (kTrackerAmigaPeriods[index % (12 * 16)] * 16) >> octave;
}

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

uint64_t PeriodToStep(bool linear, int32_t period, int32_t period_offset, uint32_t frame_rate) {
  uint32_t f;
  if (Add32(period, period_offset) <= 0) {
    f = 40;
  } else if (!linear) {
    f = 14317456u / static_cast<uint32_t>(Add32(period, period_offset));
  } else {
    f = CachedLinearFrequency(Add32(Sub32(4608, period), period_offset));
  }
  const uint64_t whole = f / frame_rate;
  const uint64_t fraction = (static_cast<uint64_t>(f % frame_rate) << 32) / frame_rate;
  return (whole << 32) | fraction;
}

uint32_t TickFrames(uint32_t frame_rate, uint32_t bpm) {
  // At 48000 this is 120000 / bpm, as it always was.
  return static_cast<uint32_t>(uint64_t{frame_rate} * 5 / (2ull * (bpm == 0 ? 1 : bpm)));
}

}  // namespace vz::player
