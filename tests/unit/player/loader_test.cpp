// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "tests/unit/player/fixture.h"

namespace vz::player {
namespace {

using test::BasicSong;
using test::Load;
using xmw::Sample;

struct RejectionCase {
  const char* name;
  std::function<void(xmw::Song&)> spoil;
};

TEST(LoaderTest, RejectsWhatWouldBreakThePlayer) {
  const RejectionCase cases[] = {
      {"song length 0", [](xmw::Song& s) { s.song_length_field = 0; }},
      {"song length 257", [](xmw::Song& s) { s.song_length_field = 257; }},
      {"no patterns", [](xmw::Song& s) { s.pattern_count_field = 0; }},
      {"no channels", [](xmw::Song& s) { s.channels_field = 0; }},
      {"65 channels", [](xmw::Song& s) { s.channels_field = 65; }},
      {"pattern of 0 rows", [](xmw::Song& s) { s.patterns[0].rows_field = 0; }},
      {"pattern of 257 rows", [](xmw::Song& s) { s.patterns[0].rows_field = 257; }},
      {"sample header of 41 bytes",
       [](xmw::Song& s) { s.instruments[0].sample_header_size_field = 41; }},
      {"17 samples", [](xmw::Song& s) { s.instruments[0].sample_count_field = 17; }},
      {"sample of 4194304 samples",
       [](xmw::Song& s) { s.instruments[0].samples[0].length_field = 4194304u * 2; }},
      // A header may declare any length; the block for it is taken before the
      // length is checked, so the arena's budget must refuse it.
      {"sample beyond the memory budget",
       [](xmw::Song& s) { s.instruments[0].samples[0].length_field = 0xFFFFFFF0u; }},
  };
  for (const auto& c : cases) {
    xmw::Song song = BasicSong();
    ASSERT_TRUE(Load(song).ok) << c.name;
    c.spoil(song);
    const auto loaded = Load(song);
    EXPECT_FALSE(loaded.ok) << c.name;
    EXPECT_FALSE(loaded.reason.empty()) << c.name;
  }
}

TEST(LoaderTest, AcceptsWhatItDoesNotCheck) {
  xmw::Song song = BasicSong(8);
  song.channels_field = 256 + 8;  // only the low byte counts
  auto loaded = Load(song);
  ASSERT_TRUE(loaded.ok) << loaded.reason;
  EXPECT_EQ(loaded.state->channel_count, 8);

  // A truncated file still loads: the missing data reads as zeros.
  std::vector<uint8_t> bytes = xmw::WriteXm(BasicSong());
  bytes.resize(bytes.size() - 50);
  loaded = test::LoadBytes(bytes);
  ASSERT_TRUE(loaded.ok) << loaded.reason;
  const auto& smp = *loaded.state->instruments[0].samples[0];
  EXPECT_EQ(smp.data[smp.length - 1],
            smp.data[smp.length - 30]);  // both decoded from missing bytes
}

TEST(LoaderTest, PatternsMissingOrWithoutDataOrWithBadInstruments) {
  xmw::Song song = BasicSong(2, 16);
  song.orders = {0, 3, 1};
  song.patterns[0].At(0, 0) = {xmw::Note("C-4"), 1, 0, 0, 0};
  song.patterns[0].At(1, 1) = {xmw::Note("C-4"), 9, 0, 0, 0};  // only one instrument exists
  song.AddPattern(5).without_data = true;
  auto loaded = Load(song);
  ASSERT_TRUE(loaded.ok) << loaded.reason;
  const auto& s = *loaded.state;
  ASSERT_EQ(s.pattern_count, 4);  // pattern 3 is named by the order list only
  EXPECT_EQ(s.patterns[0].cells[0].instrument, 1);
  EXPECT_EQ(s.patterns[0].cells[1 * 2 + 1].instrument, 0);
  EXPECT_EQ(s.patterns[1].rows, 5);
  EXPECT_EQ(s.patterns[1].cells, nullptr);
  for (int p : {2, 3}) {
    EXPECT_EQ(s.patterns[p].rows, 64);
    ASSERT_NE(s.patterns[p].cells, nullptr);
    for (int i = 0; i < 64 * 2; ++i) EXPECT_EQ(s.patterns[p].cells[i].note, 0);
  }
}

TEST(LoaderTest, DecodesSampleData) {
  xmw::Song song = BasicSong();
  auto& ins = song.instruments[0];
  ins.samples.clear();
  // 8-bit deltas 10, 246, 0 give 2560, 0, 0.
  Sample eight;
  eight.raw_data = std::vector<uint8_t>{10, 246, 0};
  eight.type_field = 0;
  ins.samples.push_back(eight);
  // 16-bit deltas, wrapping: 30000 + 30000 = -5536.
  Sample sixteen;
  sixteen.raw_data = std::vector<uint8_t>{0x30, 0x75, 0x30, 0x75, 0xD0, 0x8A};
  sixteen.type_field = 0x10;
  ins.samples.push_back(sixteen);
  // 4-bit packed: table of deltas, low nibble first.
  Sample packed;
  packed.reserved = 0xAD;
  std::vector<uint8_t> table = {0,    1,    2,    3,    4,    5,    6,    7,
                                0xF8, 0xF9, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE, 0xFF};
  table.push_back(0x21);  // +1 then +2
  table.push_back(0x0F);  // -1 then 0
  packed.raw_data = table;
  packed.length_field = 4;
  packed.type_field = 0;
  ins.samples.push_back(packed);
  auto loaded = Load(song);
  ASSERT_TRUE(loaded.ok) << loaded.reason;
  const auto& s = loaded.state->instruments[0];
  ASSERT_EQ(s.samples[0]->length, 3u);
  EXPECT_EQ(s.samples[0]->data[0], 2560);
  EXPECT_EQ(s.samples[0]->data[1], 0);
  EXPECT_EQ(s.samples[0]->data[2], 0);
  EXPECT_EQ(s.samples[0]->data[3], 0);  // unlooped: the room after the data is silent
  ASSERT_EQ(s.samples[1]->length, 3u);
  EXPECT_EQ(s.samples[1]->data[0], 30000);
  EXPECT_EQ(s.samples[1]->data[1], -5536);
  EXPECT_EQ(s.samples[1]->data[2], 0x8AD0 - 65536 - 5536 + 65536);
  ASSERT_EQ(s.samples[2]->length, 4u);
  EXPECT_EQ(s.samples[2]->data[0], 256);
  EXPECT_EQ(s.samples[2]->data[1], 768);
  EXPECT_EQ(s.samples[2]->data[2], 512);
  EXPECT_EQ(s.samples[2]->data[3], 512);
}

TEST(LoaderTest, NormalisesLoopsAndWritesTheValueAfterTheLoop) {
  struct Case {
    const char* name;
    xmw::LoopType type;
    bool sixteen_bit;
    uint32_t start_bytes, length_bytes;
    uint32_t want_start, want_length;
    uint8_t want_type;
    int16_t want_after_loop;  // data[start + length]
    // data[start + length + 1], which the cubic spline reads: the loop's
    // second value (or its mirror) in the room after the data, the data's own
    // value within them
    int16_t want_next;
  };
  // Data: 8 values 100, 200, ..., 800.
  const Case cases[] = {
      {"forward", xmw::LoopType::kForward, true, 4, 8, 2, 4, 1, 300, 800},
      {"ping-pong", xmw::LoopType::kPingPong, true, 4, 8, 2, 4, 2, 600, 800},
      {"past the end is shortened", xmw::LoopType::kForward, true, 8, 100, 4, 4, 1, 500, 600},
      {"ping-pong to the end", xmw::LoopType::kPingPong, true, 8, 8, 4, 4, 2, 800, 700},
      {"start past the end", xmw::LoopType::kForward, true, 100, 100, 0, 8, 0, 0, 0},
      {"length 0 is unlooped", xmw::LoopType::kForward, true, 4, 0, 0, 8, 0, 0, 0},
      {"odd 16-bit byte counts are halved", xmw::LoopType::kForward, true, 5, 9, 2, 4, 1, 300, 800},
      {"8-bit", xmw::LoopType::kPingPong, false, 1, 3, 1, 3, 2, 256 * 4, 256 * 6},
      {"one-value loop at the end", xmw::LoopType::kForward, true, 14, 2, 7, 1, 1, 800, 800},
  };
  for (const auto& c : cases) {
    xmw::Song song = BasicSong();
    std::vector<int16_t> values;
    for (int i = 1; i <= 8; ++i)
      values.push_back(static_cast<int16_t>(c.sixteen_bit ? 100 * i : 256 * i));
    Sample smp = Sample::Looped(values, 0, 0, c.type, c.sixteen_bit);
    smp.loop_start_field = c.start_bytes;
    smp.loop_length_field = c.length_bytes;
    song.instruments[0].samples = {smp};
    auto loaded = Load(song);
    ASSERT_TRUE(loaded.ok) << c.name;
    const auto& s = *loaded.state->instruments[0].samples[0];
    EXPECT_EQ(s.length, 8u) << c.name;
    EXPECT_EQ(s.loop_start, c.want_start) << c.name;
    EXPECT_EQ(s.loop_length, c.want_length) << c.name;
    EXPECT_EQ(s.loop_type, c.want_type) << c.name;
    EXPECT_EQ(s.data[s.loop_start + s.loop_length], c.want_after_loop) << c.name;
    EXPECT_EQ(s.data[s.loop_start + s.loop_length + 1], c.want_next) << c.name;
    EXPECT_EQ(s.data[-1], 0) << c.name;  // before the first value
  }
}

TEST(LoaderTest, KeepsInstrumentHeaderFields) {
  xmw::Song song = BasicSong();
  auto& ins = song.instruments[0];
  ins.fadeout = 1000;
  ins.volume_envelope.points = {{0, 64}, {10, 0}};
  ins.volume_envelope.on = true;
  ins.panning_envelope.points = {{0, 32}};  // a single point switches it off
  ins.panning_envelope.on = true;
  ins.vibrato_depth = 7;
  ins.sample_for_note[50] = 3;
  // An instrument without samples moves back over the unread size field.
  song.AddInstrument("empty");
  song.AddInstrument("after").samples.push_back(Sample::OneShot({1, 2, 3}));
  auto loaded = Load(song);
  ASSERT_TRUE(loaded.ok) << loaded.reason;
  const auto& i0 = loaded.state->instruments[0];
  EXPECT_EQ(i0.fadeout, 2000u);
  EXPECT_EQ(i0.volume.type, kEnvelopeOn);
  EXPECT_EQ(i0.volume.count, 2);
  EXPECT_EQ(i0.volume.points[1].x, 10);
  EXPECT_EQ(i0.panning.type, 0);
  EXPECT_EQ(i0.vibrato_depth, 7);
  EXPECT_EQ(i0.sample_for_note[50], 3);
  EXPECT_EQ(loaded.state->instruments[1].samples[0], nullptr);
  const auto* last = loaded.state->instruments[2].samples[0];
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->data[2], 3);
}

TEST(LoaderTest, LimitsEnvelopeValuesToFullScale) {
  xmw::Song song = BasicSong();
  auto& ins = song.instruments[0];
  ins.volume_envelope.points = {{0, 65}, {5, 0xFFFF}, {10, 64}, {300, 0}};
  ins.volume_envelope.on = true;
  ins.panning_envelope.points = {{0, 200}, {4, 32}};
  ins.panning_envelope.on = true;
  auto loaded = Load(song);
  ASSERT_TRUE(loaded.ok) << loaded.reason;
  const auto& i0 = loaded.state->instruments[0];
  const uint16_t want_volume[] = {64, 64, 64, 0};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(i0.volume.points[i].y, want_volume[i]) << i;
  EXPECT_EQ(i0.volume.points[3].x, 300);  // positions are not values: kept as stored
  EXPECT_EQ(i0.panning.points[0].y, 64);
  EXPECT_EQ(i0.panning.points[1].y, 32);
}

TEST(LoaderTest, MendsEnvelopePositionsSavedWithoutTheirHighByte) {
  xmw::Song song = BasicSong();
  auto& ins = song.instruments[0];
  ins.volume_envelope.points = {{0, 64}, {300, 0}, {50, 0}, {40, 0}, {600, 0}, {2, 0}, {0x105, 0}};
  ins.volume_envelope.on = true;
  for (const bool compatible : {false, true}) {
    auto loaded = Load(song, true, compatible);
    ASSERT_TRUE(loaded.ok) << loaded.reason;
    const EnvelopeShape& v = loaded.state->instruments[0].volume;
    // 50 takes 300's high byte; 40 needs 256 more; a point with a high byte of
    // its own is kept.
    const uint16_t want[] = {0, 300, 306, 552, 600, 770, 0x105};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(v.points[i].x, want[i]) << i;
  }
}

// The older layouts and the instruments of up to 32 samples that other trackers
// write are read in the tracker-compatible mode only.

std::vector<int16_t> Render(const std::vector<uint8_t>& bytes, bool compatible, int blocks) {
  PlayOptions options;
  options.tracker_compatible = compatible;
  Engine engine;
  MemorySongSource src(bytes.data(), static_cast<uint32_t>(bytes.size()));
  std::string reason;
  EXPECT_TRUE(engine.LoadFrom(src, options, &reason)) << reason;
  std::vector<int16_t> out;
  int16_t block[Engine::kBlockValues];
  for (int i = 0; i < blocks && engine.RenderBlock(block); ++i)
    out.insert(out.end(), block, block + Engine::kBlockValues);
  return out;
}

int32_t Loudest(const std::vector<int16_t>& values) {
  int32_t loud = 0;
  for (int16_t v : values) loud = std::max<int32_t>(loud, std::abs(v));
  return loud;
}

// Two patterns (the second of 256 rows, the most one byte of rows - 1 holds),
// an 8-bit ping-pong sample, an instrument without samples (its short header
// moves the reading back) and one with two samples picked by note.
xmw::Song LayoutSong() {
  xmw::Song song = BasicSong(2, 7);
  song.speed = 2;
  song.AddPattern(256);
  song.orders = {0, 1, 0};
  auto& ping_pong = song.AddInstrument("pingpong");
  std::vector<int16_t> tri(50);
  for (int i = 0; i < 50; ++i) tri[i] = static_cast<int16_t>((i < 25 ? i : 50 - i) * 1000);
  ping_pong.samples.push_back(Sample::Looped(tri, 5, 40, xmw::LoopType::kPingPong, false));
  song.AddInstrument("empty");
  auto& pair = song.AddInstrument("pair");
  pair.samples.push_back(Sample::OneShot(std::vector<int16_t>(3000, 9000)));
  pair.samples.push_back(Sample::Looped(std::vector<int16_t>(32, -7000), 0, 32));
  std::fill(pair.sample_for_note.begin() + 48, pair.sample_for_note.end(), 1);
  auto& p0 = song.patterns[0];
  p0.At(0, 0) = {xmw::Note("C-4"), 1, 0, 0, 0};
  p0.At(2, 1) = {xmw::Note("E-3"), 2, 0x30, 0, 0};
  p0.At(5, 0) = {xmw::Note("G-4"), 3, 0, 0, 0};
  auto& p1 = song.patterns[1];
  p1.At(0, 0) = {xmw::Note("C-3"), 4, 0, 0, 0};   // sample 0 of "pair"
  p1.At(40, 1) = {xmw::Note("C-5"), 4, 0, 0, 0};  // sample 1 of "pair"
  p1.At(255, 0) = {xmw::Note("A-4"), 2, 0, 0, 0};
  return song;
}

TEST(LoaderTest, OlderLayoutsRenderLikeTheCurrentOne) {
  xmw::Song song = LayoutSong();
  const std::vector<uint8_t> current = xmw::WriteXm(song);
  const std::vector<int16_t> want = Render(current, true, 400);
  ASSERT_GT(Loudest(want), 5000);
  for (const uint16_t version : {xm::kLayout102, xm::kLayout103}) {
    song.version = version;
    const std::vector<uint8_t> older = xmw::WriteXm(song);
    ASSERT_NE(older, current);
    EXPECT_TRUE(Render(older, true, 400) == want) << std::hex << version;
    const auto loaded = test::LoadBytes(older, true, true);
    ASSERT_TRUE(loaded.ok) << loaded.reason;
    EXPECT_EQ(loaded.state->format_version, version);
    EXPECT_EQ(loaded.state->patterns[1].rows, 256);
    // Cut inside the patterns, which follow the instruments here: the missing
    // cells and every sample's data read as zeros.
    const std::vector<uint8_t> cut(older.begin(), older.begin() + 1500);
    const auto truncated = test::LoadBytes(cut, true, true);
    ASSERT_TRUE(truncated.ok) << truncated.reason;
    EXPECT_EQ(truncated.state->instruments[3].samples[0]->data[0], 0);
  }
}

xmw::Song ManySamplesSong(int samples, int mapped_to) {
  xmw::Song song = BasicSong();
  auto& ins = song.instruments[0];
  ins.samples.clear();
  for (int i = 0; i < samples; ++i)
    ins.samples.push_back(Sample::Looped(std::vector<int16_t>(64, i == 20 ? 12000 : 0), 0, 64));
  ins.sample_for_note.fill(static_cast<uint8_t>(mapped_to));
  song.patterns[0].At(0, 0) = {xmw::Note("C-4"), 1, 0, 0, 0};
  return song;
}

TEST(LoaderTest, ANoteMappedToAnyOfThirtyTwoSamplesPlaysIt) {
  // Only sample 20 makes a sound.
  EXPECT_GT(Loudest(Render(xmw::WriteXm(ManySamplesSong(24, 20)), true, 8)), 1000);
  EXPECT_EQ(Loudest(Render(xmw::WriteXm(ManySamplesSong(24, 19)), true, 8)), 0);
  EXPECT_EQ(Loudest(Render(xmw::WriteXm(ManySamplesSong(24, 24)), true, 8)),
            0);  // beyond its samples

  const auto loaded = Load(ManySamplesSong(32, 20), true, true);
  ASSERT_TRUE(loaded.ok) << loaded.reason;
  EXPECT_NE(loaded.state->instruments[0].samples[31], nullptr);
}

TEST(LoaderTest, TheTrackerModeGoesByThePatternHeaderLengthAndPackedSize) {
  // A header 4 bytes longer than the usual 9, and data cut after row 1: the
  // engine reads those 4 bytes as cells, the tracker mode skips them, leaves
  // rows 2.. empty and finds the instrument after the cut data.
  xmw::Song song = BasicSong(1, 4);
  for (int r = 0; r < 4; ++r) song.patterns[0].At(r, 0) = {xmw::Note("C-4"), 1, 0, 0, 0};
  song.patterns[0].header_length_field = 13;
  song.patterns[0].packed_size_field = 6;  // two notes of 3 bytes
  const auto engine = Load(song, true, false);
  const auto tracker = Load(song, true, true);
  ASSERT_TRUE(tracker.ok) << tracker.reason;
  const Cell* cells = tracker.state->patterns[0].cells;
  EXPECT_EQ(cells[1].note, xmw::Note("C-4"));
  EXPECT_EQ(cells[2].note, 0);
  EXPECT_EQ(cells[3].instrument, 0);
  ASSERT_NE(tracker.state->instruments[0].samples[0], nullptr);
  EXPECT_EQ(tracker.state->instruments[0].samples[0]->length,
            song.instruments[0].samples[0].data.size());
  EXPECT_TRUE(!engine.ok || engine.state->patterns[0].cells[0].note != xmw::Note("C-4"));
}

struct ReasonCase {
  const char* name;
  bool compatible;
  std::function<void(xmw::Song&)> edit;  // on LayoutSong()
  const char* reason;
};

TEST(LoaderTest, EachModeRefusesWhatItCannotRead) {
  const ReasonCase cases[] = {
      // The panel reads every song in the current layout, so an older one fails
      // where its instrument header is read as a pattern header ("square": rows
      // from the name's bytes 'q', 'u').
      {"1.02 in the panel's mode", false, [](xmw::Song& s) { s.version = xm::kLayout102; },
       "pattern 0 has 30065 rows"},
      {"1.03 in the panel's mode", false, [](xmw::Song& s) { s.version = xm::kLayout103; },
       "pattern 0 has 30065 rows"},
      {"17 samples in the panel's mode", false,
       [](xmw::Song& s) { s.instruments[0] = ManySamplesSong(17, 0).instruments[0]; },
       "instrument 1 has 17 samples"},
      {"1.01", true, [](xmw::Song& s) { s.version = 0x0101; },
       "XM version 1.01 is older than the oldest layout this player reads (1.02)"},
      {"33 samples", true,
       [](xmw::Song& s) { s.instruments[0] = ManySamplesSong(33, 0).instruments[0]; },
       "instrument 1 has 33 samples"},
      {"1.03 pattern of 257 rows", true,
       [](xmw::Song& s) {
         s.version = xm::kLayout103;
         s.patterns[1].rows_field = 257;
       },
       "pattern 1 has 257 rows"},
      {"1.03 sample header of 41 bytes", true,
       [](xmw::Song& s) {
         s.version = xm::kLayout103;
         s.instruments[3].sample_header_size_field = 41;
       },
       "instrument 4 has a sample header of 41 bytes"},
      {"1.02 sample of 4194304 samples", true,
       [](xmw::Song& s) {
         s.version = xm::kLayout102;
         s.instruments[1].samples[0].length_field = 4194304;
       },
       "instrument 2 has a sample of 4194304 samples"},
  };
  for (const auto& c : cases) {
    xmw::Song song = LayoutSong();
    c.edit(song);
    const auto loaded = Load(song, true, c.compatible);
    EXPECT_FALSE(loaded.ok) << c.name;
    EXPECT_EQ(loaded.reason, c.reason) << c.name;
  }
  // The panel does not look at the version field itself.
  std::vector<uint8_t> bytes = xmw::WriteXm(LayoutSong());
  bytes[58] = 0x01;  // 1.01, minor byte first
  EXPECT_TRUE(test::LoadBytes(bytes).ok);
}

}  // namespace
}  // namespace vz::player

