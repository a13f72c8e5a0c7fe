// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// Small modules that each show one rule where the engine's own playing and the
// tracker-compatible mode are compared: the mended faults, which both modes
// share, and the differences the compatible mode makes.

#include <gtest/gtest.h>

#include <functional>

#include "tests/unit/player/fixture.h"

namespace vz::player {
namespace {

using xmw::Cell;
using xmw::Note;

// Runs small songs through the player twice, once by the engine's own rules and once in the
// tracker-compatible mode, and compares one number from the player's state with the value wanted
// for each. A table entry edits a fresh base song, says how many ticks to run, and names a probe
// that reads the state afterwards. The test at the end loads the edited song, starts that many
// ticks and calls the probe. Equal wanted values mark a rule both modes share; different ones mark
// what the compatible mode changes.
struct ModeCase {
  const char* name;
  std::function<void(xmw::Song&)> edit;  // on a 2-channel song of 4 rows at speed 4
  int ticks;                             // ticks run before the probe
  std::function<int64_t(Engine::State&)> probe;
  int64_t want_engine;      // the engine's own rules
  int64_t want_compatible;  // PlayOptions::trackerCompatible
};

// Two patterns of four rows give loops, breaks and jumps somewhere to land. At speed 4 a row lasts
// 4 ticks and a pattern 16, and the tick counts in the table are built on these sizes, so changing
// them here shifts what the entries probe.
xmw::Song ModeSong() {
  xmw::Song song = test::BasicSong(2, 4);
  song.AddPattern(4);
  song.orders = {0, 1};
  song.speed = 4;
  return song;
}

int64_t Volume(Engine::State& s) {
  return s.channels[0].volume;
}
int64_t Panning(Engine::State& s) {
  return s.channels[0].panning;
}
int64_t Period(Engine::State& s) {
  return s.channels[0].period;
}
int64_t GlobalVolume(Engine::State& s) {
  return s.global_volume;
}
// 0 while the channel is on its first voice, 1 once a note moved it on.
int64_t VoiceIndex(Engine::State& s) {
  return s.channels[0].voice - s.voices;
}
int64_t Sounding(Engine::State& s) {
  // This tests only for a null pointer, so a voice that holds the empty sample counts as sounding
  // too. PlaysEmptySample tells that state apart.
  return s.channels[0].voice->sample != nullptr;
}
int64_t KeyOff(Engine::State& s) {
  return s.channels[0].key_off;
}
int64_t PlaysEmptySample(Engine::State& s) {
  return s.channels[0].voice->sample == &s.empty_sample;
}
// Where the channel's voice plays, in pages of 256 samples (the unit of 9xx).
int64_t SamplePages(Engine::State& s) {
  // The position keeps its fraction in the low 32 bits, and 8 more bits divide by 256. A start at
  // sample 1024 reads as page 4.
  return static_cast<int64_t>(s.channels[0].voice->position >> 40);
}
int64_t FirstVoicePosition(Engine::State& s) {
  // This reads the first voice itself, not the channel's current one, so the value still belongs
  // to the first note if the channel moves on. The shift drops the fraction and leaves whole
  // samples.
  return s.voices[0].position >> 32;
}
int64_t VolumeOffset(Engine::State& s) {
  return s.channels[0].volume_offset;
}
// The row started last: order << 8 | row.
int64_t OrderAndRow(Engine::State& s) {
  // The shift binds tighter than the bar, so order 1, row 3 reads as 256 + 3 = 259.
  return s.order << 8 | s.row;
}

// Writes into pattern 0 only and replaces the whole cell, so a second Put on the same row and
// channel wipes the first. A cell reads note, instrument, volume column, effect, parameter.
void Put(xmw::Song& song, int row, Cell cell, int channel = 0) {
  song.patterns[0].At(row, channel) = cell;
}
int64_t PeriodOffset(Engine::State& s) {
  return s.channels[0].period_offset;
}
// Successive ticks read 64, 48, 32, 16 and 0, so an output value tells how many steps the envelope
// has taken.
void FallingEnvelope(xmw::Song& s) {
  s.instruments[0].volume_envelope.points = {{0, 64}, {4, 0}};
  s.instruments[0].volume_envelope.on = true;
}
int64_t TotalVolume(Engine::State& s) {
  // The scale depends on the mode: full volume reads 127 in the engine's own rules and 16320 in
  // the compatible mode, which is why wanted pairs such as 63 and 8160 both mean half.
  return s.channels[0].voice->total_volume;
}

// Instrument 2: the square at sample volume 16, hard left.
void AddQuietInstrument(xmw::Song& song) {
  // The sample is a copy of instrument 1's, so the waveform is the same and only volume and
  // panning show which instrument a channel took its values from: 16 and 0 here, 64 and 128 there.
  xmw::Instrument& quiet = song.AddInstrument("quiet");
  quiet.samples.push_back(song.instruments[0].samples[0]);
  quiet.samples[0].volume = 16;
  quiet.samples[0].panning = 0;
}

const uint8_t C4 = Note("C-4"), D4 = Note("D-4");
// This comes to 4608. A semitone is 64 units and a higher note has a smaller period, so D-4 is
// 4608 - 128 = 4480.
constexpr int32_t kPeriodC4 = 7680 - 64 * 48;  // linear periods

// Ticks are written as whole rows plus ticks into the next: 4 + 3 runs row 0, then ticks 0, 1 and
// 2 of row 1, and probes after tick 2. A name that opens with "..." carries on from an earlier
// entry, not always the one directly above.
const ModeCase kCases[] = {
    // Faults of the engine's rules, mended in both modes.
    {"a note delay of 0 starts the note at once",
     [](xmw::Song& s) {
       // The delay's tick is the row's first, so a single tick must be enough to start the voice.
       Put(s, 0, {C4, 1, 0, xm::kExtended, xm::ExtendedParam(xm::kNoteDelay, 0)});
     },
     1, [](Engine::State& s) { return int64_t{s.channels[0].voice->sample != nullptr}; }, 1, 1},
    {"a delayed key-off releases the note at its tick (the tracker then starts its envelopes over)",
     [](xmw::Song& s) {
       Put(s, 0, {C4, 1, 0, 0, 0});
       // Tick 2 is the third of its row, hence 4 + 3. The compatible mode wants 0 because the
       // release flag is clear again once the envelopes have started over.
       Put(s, 1, {xm::kKeyOffNote, 0, 0, xm::kExtended, xm::ExtendedParam(xm::kNoteDelay, 2)});
     },
     4 + 3, KeyOff, 1, 0},
    {"... and does not start a note",
     [](xmw::Song& s) {
       Put(s, 0, {C4, 1, 0, 0, 0});
       // The probe waits for the end of the row. The voice must still be the first one, the C-4's,
       // after the delayed key-off has passed.
       Put(s, 1, {xm::kKeyOffNote, 0, 0, xm::kExtended, xm::ExtendedParam(xm::kNoteDelay, 2)});
     },
     4 + 4, VoiceIndex, 0, 0},
    {"... nor releases it before its tick",
     [](xmw::Song& s) {
       Put(s, 0, {C4, 1, 0, 0, 0});
       // Two ticks into the row the last one run is tick 1, just before the delay's.
       Put(s, 1, {xm::kKeyOffNote, 0, 0, xm::kExtended, xm::ExtendedParam(xm::kNoteDelay, 2)});
     },
     4 + 2, KeyOff, 0, 0},
    {"a delayed first note takes its sample's panning",
     [](xmw::Song& s) {
       Put(s, 0, {C4, 1, 0, xm::kExtended, xm::ExtendedParam(xm::kNoteDelay, 2)});
     },
     3, Panning, 128, 128},
    {"a delayed note without instrument keeps the channel's volume",
     [](xmw::Song& s) {
       Put(s, 0, {C4, 1, 0x10 + 20, 0, 0});
       // D-4 names no instrument, so the sample's volume of 64 must not be loaded over the
       // column's 20.
       Put(s, 1, {D4, 0, 0, xm::kExtended, xm::ExtendedParam(xm::kNoteDelay, 2)});
     },
     4 + 3, Volume, 20, 20},
    {"... and its panning",
     [](xmw::Song& s) {
       // 0x30 differs from the sample's own 128, so panning reloaded by the delayed note would
       // show.
       Put(s, 0, {C4, 1, 0, xm::kSetPanning, 0x30});
       Put(s, 1, {D4, 0, 0, xm::kExtended, xm::ExtendedParam(xm::kNoteDelay, 2)});
     },
     4 + 3, Panning, 0x30, 0x30},
    {"a volume slide stops at 0, so a slide up starts from there",
     [](xmw::Song& s) {
       // Three ticks of 15 would take 2 down to -43. Held at 0, the next row's three steps of 1
       // end at 3; without the stop they would end at -40.
       Put(s, 0, {C4, 1, 0x10 + 2, xm::kVolumeSlide, 0x0F});
       Put(s, 1, {0, 0, 0, xm::kVolumeSlide, 0x10});
     },
     4 + 4, Volume, 3, 3},
    {"a fine volume slide stops at 64",
     [](xmw::Song& s) {
       // 60 + 15 would be 75. A fine slide acts on the row's first tick, so one tick shows the
       // limit.
       Put(s, 0, {C4, 1, 0x10 + 60, xm::kExtended, xm::ExtendedParam(xm::kFineVolumeUp, 15)});
     },
     1, Volume, 64, 64},
    {"a volume-column slide stops at 64",
     [](xmw::Song& s) {
       Put(s, 0, {C4, 1, 0, xm::kSetVolume, 60});
       // The column slides up by 15 from 60. The row after it slides down by 3 in all, so a volume
       // that had secretly run past 64 would end above 61.
       Put(s, 1, {0, 0, 0x7F, 0, 0});
       Put(s, 2, {0, 0, 0, xm::kVolumeSlide, 0x01});  // down 1 on each later tick
     },
     4 + 4 + 4, Volume, 64 - 3, 64 - 3},
    {"set volume above 64 is 64",
     [](xmw::Song& s) {
       Put(s, 0, {C4, 1, 0, xm::kSetVolume, 0x80});
     },
     1, Volume, 64, 64},
    {"multi retrigger doubling stops at 64, where the volume column's volume holds",
     [](xmw::Song& s) {
       // The parameter's F doubles the volume and its 1 retriggers on each tick. The engine takes
       // 40 to 80 and stops at 64, while in the compatible mode the column's 40 stands.
       Put(s, 0, {C4, 1, 0x10 + 40, xm::kMultiRetrig, 0xF1});
     },
     3, Volume, 64, 40},
    {"... as it does in ModPlug's songs",
     [](xmw::Song& s) {
       s.saved_as = xmw::SavedAs::kModPlug;
       // The same cell as above, but here the doubling takes effect in the compatible mode as
       // well, so both end at 64.
       Put(s, 0, {C4, 1, 0x10 + 40, xm::kMultiRetrig, 0xF1});
     },
     3, Volume, 64, 64},
    {"multi retrigger of interval 0 halves on every tick but the note's",
     [](xmw::Song& s) {
       // The 7 halves the volume. Tick 0 belongs to the note, then tick 1 gives 32 and tick 2
       // gives 16.
       Put(s, 0, {C4, 1, 0, xm::kMultiRetrig, 0x70});
     },
     3, Volume, 64, 16},
    {"... and starts nothing on a channel that has played no note",
     [](xmw::Song& s) {
       // An instrument number alone gives the channel no note to repeat, so the voice must still
       // have no sample after tick 1 in the compatible mode.
       Put(s, 0, {0, 1, 0, xm::kMultiRetrig, 0x01});
     },
     2, Sounding, 1, 0},
    {"... and keeps the interval of the one before",
     [](xmw::Song& s) {
       Put(s, 0, {C4, 1, 0, xm::kMultiRetrig, 0x02});
       // The 0 in 0x70 leaves the interval at the 2 set on row 0. Two ticks into this row the
       // volume has been halved once, from 64 to 32.
       Put(s, 1, {0, 0, 0, xm::kMultiRetrig, 0x70});
     },
     4 + 2, Volume, 64, 32},
    {"global volume above 64 is 64",
     [](xmw::Song& s) {
       Put(s, 0, {0, 0, 0, xm::kGlobalVolume, 0x80});
     },
     1, GlobalVolume, 64, 64},
    {"a global volume slide stops at 64",
     [](xmw::Song& s) {
       Put(s, 0, {0, 0, 0, xm::kGlobalVolume, 48});
       // Three ticks of 15 would take 48 to 93.
       Put(s, 1, {0, 0, 0, xm::kGlobalVolumeSlide, 0xF0});
     },
     4 + 4, GlobalVolume, 64, 64},
    {"a global volume slide stops at 0",
     [](xmw::Song& s) {
       Put(s, 0, {0, 0, 0, xm::kGlobalVolume, 8});
       // Three ticks of 15 would take 8 to -37.
       Put(s, 1, {0, 0, 0, xm::kGlobalVolumeSlide, 0x0F});
     },
     4 + 4, GlobalVolume, 0, 0},
    {"a sample offset past the end with a note silences the channel",
     [](xmw::Song& s) {
       s.instruments[0].samples[0] = xmw::Sample::OneShot(std::vector<int16_t>(600, 1000));
       // Offset 3 is sample 768, past the 600 there are.
       Put(s, 0, {C4, 1, 0, xm::kSampleOffset, 0x03});
     },
     1, PlaysEmptySample, 1, 1},
    {"... and so does one past a looped sample's loop end, short of its end",
     [](xmw::Song& s) {
       s.instruments[0].samples[0] = xmw::Sample::Looped(std::vector<int16_t>(1200, 1000), 100, 400);
       // Offset 2 is sample 512: past the loop but well inside the 1200 samples, so only the loop
       // end can be what silences the note.
       Put(s, 0, {C4, 1, 0, xm::kSampleOffset, 0x02});
     },
     1, PlaysEmptySample, 0, 1},
    {"... but not in ModPlug's songs",
     [](xmw::Song& s) {
       s.saved_as = xmw::SavedAs::kModPlug;
       s.instruments[0].samples[0] = xmw::Sample::Looped(std::vector<int16_t>(1200, 1000), 100, 400);
       Put(s, 0, {C4, 1, 0, xm::kSampleOffset, 0x02});
     },
     1, PlaysEmptySample, 0, 0},
    {"... and without a note leaves the playing voice alone",
     [](xmw::Song& s) {
       s.instruments[0].samples[0] = xmw::Sample::OneShot(std::vector<int16_t>(600, 1000));
       Put(s, 0, {C4, 1, 0, xm::kSampleOffset, 0x02});
       // Sample 768 is past the end, but no note asks for it. Starting ticks renders no sound, so
       // the voice still stands at exactly the 512 where row 0 put it.
       Put(s, 1, {0, 0, 0, xm::kSampleOffset, 0x03});
     },
     4 + 1, FirstVoicePosition, 512, 512},
    {"E5y sets the finetune of the row's note",
     [](xmw::Song& s) {
       // A setting of 15 is 7 steps above the middle value 8, and each step lowers the period by
       // 8: 4608 - 56 = 4552.
       Put(s, 0, {C4, 1, 0, xm::kExtended, xm::ExtendedParam(xm::kSetFinetune, 15)});
     },
     1, Period, kPeriodC4 - 56, kPeriodC4 - 56},
    {"... and of no later note",
     [](xmw::Song& s) {
       Put(s, 0, {C4, 1, 0, xm::kExtended, xm::ExtendedParam(xm::kSetFinetune, 15)});
       // No instrument number stands here, so the return to 4608 shows that the setting was not
       // kept with the channel.
       Put(s, 1, {C4, 0, 0, 0, 0});
     },
     4 + 1, Period, kPeriodC4, kPeriodC4},
    // An envelope falling by 16 a tick: a delayed note's envelope takes its
    // first step on the delay's tick, and is heard on the ticks after it.
    {"a delayed note's envelope starts on its tick",
     [](xmw::Song& s) {
       FallingEnvelope(s);
       // The note starts on tick 1 with the envelope at 64, and tick 2 reads 48.
       Put(s, 0, {C4, 1, 0, xm::kExtended, xm::ExtendedParam(xm::kNoteDelay, 1)});
     },
     3, [](Engine::State& s) { return int64_t{s.channels[0].volume_envelope.output}; }, 48, 48},
    {"... and is heard on the ticks after it",
     [](xmw::Song& s) {
       FallingEnvelope(s);
       // One tick further on, tick 3 reads 32 of 64, so the voice is at half: 127 / 2 gives 63 and
       // 16320 / 2 gives 8160.
       Put(s, 0, {C4, 1, 0, xm::kExtended, xm::ExtendedParam(xm::kNoteDelay, 1)});
     },
     4, TotalVolume, 63, 8160},
    // Full volume is 127 whole steps, or 16320 fine ones.
    {"a global volume set on a later channel reaches an earlier one on its tick",
     [](xmw::Song& s) {
       Put(s, 0, {C4, 1, 0, 0, 0});
       // Channel 0 comes before channel 1 and has an empty cell here, so it must be given its new
       // total after the later channel has changed the global volume, or it would lag behind.
       Put(s, 1, {0, 0, 0, xm::kGlobalVolume, 32}, 1);
     },
     4 + 1, TotalVolume, 63, 8160},
    {"a global volume slide reaches a channel that changes nothing else, tick by tick",
     [](xmw::Song& s) {
       Put(s, 0, {C4, 1, 0, 0, 0});
       // Ticks 1 and 2 take the global volume from 64 to 48, three quarters: 127 gives 95 and
       // 16320 gives 12240.
       Put(s, 1, {0, 0, 0, xm::kGlobalVolumeSlide, 0x08}, 1);
     },
     4 + 3, TotalVolume, 95, 12240},

    // Where the compatible mode follows the tracker.
    {"a pattern loop's row starts the next pattern",
     [](xmw::Song& s) {
       Put(s, 1, {0, 0, 0, xm::kExtended, xm::ExtendedParam(xm::kPatternLoop, 0)});
       // The rows played are 0, 1, 2, 1, 2, 3, six in all, so tick 25 is the first of the next
       // pattern. The compatible mode enters it at row 1, where the loop began.
       Put(s, 2, {0, 0, 0, xm::kExtended, xm::ExtendedParam(xm::kPatternLoop, 1)});
     },
     6 * 4 + 1, OrderAndRow, 1 << 8 | 0, 1 << 8 | 1},
    {"... unless a jump names the row",
     [](xmw::Song& s) {
       Put(s, 1, {0, 0, 0, xm::kExtended, xm::ExtendedParam(xm::kPatternLoop, 0)});
       Put(s, 2, {0, 0, 0, xm::kExtended, xm::ExtendedParam(xm::kPatternLoop, 1)});
       // The jump names a row, 0, and that wins over the row left by the loop.
       Put(s, 3, {0, 0, 0, xm::kPositionJump, 0x01});
     },
     6 * 4 + 1, OrderAndRow, 1 << 8 | 0, 1 << 8 | 0},
    {"a loop set that would go round for ever goes on to the next pattern",
     [](xmw::Song& s) {
       // The second E61 finds the count at 0 each time and jumps back, where
       // the first finds it at 1 and lets the rows through: the passes repeat.
       Put(s, 0, {0, 0, 0, xm::kExtended, xm::ExtendedParam(xm::kPatternLoop, 0)});
       Put(s, 1, {0, 0, 0, xm::kExtended, xm::ExtendedParam(xm::kPatternLoop, 1)});
       // The rows go 0, 1, 0, 1, 2, 3 before this jump would start the same pass again. Tick 25
       // shows the choice: back to row 0 in the engine, on to order 1 in the compatible mode.
       Put(s, 3, {0, 0, 0, xm::kExtended, xm::ExtendedParam(xm::kPatternLoop, 1)});
     },
     6 * 4 + 1, OrderAndRow, 0 << 8 | 0, 1 << 8 | 0},
    {"an Amiga slide up past the lowest period ends the note",
     [](xmw::Song& s) {
       s.linear_periods = false;
       Put(s, 0, {Note("C-7"), 1, 0, xm::kPortaUp, 0x40});  // period 214, 256 a tick
     },
     2, PlaysEmptySample, 0, 1},
    {"... as does a fine slide",
     [](xmw::Song& s) {
       s.linear_periods = false;
       Put(s, 0, {Note("C-7"), 1, 0, xm::kExtended, xm::ExtendedParam(xm::kFinePortaUp, 15)});
       Put(s, 1, {0, 0, 0, xm::kExtended, xm::ExtendedParam(xm::kFinePortaUp, 15)});
       Put(s, 2, {0, 0, 0, xm::kExtended, xm::ExtendedParam(xm::kFinePortaUp, 15)});
       // The period goes 214, 154, 94, 34, -26, one fine slide of 60 on the first tick of each
       // row, so the probe runs three rows and one tick.
       Put(s, 3, {0, 0, 0, xm::kExtended, xm::ExtendedParam(xm::kFinePortaUp, 15)});  // 214 - 4 * 60
     },
     3 * 4 + 1, PlaysEmptySample, 0, 1},
    {"a volume-column vibrato of depth 0 keeps the depth",
     [](xmw::Song& s) {
       Put(s, 0, {C4, 1, 0, xm::kVibrato, 0x46});
       // The effect's 0 means "keep what is set", and the engine reads the column's 0 as a new
       // depth. The compatible mode must still hold the 6 from row 0.
       Put(s, 1, {0, 0, xm::ColumnByte(xm::kColumnVibrato, 0), xm::kVibrato, 0x00});
     },
     4 + 2, [](Engine::State& s) -> int64_t { return s.channels[0].vibrato_depth; }, 0, 6},
    {"... and its first tick holds the wave where it stands",
     [](xmw::Song& s) {
       Put(s, 0, {C4, 1, 0, xm::kVibrato, 0x88});
       // Row 0 reads the wave at 0, 8 and 16 and leaves it at 24, where its value is 90. With
       // depth 8 that is -45, held on this row's first tick and not dropped to 0.
       Put(s, 1, {0, 0, 0xB8, 0, 0});
     },
     4 + 1, PeriodOffset, 0, -(8 * 90) / 16},
    {"the volume column's vibrato speed also vibrates in ModPlug's songs",
     [](xmw::Song& s) {
       s.saved_as = xmw::SavedAs::kModPlug;
       Put(s, 0, {C4, 1, 0, xm::kVibrato, 0x88});
       // Three ticks of speed 8 on row 0 reach 24, and three more from the column reach 48.
       Put(s, 1, {0, 0, 0xA8, 0, 0});
     },
     4 + 4, [](Engine::State& s) -> int64_t { return s.channels[0].vibrato_position; }, 32, 48},
    {"... where a vibrato in both columns steps once a tick",
     [](xmw::Song& s) {
       s.saved_as = xmw::SavedAs::kModPlug;
       // Ticks 1 and 2 step by 8 once each, which makes 16. Stepping for both columns would go
       // further, as the engine's 40 shows.
       Put(s, 0, {C4, 1, xm::ColumnByte(xm::kColumnVibrato, 8), xm::kVibrato, 0x80});
     },
     3, [](Engine::State& s) -> int64_t { return s.channels[0].vibrato_position; }, 40, 16},
    {"EC0 cuts the note at once",
     [](xmw::Song& s) {
       Put(s, 0, {C4, 1, 0, xm::kExtended, xm::ExtendedParam(xm::kNoteCut, 0)});
     },
     1, Volume, 64, 0},
    {"K with a tick waits for it",
     [](xmw::Song& s) {
       // Two ticks stop just short of the named tick 2, so the compatible mode has not released
       // yet.
       Put(s, 0, {C4, 1, 0, xm::kKeyOff, 2});
     },
     2, KeyOff, 1, 0},
    {"... and releases there",
     [](xmw::Song& s) {
       Put(s, 0, {C4, 1, 0, xm::kKeyOff, 2});
     },
     3, KeyOff, 1, 1},
    {"... where its volume envelope leaves the sustain on that very tick",
     [](xmw::Song& s) {
       xmw::Envelope& e = s.instruments[0].volume_envelope;
       e.on = e.sustain = true;
       e.points = {{0, 64}, {1, 64}, {3, 0}};
       // The compatible mode holds point 1 until the release on tick 2, so tick 3 reads 32, one
       // step down. Leaving the sustain a tick later would still read 64. The engine released on
       // tick 0 and is at the end already.
       e.sustain_point = 1;
       Put(s, 0, {C4, 1, 0, xm::kKeyOff, 2});
     },
     4, [](Engine::State& s) { return int64_t{s.channels[0].volume_envelope.output}; }, 0, 32},
    {"a note with an instrument beyond the song is silent",
     [](xmw::Song& s) {
       // The song has one instrument, so 5 names nothing. The compatible mode puts the empty
       // sample on the voice instead of starting a note.
       Put(s, 0, {C4, 5, 0, 0, 0});
     },
     1, PlaysEmptySample, 0, 1},
    {"... and so are the notes after such a number",
     [](xmw::Song& s) {
       Put(s, 0, {C4, 1, 0, 0, 0});
       // A number alone starts nothing on this row, but it is remembered, and D-4 on the next row
       // must take it and not fall back to instrument 1.
       Put(s, 1, {0, 5, 0, 0, 0});
       Put(s, 2, {D4, 0, 0, 0, 0});
     },
     4 + 4 + 1, PlaysEmptySample, 0, 1},
    {"a centred voice is 6 dB down on each side in both modes, as the reference renders it",
     [](xmw::Song& s) {
       Put(s, 0, {C4, 1, 0, 0, 0});
     },
     // A full-volume voice in the middle: half of it on each side (127 whole
     // steps, or 16320 fine ones of 1/128).
     1, [](Engine::State& s) { return int64_t{s.channels[0].voice->right_target}; }, 63, 8160},
    {"a centred note at volume 1 is heard with fine volumes",
     [](xmw::Song& s) {
       // 0x11 is volume 1. In whole steps 127 / 64 is 1, and its half is lost as 0. In fine ones
       // 16320 / 64 is 255, and its half rounds to 128.
       Put(s, 0, {C4, 1, 0x11, 0, 0});
     },
     1, [](Engine::State& s) { return int64_t{s.channels[0].voice->right_target}; }, 0, 128},
    // Three ticks of 4xF from position 0: the engine has stepped to 8, the
    // tracker to 4.
    {"vibrato is four times deeper and lowers linear periods' pitch first",
     [](xmw::Song& s) {
       // Both values come from depth 15. The engine has 15 * 90 = 1350, shifted down to 21; the
       // compatible mode has 15 * 49 = 735, and a sixteenth of it is 45, taken off the period.
       Put(s, 0, {C4, 1, 0, xm::kVibrato, 0x4F});
     },
     3, PeriodOffset, (15 * 90 >> 5) >> 1, -(15 * 49 / 16)},
    {"... and the Amiga table's too",
     [](xmw::Song& s) {
       s.linear_periods = false;
       // The size is the same 45 as with linear periods, but the sign turns, so the first half of
       // the wave adds to the period.
       Put(s, 0, {C4, 1, 0, xm::kVibrato, 0x4F});
     },
     3, PeriodOffset, (15 * 90 >> 5) >> 1, 15 * 49 / 16},
    {"a note delay without a note starts the last note tuned by the row's sample",
     [](xmw::Song& s) {
       s.AddInstrument("octave up").samples.push_back(s.instruments[0].samples[0]);
       // Twelve semitones are 12 * 64 = 768, so 4608 becomes 3840 if the row's sample does the
       // tuning.
       s.instruments[1].samples[0].relative_note = 12;
       Put(s, 0, {C4, 1, 0, 0, 0});
       Put(s, 1, {0, 2, 0, xm::kExtended, xm::ExtendedParam(xm::kNoteDelay, 2)});
     },
     4 + 3, Period, kPeriodC4, kPeriodC4 - 12 * 64},
    {"... but starts nothing in ModPlug's songs",
     [](xmw::Song& s) {
       s.saved_as = xmw::SavedAs::kModPlug;
       Put(s, 0, {C4, 1, 0, 0, 0});
       // A second note would move the channel to its next voice, so index 0 shows that none was
       // started.
       Put(s, 1, {0, 1, 0x10 + 20, xm::kExtended, xm::ExtendedParam(xm::kNoteDelay, 2)});
     },
     4 + 3, VoiceIndex, 1, 0},
    {"a note delay starts its note again in each repeat of EEx",
     [](xmw::Song& s) {
       Put(s, 0, {C4, 1, 0, xm::kExtended, xm::ExtendedParam(xm::kNoteDelay, 2)});
       // The delay on channel 1 plays the row twice, ticks 0 to 3 and 4 to 7. The note starts on
       // tick 2 and again on tick 6, the seventh run, which moves the channel to its second voice.
       Put(s, 0, {0, 0, 0, xm::kExtended, xm::ExtendedParam(xm::kPatternDelay, 1)}, 1);
     },
     4 + 3, VoiceIndex, 0, 1},
    {"... and never when it is as long as the speed",
     [](xmw::Song& s) {
       // Each pass counts its ticks from 0 to 3, so a delay of 4 is not reached in either. Nine
       // ticks cover both passes and the next row's first tick.
       Put(s, 0, {C4, 1, 0, xm::kExtended, xm::ExtendedParam(xm::kNoteDelay, 4)});
       Put(s, 0, {0, 0, 0, xm::kExtended, xm::ExtendedParam(xm::kPatternDelay, 1)}, 1);
     },
     4 + 5, Sounding, 1, 0},
    {"... but counts through the repeats in ModPlug's songs",
     [](xmw::Song& s) {
       s.saved_as = xmw::SavedAs::kModPlug;
       // Counted through both passes, the delay's tick 4 is the first of the repeat, so the note
       // does start.
       Put(s, 0, {C4, 1, 0, xm::kExtended, xm::ExtendedParam(xm::kNoteDelay, 4)});
       Put(s, 0, {0, 0, 0, xm::kExtended, xm::ExtendedParam(xm::kPatternDelay, 1)}, 1);
     },
     4 + 5, Sounding, 1, 1},
    {"a note delay's tick ramps short as a row's first tick",
     [](xmw::Song& s) {
       Put(s, 0, {C4, 1, 0, 0, 0});
       Put(s, 1, {0, 0, 0x10 + 32, xm::kExtended, xm::ExtendedParam(xm::kNoteDelay, 2)});
     },
     4 + 3, [](Engine::State& s) { return int64_t{s.channels[0].voice->long_ramp}; }, 0, 0},
    {"an empty cell ramps its envelope's step over the row's first tick",
     [](xmw::Song& s) {
       FallingEnvelope(s);
       // The empty row still has an envelope step to reach. 960 is 120000 / 125, the samples of
       // one tick at 125 BPM, so the ramp takes the whole tick.
       Put(s, 0, {C4, 1, 0, 0, 0});
     },
     4 + 1, [](Engine::State& s) { return int64_t{s.channels[0].voice->long_ramp}; }, 0, 960},
    {"... though its volume column acts at its tick",
     [](xmw::Song& s) {
       s.saved_as = xmw::SavedAs::kModPlug;
       Put(s, 0, {C4, 1, 0, 0, 0});
       // This goes with the note delay rule for ModPlug's songs: no note starts, yet on tick 2 the
       // column's 20 replaces the volume.
       Put(s, 1, {0, 1, 0x10 + 20, xm::kExtended, xm::ExtendedParam(xm::kNoteDelay, 2)});
     },
     4 + 3, Volume, 20, 20},
    {"tremor does not step on the row's first tick",
     [](xmw::Song& s) {
       // After one tick the counter must still be 0 in the compatible mode, or the pattern of
       // sound and silence would run a tick early.
       Put(s, 0, {C4, 1, 0, xm::kTremor, 0x11});
     },
     1, [](Engine::State& s) { return int64_t{s.channels[0].tremor_counter}; }, 1, 0},
    {"a tremor's silence outlasts the effect",
     [](xmw::Song& s) {
       // The next row is empty and the effect is gone, but an offset of -64 still cancels the full
       // volume of 64 on its first tick.
       Put(s, 0, {C4, 1, 0, xm::kTremor, 0x11});
     },
     4 + 1, VolumeOffset, 0, -64},
    {"... until an instrument number starts it over",
     [](xmw::Song& s) {
       Put(s, 0, {C4, 1, 0, xm::kTremor, 0x11});
       Put(s, 1, {0, 1, 0, 0, 0});
     },
     4 + 1, VolumeOffset, 0, 0},
    {"a pattern delay repeats its row at the speed the row ends with",
     [](xmw::Song& s) {
       Put(s, 0, {C4, 1, 0, xm::kExtended, xm::ExtendedParam(xm::kPatternDelay, 1)});
       // The speed changes on the same row, so both passes last 3 ticks. Six ticks finish them and
       // the seventh starts row 1; the engine is still in row 0.
       Put(s, 0, {0, 0, 0, xm::kSpeedTempo, 3}, 1);
     },
     2 * 3 + 1, OrderAndRow, 0, 1},
    {"a key-off without volume envelope leaves the note playing at volume 0",
     [](xmw::Song& s) {
       Put(s, 0, {C4, 1, 0, 0, 0});
       // The instrument has no volume envelope here, so releasing sets the volume to 0 instead of
       // waiting for a fade.
       Put(s, 1, {xm::kKeyOffNote, 0, 0, 0, 0});
     },
     4 + 1, Volume, 64, 0},
    {"... which a later volume brings back",
     [](xmw::Song& s) {
       Put(s, 0, {C4, 1, 0, 0, 0});
       Put(s, 1, {xm::kKeyOffNote, 0, 0, 0, 0});
       // The voice was kept running through the silence, so volume 32 alone makes it heard again,
       // at half of 16320.
       Put(s, 2, {0, 0, 0x10 + 32, 0, 0});
     },
     4 + 4 + 1, TotalVolume, 0, 16320 / 2},
    {"... as does the volume column beside it",
     [](xmw::Song& s) {
       Put(s, 0, {C4, 1, 0, 0, 0});
       // Both stand in one cell, so the key-off's 0 must be applied before the column's 32.
       Put(s, 1, {xm::kKeyOffNote, 0, 0x10 + 32, 0, 0});
     },
     4 + 1, TotalVolume, 0, 16320 / 2},
    {"... but fades from the key-off at the instrument's fadeout",
     [](xmw::Song& s) {
       // The fade begins on the key-off's own tick. Four ticks of row 1 and one of row 2 take off
       // 5/32, which leaves 27/32 of the 8160 that volume 32 gives, or 6885.
       s.instruments[0].fadeout = 1024;  // 1/32 a tick
       Put(s, 0, {C4, 1, 0, 0, 0});
       Put(s, 1, {xm::kKeyOffNote, 0, 0, 0, 0});
       Put(s, 2, {0, 0, 0x10 + 32, 0, 0});
     },
     4 + 4 + 1, TotalVolume, 0, 16320 / 2 * 27 / 32},
    {"... as does the volume an instrument number beside it brings back",
     [](xmw::Song& s) {
       s.instruments[0].fadeout = 1024;
       Put(s, 0, {C4, 1, 0, 0, 0});
       // The number restores 64, not 32, so five ticks of fading leave 16320 * 27 / 32 = 13770.
       Put(s, 1, {xm::kKeyOffNote, 1, 0, 0, 0});
     },
     4 + 4 + 1, TotalVolume, 0, 16320 * 27 / 32},
    {"... as does Kxx's in ModPlug's songs, keeping the volume",
     [](xmw::Song& s) {
       s.saved_as = xmw::SavedAs::kModPlug;
       s.instruments[0].fadeout = 1024;
       Put(s, 0, {C4, 1, 0, 0, 0});
       Put(s, 1, {0, 0, 0, xm::kKeyOff, 0});
     },
     4 + 4 + 1, TotalVolume, 0, 16320 * 27 / 32},
    {"... but not in ModPlug's songs",
     [](xmw::Song& s) {
       s.saved_as = xmw::SavedAs::kModPlug;
       s.instruments[0].fadeout = 1024;
       Put(s, 0, {C4, 1, 0, 0, 0});
       Put(s, 1, {xm::kKeyOffNote, 0, 0, 0, 0});
       // The fadeout is set just as in the entry that fades, so a result of exactly 8160 shows
       // that the fade did not run.
       Put(s, 2, {0, 0, 0x10 + 32, 0, 0});
     },
     4 + 4 + 1, TotalVolume, 0, 16320 / 2},
    {"a key-off delayed by EDx beside an instrument number takes the sample's volume back",
     [](xmw::Song& s) {
       Put(s, 0, {C4, 1, 0, 0, 0});
       // The number's volume must win at the delay's tick: the sample's full 64, not the key-off's
       // 0.
       Put(s, 1, {xm::kKeyOffNote, 1, 0, xm::kExtended, xm::ExtendedParam(xm::kNoteDelay, 2)});
     },
     4 + 3, TotalVolume, 0, 16320},
    {"... and not the panning the volume column names",
     [](xmw::Song& s) {
       Put(s, 0, {C4, 1, 0, 0, 0});
       // The column asks for hard left. The panning has to stay at 0x80, so the column is passed
       // over for a delayed key-off.
       Put(s, 1, {xm::kKeyOffNote, 1, xm::ColumnByte(xm::kColumnSetPanning, 0), xm::kExtended, xm::ExtendedParam(xm::kNoteDelay, 2)});
     },
     4 + 3, Panning, 0x80, 0x80},
    {"... but goes silent and takes it in ModPlug's songs",
     [](xmw::Song& s) {
       s.saved_as = xmw::SavedAs::kModPlug;
       Put(s, 0, {C4, 1, 0, 0, 0});
       // The probe packs two values, total volume above the low 8 bits and panning in them. 0x80
       // is silence at the centre, 0x00 silence at hard left.
       Put(s, 1, {xm::kKeyOffNote, 1, xm::ColumnByte(xm::kColumnSetPanning, 0), xm::kExtended, xm::ExtendedParam(xm::kNoteDelay, 2)});
     },
     4 + 3, [](Engine::State& s) { return TotalVolume(s) << 8 | Panning(s); }, 0x80, 0x00},
    {"K00 releases before the row's instrument number, which brings the volume back",
     [](xmw::Song& s) {
       Put(s, 0, {C4, 1, 0, 0, 0});
       // The order within the cell matters: the release sets 0 first, then the number loads the
       // sample's 64. The other way round would end silent.
       Put(s, 1, {0, 1, 0, xm::kKeyOff, 0});
     },
     4 + 1, TotalVolume, 0, 16320},
    {"... and a note beside it is not played",
     [](xmw::Song& s) {
       Put(s, 0, {C4, 1, 0, 0, 0});
       // The period stays at C-4's 4608 in the compatible mode. The engine starts D-4, two
       // semitones or 128 lower.
       Put(s, 1, {D4, 1, 0, xm::kKeyOff, 0});
     },
     4 + 1, Period, kPeriodC4 - 2 * 64, kPeriodC4},
    {"... but is in ModPlug's songs",
     [](xmw::Song& s) {
       s.saved_as = xmw::SavedAs::kModPlug;
       Put(s, 0, {C4, 1, 0, 0, 0});
       Put(s, 1, {D4, 1, 0, xm::kKeyOff, 0});
     },
     4 + 1, Period, kPeriodC4 - 2 * 64, kPeriodC4 - 2 * 64},
    {"after a note of a missing instrument the next note takes a waiting one's volume",
     [](xmw::Song& s) {
       Put(s, 0, {C4, 5, 0, 0, 0});
       Put(s, 1, {0, 1, 0, 0, 0});
       Put(s, 2, {D4, 0, 0, 0, 0});
     },
     4 * 2 + 1, Volume, 64, 64},
    {"a note without an instrument number on a fresh channel starts no sample: one alone brings "
     "nothing back",
     [](xmw::Song& s) {
       // No instrument has been named on this channel, so the note gets the empty sample, and the
       // number on the next row must not swap a real one in.
       Put(s, 0, {C4, 0, 0, 0, 0});
       Put(s, 1, {0, 1, 0, 0, 0});
     },
     4 + 1, PlaysEmptySample, 0, 1},
    {"... in ModPlug's songs too",
     [](xmw::Song& s) {
       s.saved_as = xmw::SavedAs::kModPlug;
       Put(s, 0, {C4, 0, 0, 0, 0});
       Put(s, 1, {0, 1, 0, 0, 0});
     },
     4 + 1, PlaysEmptySample, 0, 1},
    {"... and a tone portamento there takes its row's instrument number",
     [](xmw::Song& s) {
       AddQuietInstrument(s);
       // Instrument 2's sample volume is 16, so reading 16 after the next note shows that the
       // number beside the portamento was kept.
       Put(s, 0, {C4, 2, 0, xm::kTonePorta, 4});
       Put(s, 1, {D4, 0, 0, 0, 0});
     },
     4 + 1, Volume, 64, 16},
    {"two channels' global volume slides on one row each slide by their own parameter",
     [](xmw::Song& s) {
       Put(s, 0, {0, 0, 0, xm::kGlobalVolumeSlide, 0x08});
       // Ticks 1 to 3 slide by 8 and by 1, nine a tick, so 64 falls to 37. The engine loses 2 a
       // tick, as if both channels slid by 1, and ends at 58.
       Put(s, 0, {0, 0, 0, xm::kGlobalVolumeSlide, 0x01}, 1);
     },
     4, GlobalVolume, 64 - 3 * 2, 64 - 3 * (8 + 1)},
    {"an instrument number beside a key-off neither restarts the envelope nor undoes the release",
     [](xmw::Song& s) {
       xmw::Envelope& e = s.instruments[0].volume_envelope;
       e.on = e.sustain = true;
       e.points = {{0, 64}, {2, 64}, {20, 0}};
       e.sustain_point = 1;
       Put(s, 0, {C4, 1, 0x10 + 32, 0, 0});
       // The envelope falls 64 over 18 ticks from its sustain point. Two steps after the release
       // it is at 56.9, read as 56. A restart would read 64.
       Put(s, 1, {xm::kKeyOffNote, 1, 0, 0, 0});
     },
     4 + 3, [](Engine::State& s) { return int64_t{s.channels[0].volume_envelope.output}; }, 64, 56},
    {"a delayed key-off takes the row's volume column at its tick",
     [](xmw::Song& s) {
       Put(s, 0, {C4, 1, 0, 0, 0});
       // Both the release and the column wait for tick 2, and the column's 16 must be what
       // remains, not the key-off's 0.
       Put(s, 1, {xm::kKeyOffNote, 0, 0x10 + 16, xm::kExtended, xm::ExtendedParam(xm::kNoteDelay, 2)});
     },
     4 + 3, Volume, 64, 16},
    {"an instrument number without a note takes volume and panning from the sample playing",
     [](xmw::Song& s) {
       AddQuietInstrument(s);
       Put(s, 0, {C4, 1, 0x10 + 32, 0, 0});
       // Instrument 1 is still playing, so its sample's 64 is loaded in the compatible mode. The
       // engine takes 16 from the instrument the number names.
       Put(s, 1, {0, 2, 0, 0, 0});
     },
     4 + 1, Volume, 16, 64},
    {"... and the next note starts the instrument it named",
     [](xmw::Song& s) {
       AddQuietInstrument(s);
       Put(s, 0, {C4, 1, 0, 0, 0});
       Put(s, 1, {0, 2, 0, 0, 0});
       // The number was remembered even though it changed nothing in the playing voice, so this
       // note plays the sample whose volume is 16.
       Put(s, 2, {C4, 0, 0, 0, 0});
     },
     4 + 4 + 1, [](Engine::State& s) { return int64_t{s.channels[0].voice->sample->volume}; }, 16,
     16},
    {"fine volume slides up and down remember their steps apart",
     [](xmw::Song& s) {
       Put(s, 0, {C4, 1, 0x10 + 32, xm::kExtended, xm::ExtendedParam(xm::kFineVolumeDown, 8)});
       Put(s, 1, {0, 0, 0, xm::kExtended, xm::ExtendedParam(xm::kFineVolumeUp, 4)});
       // The compatible mode goes 32, 24, 28 and then down by the remembered 8 to 20. The engine
       // repeats the step of 4 up instead and ends at 32.
       Put(s, 2, {0, 0, 0, xm::kExtended, xm::ExtendedParam(xm::kFineVolumeDown, 0)});
     },
     4 + 4 + 1, Volume, 32 - 8 + 4 + 4, 32 - 8 + 4 - 8},
    {"E90 without a note starts the note again at once",
     [](xmw::Song& s) {
       Put(s, 0, {C4, 1, 0, 0, 0});
       Put(s, 1, {0, 0, 0, xm::kExtended, xm::ExtendedParam(xm::kRetrigger, 0)});
     },
     4 + 1, VoiceIndex, 0, 1},
    {"9xx without a note is only remembered",
     [](xmw::Song& s) {
       // 2000 samples keep offset 4, sample 1024, inside the sample, so the rule for offsets past
       // the end does not come into play.
       s.instruments[0].samples[0] = xmw::Sample::OneShot(std::vector<int16_t>(2000, 1000));
       Put(s, 0, {C4, 1, 0, 0, 0});
       Put(s, 1, {0, 0, 0, xm::kSampleOffset, 0x04});
       Put(s, 2, {C4, 1, 0, 0, 0});
     },
     4 + 4 + 1, SamplePages, 4, 0},
    {"... as is 9xx beside a tone portamento",
     [](xmw::Song& s) {
       s.instruments[0].samples[0] = xmw::Sample::OneShot(std::vector<int16_t>(2000, 1000));
       Put(s, 0, {C4, 1, 0, 0, 0});
       // The column holds the note in a portamento, so no sample starts on this row and the offset
       // has nothing to act on.
       Put(s, 1, {D4, 1, xm::ColumnByte(xm::kColumnTonePorta, 0), xm::kSampleOffset, 0x04});
       Put(s, 2, {C4, 1, 0, 0, 0});
     },
     4 + 4 + 1, SamplePages, 4, 0},
    {"Lxx moves the panning envelope when the volume envelope has a sustain",
     [](xmw::Song& s) {
       xmw::Instrument& ins = s.instruments[0];
       ins.volume_envelope.points = {{0, 64}, {100, 64}};
       ins.volume_envelope.on = ins.volume_envelope.sustain = true;
       // The points rise one unit a tick, so the output equals the position: 0x30 in, 0x30 out.
       // The volume envelope is flat and only supplies the sustain that makes the effect reach
       // this one.
       ins.panning_envelope.points = {{0, 0}, {64, 64}};
       ins.panning_envelope.on = true;
       Put(s, 0, {C4, 1, 0, xm::kEnvelopePosition, 0x30});
     },
     1, [](Engine::State& s) { return int64_t{s.channels[0].panning_envelope.output}; }, 0, 0x30},
    {"a volume-column volume slide waits for the row's later ticks",
     [](xmw::Song& s) {
       Put(s, 0, {C4, 1, 0x10 + 40, 0, 0});
       // The column slides down by 4. On all four ticks that gives 24; skipping the first gives
       // 28.
       Put(s, 1, {0, 0, 0x64, 0, 0});
     },
     4 + 4, Volume, 40 - 4 * 4, 40 - 3 * 4},
    {"... as does its panning slide",
     [](xmw::Song& s) {
       Put(s, 0, {C4, 1, 0, xm::kSetPanning, 0x80});
       Put(s, 1, {0, 0, 0xD4, 0, 0});
     },
     4 + 4, Panning, 0x80 - 4 * 4, 0x80 - 3 * 4},
    {"a volume-column panning slide stops at hard left",
     [](xmw::Song& s) {
       Put(s, 0, {C4, 1, 0, xm::kSetPanning, 0x10});
       // The slide left takes 15 on each of three ticks, 45 in all, from 16. The compatible mode
       // stops at 0 where the engine runs on to -44.
       Put(s, 1, {0, 0, 0xDF, 0, 0});
     },
     4 + 4, Panning, 0x10 - 4 * 15, 0},
    {"an envelope of one point holds its value",
     [](xmw::Song& s) {
       s.instruments[0].volume_envelope.points = {{0, 32}};
       s.instruments[0].volume_envelope.on = true;
       Put(s, 0, {C4, 1, 0, 0, 0});
     },
     1, [](Engine::State& s) { return int64_t{s.channels[0].volume_envelope.output}; }, 64, 32},
    {"... and a key-off fades the note out instead of silencing it",
     [](xmw::Song& s) {
       s.instruments[0].volume_envelope.points = {{0, 64}};
       s.instruments[0].volume_envelope.on = true;
       // A fadeout of 0 takes nothing off, so the released note stays at full volume. With the
       // envelope counted as present, the key-off must not set the volume to 0.
       s.instruments[0].fadeout = 0;
       Put(s, 0, {C4, 1, 0, 0, 0});
       Put(s, 1, {xm::kKeyOffNote, 0, 0, 0, 0});
     },
     4 + 3, TotalVolume, 0, 16320},
    {"a linear period takes the sample's finetune in steps of 8, rounded down",
     [](xmw::Song& s) {
       // Rounded down to a step of 8, -27 becomes -32, and half of that raises the period by 16.
       // The engine halves -27 directly and adds 13.
       s.instruments[0].samples[0].finetune = -27;
       Put(s, 0, {C4, 1, 0, 0, 0});
     },
     1, Period, kPeriodC4 + 13, kPeriodC4 + 16},
    {"E9x starts the envelopes over",
     [](xmw::Song& s) {
       FallingEnvelope(s);
       Put(s, 0, {C4, 1, 0, 0, 0});
       // By row 1 the envelope has run down to 0, so 64 on the repeat's tick 2 can only come from
       // starting over.
       Put(s, 1, {0, 0, 0, xm::kExtended, xm::ExtendedParam(xm::kRetrigger, 2)});
     },
     4 + 3, [](Engine::State& s) { return int64_t{s.channels[0].volume_envelope.output}; }, 0, 64},
    {"E9x beside an instrument number plays that instrument, tuned by its sample",
     [](xmw::Song& s) {
       AddQuietInstrument(s);
       s.instruments[1].samples[0].relative_note = 12;
       Put(s, 0, {C4, 1, 0, 0, 0});
       // The number alone does not start instrument 2, but the repeat on tick 2 does, and its
       // sample's 12 semitones take the period to 3840.
       Put(s, 1, {0, 2, 0, xm::kExtended, xm::ExtendedParam(xm::kRetrigger, 2)});
     },
     4 + 3, Period, kPeriodC4, kPeriodC4 - 12 * 64},
    {"... at the volume the number set from the sample that played",
     [](xmw::Song& s) {
       AddQuietInstrument(s);
       Put(s, 0, {C4, 1, 0x10 + 32, 0, 0});
       // The two steps use different samples: on the first tick the number loads 64 from
       // instrument 1, and tick 2 then starts instrument 2 without loading its 16.
       Put(s, 1, {0, 2, 0, xm::kExtended, xm::ExtendedParam(xm::kRetrigger, 2)});
     },
     4 + 3, Volume, 16, 64},

    {"the volume column's tone portamento keeps the instrument playing",
     [](xmw::Song& s) {
       AddQuietInstrument(s);
       Put(s, 0, {C4, 1, 0, 0, 0});
       // 0xF4 is a portamento in the column, so instrument 1 goes on and its 64 is loaded, not
       // instrument 2's 16.
       Put(s, 1, {D4, 2, 0xF4, 0, 0});
     },
     4 + 1, Volume, 16, 64},
    {"1xx and 2xx remember their parameters apart",
     [](xmw::Song& s) {
       Put(s, 0, {C4, 1, 0, xm::kPortaUp, 0x08});
       // 1xx moves 4 * 8 = 32 a tick, 96 over row 0. 2xx has no parameter of its own yet and
       // leaves that; the engine reuses the 8 and gives one step of 32 back.
       Put(s, 1, {0, 0, 0, xm::kPortaDown, 0x00});
     },
     4 + 2, Period, kPeriodC4 - 2 * 4 * 8, kPeriodC4 - 3 * 4 * 8},
    {"... but share one in ModPlug's songs",
     [](xmw::Song& s) {
       s.saved_as = xmw::SavedAs::kModPlug;
       Put(s, 0, {C4, 1, 0, xm::kPortaUp, 0x08});
       Put(s, 1, {0, 0, 0, xm::kPortaDown, 0x00});
     },
     4 + 2, Period, kPeriodC4 - 2 * 4 * 8, kPeriodC4 - 2 * 4 * 8},
    {"arpeggio's notes follow the ticks left in the row",
     [](xmw::Song& s) {
       // Tick 1 has 3 of the row's 4 ticks left, and 3 modulo 3 picks the plain note. Counted from
       // the start, tick 1 picks the first offset, 3 semitones or 192.
       Put(s, 0, {C4, 1, 0, 0, 0x3C});
     },
     2, PeriodOffset, 3 * 64, 0},
    {"... but its row's start in ModPlug's songs",
     [](xmw::Song& s) {
       s.saved_as = xmw::SavedAs::kModPlug;
       Put(s, 0, {C4, 1, 0, 0, 0x3C});
     },
     2, PeriodOffset, 3 * 64, 3 * 64},

    // ModPlug's songs, saved under the tracker's name.
    {"Kxx releases on the row's first tick whatever tick it names, in ModPlug's songs",
     [](xmw::Song& s) {
       s.saved_as = xmw::SavedAs::kModPlug;
       // The parameter says tick 3, but one tick is enough to see the release.
       Put(s, 0, {C4, 1, 0, xm::kKeyOff, 3});
     },
     1, KeyOff, 1, 1},
    {"... leaving a note without volume envelope its volume",
     [](xmw::Song& s) {
       // This entry marks the song by its tracker name and leaves saved_as alone, so the player
       // has to reach the same rule from the name.
       s.tracker = xm::kOldModPlugTrackerName;
       Put(s, 0, {C4, 1, 0, 0, 0});
       Put(s, 1, {0, 0, 0, xm::kKeyOff, 0});
     },
     4 + 1, TotalVolume, 0, 16320},
    {"a tremor's silence ends with the effect in ModPlug's songs",
     [](xmw::Song& s) {
       s.saved_as = xmw::SavedAs::kModPlug;
       Put(s, 0, {C4, 1, 0, xm::kTremor, 0x11});
     },
     4 + 1, VolumeOffset, 0, 0},
    {"a pattern loop's row is not carried in ModPlug's songs",
     [](xmw::Song& s) {
       s.saved_as = xmw::SavedAs::kModPlug;
       Put(s, 1, {0, 0, 0, xm::kExtended, xm::ExtendedParam(xm::kPatternLoop, 0)});
       // The rows played are the same six as in the tracker's own case; only the entry row
       // differs, 0 here and not 1.
       Put(s, 2, {0, 0, 0, xm::kExtended, xm::ExtendedParam(xm::kPatternLoop, 1)});
     },
     6 * 4 + 1, OrderAndRow, 1 << 8 | 0, 1 << 8 | 0},
    {"an instrument number beside a key-off changes nothing in ModPlug's songs",
     [](xmw::Song& s) {
       s.saved_as = xmw::SavedAs::kModPlug;
       Put(s, 0, {C4, 1, 0x10 + 32, 0, 0});
       // The key-off's 0 stays in place, as the number's volume of 64 is not loaded.
       Put(s, 1, {xm::kKeyOffNote, 1, 0, 0, 0});
     },
     4 + 1, Volume, 64, 0},
    {"an instrument number without a note keeps the panning in ModPlug's songs",
     [](xmw::Song& s) {
       s.saved_as = xmw::SavedAs::kModPlug;
       // 0x20 differs from the sample's 0x80, so the next entry can show the volume reset while
       // this one shows the panning kept.
       Put(s, 0, {C4, 1, 0x10 + 32, xm::kSetPanning, 0x20});
       Put(s, 1, {0, 1, 0, 0, 0});
     },
     4 + 1, Panning, 0x80, 0x20},
    {"... and resets the volume",
     [](xmw::Song& s) {
       s.saved_as = xmw::SavedAs::kModPlug;
       Put(s, 0, {C4, 1, 0x10 + 32, xm::kSetPanning, 0x20});
       Put(s, 1, {0, 1, 0, 0, 0});
     },
     4 + 1, Volume, 64, 64},
    {"E90 starts the note again on the row's later ticks in ModPlug's songs",
     [](xmw::Song& s) {
       s.saved_as = xmw::SavedAs::kModPlug;
       Put(s, 0, {C4, 1, 0, 0, 0});
       // Tick 1 is the first later tick, so two ticks into the row the channel has moved to its
       // second voice.
       Put(s, 1, {0, 0, 0, xm::kExtended, xm::ExtendedParam(xm::kRetrigger, 0)});
     },
     4 + 2, VoiceIndex, 0, 1},
    {"... but not on its first",
     [](xmw::Song& s) {
       s.saved_as = xmw::SavedAs::kModPlug;
       Put(s, 0, {C4, 1, 0, 0, 0});
       Put(s, 1, {0, 0, 0, xm::kExtended, xm::ExtendedParam(xm::kRetrigger, 0)});
     },
     4 + 1, VoiceIndex, 0, 0},
    {"a volume-column panning slide moves four times as far in ModPlug's songs",
     [](xmw::Song& s) {
       s.saved_as = xmw::SavedAs::kModPlug;
       Put(s, 0, {C4, 1, 0, xm::kSetPanning, 0x80});
       // Each step of 4 counts as 16, and three ticks take 128 down to 80.
       Put(s, 1, {0, 0, 0xD4, 0, 0});
     },
     4 + 4, Panning, 0x80 - 4 * 4, 0x80 - 3 * 16},
    // (A sample that has ended: the likeness point, which renders.)
    {"a tone portamento's note starts the sample on a channel that played nothing yet in a song "
     "ModPlug's songs",
     [](xmw::Song& s) {
       s.saved_as = xmw::SavedAs::kModPlug;
       // With no voice to slide, the compatible mode takes the note as a plain one, and its period
       // appears on the first tick. The engine has no period at all yet.
       Put(s, 0, {C4, 1, 0, xm::kTonePorta, 0x10});
     },
     1, Period, 0, kPeriodC4},
    {"a tone portamento beside another instrument's number goes on with its sample in a song "
     "ModPlug's songs",
     [](xmw::Song& s) {
       s.saved_as = xmw::SavedAs::kModPlug;
       AddQuietInstrument(s);
       Put(s, 0, {C4, 1, 0, 0, 0});
       // The channel slides on towards D-4 but changes to instrument 2's sample, so the probe
       // compares pointers and not volumes.
       Put(s, 1, {D4, 2, 0, xm::kTonePorta, 0x10});
     },
     4 + 1,
     [](Engine::State& s) {
       return int64_t{s.channels[0].voice->sample == s.instruments[1].samples[0]};
     },
     0, 1},
    {"... at its volume",
     [](xmw::Song& s) {
       s.saved_as = xmw::SavedAs::kModPlug;
       AddQuietInstrument(s);
       Put(s, 0, {C4, 1, 0, 0, 0});
       Put(s, 1, {D4, 2, 0, xm::kTonePorta, 0x10});
     },
     4 + 1, Volume, 64, 16},
    {"a pattern loop beside a pattern break stays in its pattern in ModPlug's songs",
     [](xmw::Song& s) {
       s.saved_as = xmw::SavedAs::kModPlug;
       Put(s, 1, {0, 0, 0, xm::kExtended, xm::ExtendedParam(xm::kPatternLoop, 0)});
       Put(s, 2, {0, 0, 0, xm::kExtended, xm::ExtendedParam(xm::kPatternLoop, 1)});
       // Rows 0, 1 and 2 take 12 ticks, and the 13th shows where the row led: back to row 1 of the
       // same pattern, as the loop wins over the break.
       Put(s, 2, {0, 0, 0, xm::kPatternBreak, 0x00}, 1);
     },
     4 * 3 + 1, OrderAndRow, 1 << 8 | 0, 0 << 8 | 1},
    {"... or a position jump",
     [](xmw::Song& s) {
       s.saved_as = xmw::SavedAs::kModPlug;
       Put(s, 1, {0, 0, 0, xm::kExtended, xm::ExtendedParam(xm::kPatternLoop, 0)});
       Put(s, 2, {0, 0, 0, xm::kExtended, xm::ExtendedParam(xm::kPatternLoop, 1)});
       Put(s, 2, {0, 0, 0, xm::kPositionJump, 0x01}, 1);
     },
     4 * 3 + 1, OrderAndRow, 1 << 8 | 0, 0 << 8 | 1},
    {"... whichever channel holds it",
     [](xmw::Song& s) {
       s.saved_as = xmw::SavedAs::kModPlug;
       Put(s, 1, {0, 0, 0, xm::kExtended, xm::ExtendedParam(xm::kPatternLoop, 0)}, 1);
       Put(s, 2, {0, 0, 0, xm::kExtended, xm::ExtendedParam(xm::kPatternLoop, 1)}, 1);
       // The break now sits in the channel that is read first. The outcome must not depend on that
       // order, while the engine mixes both and lands on row 1 of the next pattern.
       Put(s, 2, {0, 0, 0, xm::kPatternBreak, 0x00});
     },
     4 * 3 + 1, OrderAndRow, 1 << 8 | 1, 0 << 8 | 1},
    {"... and the break acts when the loop ends",
     [](xmw::Song& s) {
       s.saved_as = xmw::SavedAs::kModPlug;
       Put(s, 1, {0, 0, 0, xm::kExtended, xm::ExtendedParam(xm::kPatternLoop, 0)});
       Put(s, 2, {0, 0, 0, xm::kExtended, xm::ExtendedParam(xm::kPatternLoop, 1)});
       // Rows 0, 1, 2, 1, 2 take 20 ticks. On the second visit the loop is used up, so the break
       // goes ahead to row 3 of order 1.
       Put(s, 2, {0, 0, 0, xm::kPatternBreak, 0x03}, 1);
     },
     4 * 5 + 1, OrderAndRow, 0 << 8 | 1, 1 << 8 | 3},
    {"a pattern loop that has run its course stays so in ModPlug's songs",
     [](xmw::Song& s) {
       s.saved_as = xmw::SavedAs::kModPlug;
       Put(s, 1, {0, 0, 0, xm::kExtended, xm::ExtendedParam(xm::kPatternLoop, 1)});
       // The rows go 0, 1, 0, 1, 2, 3, 0, 1, eight in all. Row 1's loop is spent by its third
       // visit, so row 2 follows; the engine starts it again and returns to row 0.
       Put(s, 3, {0, 0, 0, xm::kExtended, xm::ExtendedParam(xm::kPatternLoop, 1)}, 1);  // brings row 1 round again
     },
     8 * 4 + 1, OrderAndRow, 0 << 8 | 0, 0 << 8 | 2},
    {"... as does Pxy",
     [](xmw::Song& s) {
       s.saved_as = xmw::SavedAs::kModPlug;
       Put(s, 0, {C4, 1, 0, xm::kSetPanning, 0x80});
       // This belongs with the panning slide that moves four times as far: 4 counts as 16 on each
       // of three ticks, so 128 ends at 80.
       Put(s, 1, {0, 0, 0, xm::kPanSlide, 0x04});
     },
     4 + 4, Panning, 0x80 - 3 * 4, 0x80 - 3 * 16},
    {"an order list entry naming a pattern the file lacks is passed over",
     [](xmw::Song& s) { s.orders = {0, 2, 1}; }, 4 * 4 + 1, OrderAndRow, 1 << 8 | 0, 2 << 8 | 0},
    {"... also where a jump lands",
     [](xmw::Song& s) {
       s.orders = {0, 2, 1};
       // The jump lands on order 1, which names pattern 2. The song has only patterns 0 and 1, so
       // play starts at order 2.
       Put(s, 0, {0, 0, 0, xm::kPositionJump, 0x01});
     },
     4 + 1, OrderAndRow, 1 << 8 | 0, 2 << 8 | 0},
    {"... and as the first entry",
     [](xmw::Song& s) { s.orders = {2, 1}; }, 1, OrderAndRow, 0 << 8 | 0, 1 << 8 | 0},
    {"F00 leaves the speed as it is",
     [](xmw::Song& s) { Put(s, 0, {0, 0, 0, xm::kSpeedTempo, 0x00}); }, 1,
     [](Engine::State& s) { return int64_t{s.speed}; }, 0, 4},
    {"a header's speed of 0 plays at 6", [](xmw::Song& s) { s.speed = 0; }, 1,
     [](Engine::State& s) { return int64_t{s.speed}; }, 0, 6},
    {"a header's BPM of 0 plays at 125", [](xmw::Song& s) { s.bpm = 0; }, 1,
     [](Engine::State& s) { return int64_t{s.samples_per_tick}; }, 120000, 120000 / 125},
    {"... and one below 32 at 32", [](xmw::Song& s) { s.bpm = 10; }, 1,
     [](Engine::State& s) { return int64_t{s.samples_per_tick}; }, 120000 / 10, 120000 / 32},
    {"Amiga periods come from the tracker's table: E-4",
     [](xmw::Song& s) {
       s.linear_periods = false;
       // The table gives 1356 where the engine has 1359, a gap wide enough to tell the two sources
       // apart.
       Put(s, 0, {Note("E-4"), 1, 0, 0, 0});
     },
     1, Period, 1359, 1356},
    {"... each octave up dropping what halving leaves (E-7)",
     [](xmw::Song& s) {
       s.linear_periods = false;
       // Halving 1356 three times, dropping the remainder, gives 678, 339 and 169.
       Put(s, 0, {Note("E-7"), 1, 0, 0, 0});
     },
     1, Period, 170, 169},
    {"... finetune in steps of 8 (C-4 at 13 as at 8)",
     [](xmw::Song& s) {
       s.linear_periods = false;
       // 13 rounds down to 8 before the lookup, so the note gets the period of finetune 8.
       s.instruments[0].samples[0].finetune = 13;
       Put(s, 0, {C4, 1, 0, 0, 0});
     },
     1, Period, 1703, 1706},
    {"... but not in ModPlug's songs",
     [](xmw::Song& s) {
       s.linear_periods = false;
       s.saved_as = xmw::SavedAs::kModPlug;
       Put(s, 0, {Note("E-4"), 1, 0, 0, 0});
     },
     1, Period, 1359, 1359},
    {"a sample's loop type of 3 loops ping-pong",
     [](xmw::Song& s) { s.instruments[0].samples[0].type_field = 3 | 0x10; }, 1,
     [](Engine::State& s) { return int64_t{s.instruments[0].samples[0]->loop_type}; }, 3,
     kLoopPingPong},
    {"the panning envelope moves a voice by its whole room to the side",
     [](xmw::Song& s) {
       s.instruments[0].panning_envelope.points = {{0, 0}, {10, 0}};
       s.instruments[0].panning_envelope.on = true;
       // Panning 60 leaves 60 units to the left, and an envelope at 0 uses up all of them.
       s.instruments[0].samples[0].panning = 60;
       Put(s, 0, {C4, 1, 0, 0, 0});
     },
     1, [](Engine::State& s) { return int64_t{s.channels[0].voice->panning}; }, 60 - 32, 0},
    {"... rounded towards the centre",
     [](xmw::Song& s) {
       s.instruments[0].panning_envelope.points = {{0, 20}, {10, 20}};
       s.instruments[0].panning_envelope.on = true;
       // 141 is 13 off the centre, which leaves 128 - 13 = 115 of room. The envelope is 12 of 32
       // to the left: 12 * 115 / 32 is 43.1, taken as 43.
       s.instruments[0].samples[0].panning = 141;
       Put(s, 0, {C4, 1, 0, 0, 0});
     },
     1, [](Engine::State& s) { return int64_t{s.channels[0].voice->panning}; }, 141 - 12 * 3,
     141 - 43},
    {"a linear panning law shares 256ths: a hard-panned voice keeps one on the far side",
     [](xmw::Song& s) {
       // At 255 the left side keeps 1 of 256 shares: 16320 / 256 is 63.75, which rounds to 64.
       s.instruments[0].samples[0].panning = 255;
       Put(s, 0, {C4, 1, 0, 0, 0});
     },
     // A full fine volume of 16320, rounded.
     1, [](Engine::State& s) { return int64_t{s.channels[0].voice->left_target}; }, 0, 64},
    {"a linear period slid to 9984 or more holds the voice still",
     [](xmw::Song& s) {
       Put(s, 0, {C4, 1, 0, 0, 0});
       Put(s, 1, {0, 0, 0, xm::kPortaDown, 0xFF});
       // Each row adds 3 * 4 * 255 = 3060 to the period. One row reaches 7668 and the second
       // 10728, so both are needed to pass 9984.
       Put(s, 2, {0, 0, 0, xm::kPortaDown, 0xFF});
     },
     4 * 3 + 1, [](Engine::State& s) { return int64_t{s.channels[0].voice->step == 0}; }, 0, 1},
    {"... but not in ModPlug's songs",
     [](xmw::Song& s) {
       s.saved_as = xmw::SavedAs::kModPlug;
       Put(s, 0, {C4, 1, 0, 0, 0});
       Put(s, 1, {0, 0, 0, xm::kPortaDown, 0xFF});
       Put(s, 2, {0, 0, 0, xm::kPortaDown, 0xFF});
     },
     4 * 3 + 1, [](Engine::State& s) { return int64_t{s.channels[0].voice->step == 0}; }, 0, 0},
};

// Each entry runs in both modes, the engine's first. A failed value is reported and the loop goes
// on, but a song that does not load ends the whole test, as there is no state to probe.
TEST(CompatibilityTest, EachRuleInBothModes) {
  for (const ModeCase& c : kCases) {
    for (const bool compatible : {false, true}) {
      // The song is built anew for each mode because the edit changes it in place; one song shared
      // by both would carry edits such as an added instrument twice.
      xmw::Song song = ModeSong();
      c.edit(song);
      auto loaded = test::Load(song, false, compatible);
      ASSERT_TRUE(loaded.ok) << c.name << ": " << loaded.reason;
      // Ticks are started without rendering between them, so sample positions do not advance and
      // the probe reads the state as the last tick left it.
      for (int i = 0; i < c.ticks; ++i) StartTick(*loaded.state);
      EXPECT_EQ(c.probe(*loaded.state), compatible ? c.want_compatible : c.want_engine)
          << c.name << (compatible ? " (compatible)" : " (engine)");
    }
  }
}

}  // namespace
}  // namespace vz::player