namespace vz::player {
namespace {

// Who saved a song, as the reference player names it (its --info "Tracker"
// line) for each of these files, with the rules following the class.
TEST(LoaderTest, KnowsWhoSavedTheSongAsTheReferenceDoes) {
  const auto ft2 = [](xmw::Song& s) { s.saved_as = xmw::SavedAs::kFastTracker2; };
  const auto mod_plug = [](xmw::Song& s) { s.saved_as = xmw::SavedAs::kModPlug; };
  const auto named = [](const char* name) { return [name](xmw::Song& s) { s.tracker = name; }; };
  const struct {
    const char* name;
    std::function<void(xmw::Song&)> edit;
    const char* tracker;
    Maker kind;
  } cases[] = {
      {"the tracker's own", ft2, "FastTracker 2 or compatible", kFastTracker2},
      {"a title that fills its field has no NUL to tell",
       [](xmw::Song& s) {
         s.saved_as = xmw::SavedAs::kModPlug;
         s.name = "twenty characters!!!";
       },
       "FastTracker 2 or compatible", kFastTracker2},
      {"an empty instrument of the tracker's 33 bytes",
       [](xmw::Song& s) {
         s.saved_as = xmw::SavedAs::kFastTracker2;
         s.AddInstrument("empty");
       },
       "FastTracker 2 or compatible", kFastTracker2},
      {"a title padded with NULs", mod_plug, "ModPlug Tracker 1.10 - 1.16", kModPlug},
      {"... unless a sample's reserved byte is set",
       [](xmw::Song& s) {
         s.saved_as = xmw::SavedAs::kModPlug;
         s.instruments[0].samples[0].reserved = 1;
       },
       "Unknown", kOtherMaker},
      {"ModPlug's empty instrument outweighs the reserved byte",
       [](xmw::Song& s) {
         s.saved_as = xmw::SavedAs::kModPlug;
         s.instruments[0].samples[0].reserved = 1;
         s.AddInstrument("empty");
       },
       "ModPlug Tracker 1.10 - 1.16", kModPlug},
      {"ModPlug's text chunk, whatever the title",
       [](xmw::Song& s) {
         s.saved_as = xmw::SavedAs::kModPlug;
         s.name = "twenty characters!!!";
         s.message = "hello";
       },
       "ModPlug Tracker 1.10 - 1.16", kModPlug},
      {"both loop bits on a sample date ModPlug's song to 1.09",
       [](xmw::Song& s) {
         s.saved_as = xmw::SavedAs::kModPlug;
         s.instruments[0].samples[0].type_field = 3 | 0x10;
       },
       "ModPlug Tracker 1.09", kModPlug},
      {"... and not the tracker's",
       [](xmw::Song& s) {
         s.saved_as = xmw::SavedAs::kFastTracker2;
         s.instruments[0].samples[0].type_field = 3 | 0x10;
       },
       "FastTracker 2 or compatible", kFastTracker2},
      {"263 bytes with the tracker's sample header size are neither's",
       [](xmw::Song& s) {
         s.saved_as = xmw::SavedAs::kFastTracker2;
         s.AddInstrument("empty").header_size_field = 263;
       },
       "Unknown", kOtherMaker},
      {"an empty instrument of neither's size",
       [](xmw::Song& s) {
         s.saved_as = xmw::SavedAs::kFastTracker2;
         s.AddInstrument("empty").header_size_field = 29;
       },
       "Unknown", kOtherMaker},
      {"the tracker's own in an older layout",
       [](xmw::Song& s) {
         s.saved_as = xmw::SavedAs::kFastTracker2;
         s.version = xm::kLayout103;
       },
       "FastTracker 2 or compatible", kFastTracker2},
      {"the tracker's name over a longer header",
       [](xmw::Song& s) {
         s.saved_as = xmw::SavedAs::kFastTracker2;
         s.header_size_field = 280;
       },
       "FastTracker v2.00", kOtherMaker},
      {"the older spelling", named(xm::kOldModPlugTrackerName), "ModPlug Tracker 1.0 beta",
       kModPlug},
      {"the name padded with NULs", named("FastTracker v2.00"), "FastTracker v2.00", kOtherMaker},
      {"OpenMPT", named("OpenMPT 1.28.00.12"), "OpenMPT 1.28.00.12", kOpenMpt},
      {"OpenMPT, a short version", named("OpenMPT 1.22.7.19"), "OpenMPT 1.22.07.19", kOpenMpt},
      {"OpenMPT, a release candidate", named("OpenMPT 1.17RC2"), "OpenMPT 1.17", kOpenMpt},
      {"OpenMPT before 1.17", named("OpenMPT 1.16"), "OpenMPT 1.16", kOtherMaker},
      {"... named as the file names it", named("OpenMPT 1.2"), "OpenMPT 1.2", kOtherMaker},
      {"OpenMPT, by two fields where the others are 0", named("OpenMPT 1.28.00.00"), "OpenMPT 1.28",
       kOpenMpt},
      {"... by four where they are not", named("OpenMPT 1.28.01"), "OpenMPT 1.28.01.00", kOpenMpt},
      {"a clone of the tracker", named("MilkyTracker 1.03.00"), "MilkyTracker 1.03.00",
       kTrackerClone},
      {"... named without its version", named("MilkyTracker"), "MilkyTracker", kOtherMaker},
      {"another program", named("MadTracker 2.0"), "MadTracker 2.0", kOtherMaker},
      {"no name", named(""), "Unknown", kOtherMaker},
  };
  for (const auto& c : cases) {
    xmw::Song song = BasicSong();
    c.edit(song);
    for (const bool compatible : {false, true}) {
      const auto loaded = Load(song, false, compatible);
      // The engine's own rules read every song as 1.04.
      if (!compatible && song.version != xm::kLayout104) continue;
      ASSERT_TRUE(loaded.ok) << c.name << ": " << loaded.reason;
      EXPECT_EQ(loaded.state->maker.name, c.tracker) << c.name;
      EXPECT_EQ(loaded.state->maker.kind, c.kind) << c.name;
      // ModPlug's rules hold in the tracker-compatible mode, for its songs only.
      EXPECT_EQ(loaded.state->rules.panning_slides_fourfold, c.kind == kModPlug && compatible)
          << c.name;
      EXPECT_EQ(loaded.state->rules.ramps_of5ms, c.kind == kFastTracker2 && compatible) << c.name;
    }
  }
}

// A rule that came with an OpenMPT version holds for songs saved from that
// version on, and for the tracker's and other programs' songs, not ModPlug's.
TEST(LoaderTest, RulesFollowTheVersionThatBroughtThem) {
  const struct {
    const char* tracker;
    xmw::SavedAs saved_as;
    bool steps;
    bool target_kept;
    bool reached_slides_down;
  } cases[] = {
      {"OpenMPT 1.20.00.68", xmw::SavedAs::kAsGiven, false, false, false},
      {"OpenMPT 1.20.00.69", xmw::SavedAs::kAsGiven, false, true, false},
      {"OpenMPT 1.22.07.18", xmw::SavedAs::kAsGiven, false, true, false},
      {"OpenMPT 1.22.07.19", xmw::SavedAs::kAsGiven, true, true, false},
      {"OpenMPT 1.28", xmw::SavedAs::kAsGiven, true, true, false},
      {"OpenMPT 1.30.00.3F", xmw::SavedAs::kAsGiven, true, true, false},
      {"OpenMPT 1.30.00.40", xmw::SavedAs::kAsGiven, true, true, true},
      {"", xmw::SavedAs::kFastTracker2, true, true, true},
      {"", xmw::SavedAs::kModPlug, false, false, false},
      {"MilkyTracker", xmw::SavedAs::kAsGiven, true, true, true},
  };
  for (const auto& c : cases) {
    xmw::Song song = BasicSong();
    song.tracker = c.tracker;
    song.saved_as = c.saved_as;
    const auto loaded = Load(song, false, true);
    ASSERT_TRUE(loaded.ok) << c.tracker;
    EXPECT_EQ(loaded.state->rules.finetune_in_steps, c.steps) << c.tracker;
    EXPECT_EQ(loaded.state->rules.tone_porta_target_kept, c.target_kept) << c.tracker;
    EXPECT_EQ(loaded.state->rules.reached_tone_porta_slides_down, c.reached_slides_down)
        << c.tracker;
  }
}

// OpenMPT took the tracker's way in place of ModPlug's one rule at a time: its
// songs play each ModPlug rule up to the version that replaced it and each of
// the tracker's from there on, as the reference plays them (measured on the
// likeness points saved under the versions either side).
TEST(LoaderTest, OpenMptSongsChangeEachRuleAtItsVersion) {
  const struct {
    const char* rule;
    bool TrackerRules::*flag;
    const char* last_before;
    const char* first;
    bool modplug_way;  // whether the rule is ModPlug's, on before the version
  } cases[] = {
      {"loop row carried", &TrackerRules::loop_row_carried, "OpenMPT 1.18.02.00",
       "OpenMPT 1.18.02.01", false},
      {"instrument keeps panning", &TrackerRules::instrument_keeps_panning, "OpenMPT 1.20.00.35",
       "OpenMPT 1.20.00.36", true},
      {"loop before break", &TrackerRules::loop_before_break, "OpenMPT 1.20.00.68",
       "OpenMPT 1.20.00.69", true},
      {"tremor silence ends", &TrackerRules::tremor_silence_ends, "OpenMPT 1.20.01.10",
       "OpenMPT 1.20.01.11", true},
      {"portamento memories apart", &TrackerRules::portamento_memories_apart, "OpenMPT 1.27.00.48",
       "OpenMPT 1.27.00.49", false},
      {"note delay in each repeat", &TrackerRules::note_delay_in_each_repeat, "OpenMPT 1.27.00.48",
       "OpenMPT 1.27.00.49", false},
  };
  for (const auto& c : cases) {
    for (const bool later : {false, true}) {
      xmw::Song song = BasicSong();
      song.tracker = later ? c.first : c.last_before;
      const auto loaded = Load(song, false, true);
      ASSERT_TRUE(loaded.ok) << song.tracker;
      EXPECT_EQ(loaded.state->rules.*c.flag, c.modplug_way != later)
          << c.rule << ", " << song.tracker;
    }
  }
}

TEST(ArenaTest, HandsOutZeroedBlocksWithinItsBudget) {
  Arena arena(1 << 20);
  auto* a = static_cast<uint8_t*>(arena.Allocate(100));
  ASSERT_NE(a, nullptr);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(a[i], 0);
  EXPECT_NE(arena.Allocate(600 << 10), nullptr);
  EXPECT_EQ(arena.Allocate(600 << 10), nullptr);  // would pass the budget
  EXPECT_NE(arena.Allocate(1000), nullptr);       // smaller blocks still fit
  EXPECT_EQ(arena.AllocateArray<uint64_t>(1ull << 61), nullptr);
  arena.Release();
  EXPECT_EQ(arena.used(), 0u);
  EXPECT_NE(arena.Allocate(900 << 10), nullptr);
}

}  // namespace
}  // namespace vz::player
