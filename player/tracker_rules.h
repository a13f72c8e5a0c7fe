// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#pragma once

#include <cstdint>

#include "player/song_maker.h"

namespace vz::player {

// Where the reference tracker plays a song differently from the engine's own
// rules, one flag per difference. The mode sets them together: the panel plays
// with none (its songs are written for the engine's rules), the song tools'
// tracker-compatible mode with those of the program that saved the song, as
// the reference tells them apart (player/song_maker.h). A new rule is declared
// as the others are, `bool name = For(makers);` with the makers whose songs it
// holds for, so neither the mode nor a maker can forget it; tests may turn one
// off.
struct TrackerRules {
  constexpr explicit TrackerRules(bool tracker_compatible = false, Maker maker = kOtherMaker,
                                  uint32_t open_mpt_version = 0)
      : all_(tracker_compatible), maker_(maker), version_(open_mpt_version) {}

  constexpr bool trackerCompatible() const { return all_; }

 private:
  bool all_;
  Maker maker_;
  uint32_t version_;

  // On in the tracker-compatible mode for songs of these makers; for OpenMPT's
  // only when saved by a version from openMptSince on, which brought the rule.
  constexpr bool For(uint8_t makers, uint32_t open_mpt_since = 0) const {
    return all_ && (makers & maker_) != 0 && (maker_ != kOpenMpt || version_ >= open_mpt_since);
  }
  // On for ModPlug's songs and for OpenMPT's saved by a version before
  // openMptUntil, which brought the tracker's way in its place.
  constexpr bool ForModPlugAndOpenMptBefore(uint32_t open_mpt_until) const {
    return all_ && (maker_ == kModPlug || (maker_ == kOpenMpt && version_ < open_mpt_until));
  }
  static constexpr uint8_t kNotModPlug = kEveryMaker & ~kModPlug;
  static constexpr uint8_t kNotFastTracker2 = kEveryMaker & ~kFastTracker2;

 public:
  // A pattern loop that jumped back leaves its row as the row the next pattern
  // starts at when the current one ends by itself. From OpenMPT 1.18.02.01.
  bool loop_row_carried = For(kNotModPlug, 0x01180201);
  // A pattern loop whose jump back would start a pass it has played already
  // (to the same row, with every channel's loop count as it was then) goes on
  // to the next pattern instead, its loop counts cleared: the reference's
  // guard against a loop set going round for ever, as two loops sharing a
  // channel's count can (the engine plays them for ever).
  bool repeated_loop_moves_on = For(kEveryMaker);
  // An order list entry naming a pattern the file does not hold is passed
  // over, at its turn and when a jump or the restart lands on it (the engine
  // plays 64 empty rows there): a last entry past the stored patterns would
  // otherwise add seconds of silence to the song.
  bool missing_patterns_skipped = For(kEveryMaker);
  // An instrument's auto-vibrato moves its position and sweep on before it
  // works out a tick's offset, so it runs a tick ahead of the engine's.
  bool auto_vibrato_steps_first = For(kEveryMaker);
  // ... and bends Amiga periods the way it bends linear ones, its first half
  // upwards (the engine adds the offset to either period, which lowers an
  // Amiga pitch).
  bool auto_vibrato_amiga_upwards = For(kEveryMaker);
  // A linear period from 9984 on (13 octaves of 768 below the top; 66 Hz)
  // holds the voice still, sounding the value where it stopped, until the
  // pitch comes back above it (the engine slides on down, to 40 Hz at the
  // least): the end of a slide into the depths is silence's steady value.
  bool lowest_linear_periods_hold = For(kNotModPlug, 0x01220301);
  // The panning envelope moves a voice by (envelope - 32) times its room to
  // the nearer side, over 32, rounded towards 0, up to 256 on the right with a
  // linear panning law (the engine takes the room in whole 32nds first, which
  // holds a voice near the centre up to 28 short of either side, and stops at
  // 255).
  bool exact_panning_envelope = For(kEveryMaker);
  // Where the panning law is linear, the sides take shares of 256 - p and p
  // in 256ths (the engine's of 255 leave a centred voice 1/255 louder on the
  // right and a hard-panned one silent on the far side).
  bool linear_panning_in_256ths = For(kEveryMaker);
  // A sample's loop type of 3 (both loop bits) loops ping-pong (the engine
  // plays it once, as if unlooped).
  bool loop_type_three_ping_pong = For(kEveryMaker);
  // Amiga periods come from the tracker's table (TableAmigaPeriod), not from
  // the engine's curve: up to 4 cents apart on a note, and the octaves above
  // it lose what halving drops, up to a period unit (16 cents at B-7).
  // ModPlug's songs follow neither (finetune moves their periods by other
  // steps) and keep the engine's.
  bool amiga_period_table = For(kNotModPlug);
  // A sample that ends on a value other than 0 leaves that value in the mix,
  // dying away by a 256th a frame (about 26 ms to a tenth at 48 kHz) instead
  // of stopping at once: the reference's guard against the click, which
  // short percussion samples make heard.
  bool sample_end_tails = For(kEveryMaker);
  // A sample without a loop holds its last value up to its end instead of
  // sliding towards 0 over its last step (the tail starts from that value).
  bool unlooped_ends_held = For(kEveryMaker);
  // A speed of 0 is not taken: F00 changes nothing, and a header's speed of 0
  // plays at 6 (the engine starts a new row every tick).
  bool speed_zero_ignored = For(kEveryMaker);
  // The header's BPM is held to 32..999, and 0 plays at 125 (the engine ticks
  // 120000 / BPM frames at 48 kHz, a tick of 2.5 s at 0 and of 1 frame past
  // 120000).
  bool header_bpm_in_range = For(kEveryMaker);
  // With Amiga periods, a slide up (1xx, E1x, X1x) that takes the period
  // below 1 ends the note: it fades out and the channel is silent until its
  // next note (the engine holds the period at 1, or lower for the fine
  // slides, and plays on at a pitch far above hearing, aliased).
  bool amiga_slides_end_the_note = For(kEveryMaker);
  // The volume column's vibrato speed or depth of 0 (A0, B0) keeps the one
  // the vibrato has (the engine sets it to 0, which stops the vibrato of
  // effect 4 beside it).
  bool column_vibrato_zero_keeps = For(kEveryMaker);
  // Kxx releases the note at the tick it names (the engine releases on the
  // row's first tick whatever it names).
  bool key_off_at_its_tick = For(kEveryMaker);
  // EC0 cuts the note on the row's first tick (the engine's cut never fires on
  // tick 0).
  bool note_cut_at_tick_zero = For(kEveryMaker);
  // An instrument number naming no instrument of the song is kept: it changes
  // nothing of the note playing, and the notes it starts are silent (the
  // engine reads it as no instrument number at all).
  bool missing_instrument_kept = For(kEveryMaker);
  // Tremor: no step on the row's first tick, a counter of the ticks left in
  // each phase, a silent phase that outlasts the effect, and a restart with
  // each instrument number.
  bool tracker_tremor = For(kEveryMaker);
  // The 1.02 and 1.03 layouts are read as their version field says (the
  // engine reads every song as 1.04).
  bool older_layouts = For(kEveryMaker);
  // Instruments with up to 32 samples load (the panel's songs have at most 16).
  bool thirty_two_samples = For(kEveryMaker);
  // A pattern's data start where its header length says, and its cells end
  // with its packed size: rows past the packed data are empty (the engine
  // reads a 9-byte header and as many bytes as the cells take).
  bool pattern_sizes_honoured = For(kEveryMaker);
  // Voice volumes carry 14 bits, rounded: the engine's 7 bits, truncated,
  // silence a centred note at volume 1 and step audibly in fades. The
  // levels ramp to the exact target.
  bool fine_volume = For(kEveryMaker);
  // A pattern delay repeats its row at the speed the row ends with, so a
  // speed set beside EEx in a later channel counts (the engine multiplies the
  // speed it had when it met the EEx). The last EEx of the row wins in both.
  bool pattern_delay_at_row_speed = For(kEveryMaker);
  // Vibrato bends four times as deep, lowers the pitch first with linear
  // periods as with the Amiga table, and on the row's first tick plays the
  // wave where it stands; the later ticks step it (the engine steps on every
  // tick, linear periods bending upward first).
  bool tracker_vibrato = For(kEveryMaker);
  // A key-off of an instrument without a volume envelope sets the channel's
  // volume to 0 and the note plays on, so a later volume brings it back
  // (the engine silences the note until the next one); it fades only by
  // keyOffFadesWithoutEnvelope. On a key-off row the instrument number only
  // resets volume and panning; a key-off delayed by EDx releases, starts the
  // envelopes and fadeout over and takes the row's volume column at its tick.
  bool tracker_key_off = For(kEveryMaker);
  // ... and its fadeout runs from the key-off all the same, so the volume an
  // instrument number beside it or a later volume brings back dies away at
  // the instrument's fadeout rate (ModPlug's play on unfaded).
  bool key_off_fades_without_envelope = For(kNotModPlug);
  // A key-off delayed by EDx beside an instrument number takes the volume
  // and panning of the row's sample back at its tick, so a note without a
  // volume envelope plays on, and the volume column's panning (Px) is not
  // taken there (ModPlug's songs go silent and take it).
  bool delayed_key_off_takes_instrument = For(kNotModPlug);
  // K00 releases the note before the row's instrument number and volume
  // column act, as a key-off note does: they bring back the volume the
  // release set to 0, and the note fades from there (the engine releases
  // after them, so a note without a volume envelope is silenced); a note
  // released already stays so. A note beside K00 is not started: the row
  // acts on the note playing.
  bool key_off_effect_before_levels = For(kNotModPlug);
  // An instrument number without a note resets volume and panning from the
  // sample playing and restarts its envelopes; the instrument it names waits
  // for the next note (the engine switches to it at once).
  bool instrument_waits_for_note = For(kEveryMaker);
  // ... and when the note playing named an instrument the song does not
  // have, the next note takes the waiting one's volume, panning and
  // envelopes as if it named it (otherwise it plays on at the silent
  // note's volume).
  bool waiting_instrument_after_missing = For(kEveryMaker);
  // ... and so does it on a channel where no note has taken an instrument
  // yet (a note without one plays nothing there): that note plays at the
  // waiting instrument's volume and panning, whatever the instrument's row
  // set (the engine's plays at the levels that row left, which in ModPlug's
  // songs, whose instrument number keeps the panning, is hard left).
  bool waiting_instrument_on_fresh_channel = For(kEveryMaker);
  // A note without an instrument number on a channel where none has been
  // taken starts no sample, so an instrument number alone on a later row
  // brings nothing back to sound (the engine plays the first instrument
  // there, silent only while the channel's volume is 0). A tone portamento
  // there takes its row's instrument number, as there is nothing to slide
  // from (the engine keeps the first instrument).
  bool fresh_channel_note_silent = For(kEveryMaker);
  // A note delay on a row without a note starts the channel's last note
  // again, tuned by the relative note and finetune of the row's sample (in
  // ModPlug's songs, see noteDelayRestartsNothing). The engine starts it
  // again at the old note's period, even with the sample of a new instrument.
  bool note_delay_without_note = For(kEveryMaker);
  // In a row that EEx repeats, a note delay counts its ticks in each repeat
  // afresh: the note starts again in every repeat at its tick, and a delay
  // of the speed or more never starts it (the engine counts through the
  // repeats, so the note starts once, even after the first repeat). From
  // OpenMPT 1.27.00.49; the versions from 1.21 to it play such a delay in a
  // way of their own, which no rule here follows.
  bool note_delay_in_each_repeat = For(kNotModPlug, 0x01270049);
  // EAx and EBx remember their parameters apart (the engine's fine volume
  // slides share one memory).
  bool separate_fine_volume_memories = For(kEveryMaker);
  // Each channel remembers its own global volume slide (Hxy), so two
  // channels sliding on one row slide each by its own parameter (the engine
  // has one memory for the song, which the last channel's Hxy sets).
  bool global_volume_slide_per_channel = For(kEveryMaker);
  // E90 on a row without a note starts the note playing again on the row's
  // first tick (the engine's E90 does nothing).
  bool retrigger_zero_at_first_tick = For(kEveryMaker);
  // Rxy remembers its digits apart (R70 after R02 halves every second
  // tick) and counts ticks from the row's first on: an interval of 0 starts
  // the note again on every tick, a row's first tick with a note starts
  // nothing, and where the row's volume column sets a volume the note
  // starts again at that volume (the engine stores the parameter whole and
  // starts notes on the ticks the interval divides).
  bool tracker_multi_retrigger = For(kNotModPlug);
  // 9xx on a row that starts no note (none, or tone portamento) only stores
  // its offset; the engine's offset waits for the next note the channel
  // starts.
  bool sample_offset_with_note_only = For(kEveryMaker);
  // A looped sample ends at its loop's end for 9xx: an offset at or past it
  // starts nothing, as one past the sample's end does (the engine starts the
  // note there and plays on into the loop).
  bool sample_offset_ends_at_loop_end = For(kNotModPlug);
  // A level changed on a later tick of a row from one that sounds to another
  // ramps over the whole tick (2048 frames at most), so slides glide; the
  // short ramp stays for the row's first tick and for starts and ends.
  bool tick_long_ramps = For(kEveryMaker);
  // ... but not where only the global volume (Gxx, Hxy) changes a level:
  // that takes the short ramp (the reference ramps it over 46 frames down
  // and 17 up in every maker's songs but ModPlug's, the tracker's own too;
  // there the short ramp is 5 ms).
  bool global_volume_ramps_short = For(kNotModPlug);
  // ... but not on a note delay's tick, which ramps as a row's first tick.
  bool note_delay_tick_ramps_short = For(kEveryMaker);
  // ... and a channel whose cell is empty ramps the changes of a row's first
  // tick (its envelopes' and fadeout's steps) over the whole tick too.
  bool empty_cell_ramps_long = For(kEveryMaker);
  // ... and so does a cell that sets no level of its own on that tick: a
  // key-off, even beside an instrument number, or commands that change no
  // volume or panning there (slides, vibratos, portamentos, jumps, Kxx,
  // Lxx); a note, an instrument number alone, a volume or panning set or a
  // fine slide keeps the short ramp.
  bool level_free_cell_ramps_long = For(kEveryMaker);
  // Lxx moves the panning envelope too when the volume envelope has its
  // sustain flag: the tracker tests the volume envelope's flag where it
  // meant the panning one's, and songs sound as it plays them.
  bool panning_follows_lxx = For(kEveryMaker);
  // The volume column's volume and panning slides act on the later ticks of
  // a row only (the engine's slide on the first tick too).
  bool volume_column_slides_later = For(kEveryMaker);
  // The volume column's panning slides stop at hard left and hard right (the
  // engine carries the panning past them and clamps only what the voice
  // hears, so a slide back waits until the excess is used up).
  bool volume_column_panning_kept = For(kEveryMaker);
  // An envelope of a single point is on: it holds that point's value, and a
  // key-off releases the note into its fadeout instead of silencing it (the
  // engine switches off an envelope of fewer than two points).
  bool one_point_envelopes = For(kEveryMaker);
  // E9x's retrigger starts the volume and panning envelopes over (the
  // engine's keeps them running); a drum roll on an instrument with a
  // decaying envelope strikes anew each time.
  bool retrigger_restarts_envelopes = For(kEveryMaker);
  // An E9x retrigger on a row that names an instrument without a note plays
  // that instrument's sample, the channel's note tuned by its relative note
  // and finetune, keeping the volume and panning the row set (the engine
  // plays the old sample on).
  bool retrigger_takes_named_instrument = For(kEveryMaker);
  // Arpeggio picks its note by the ticks left in the row, (speed - tick) % 3,
  // so the order of its notes depends on the speed (ModPlug counts from the
  // row's start as the engine does).
  bool arpeggio_counts_from_the_row_end = For(kNotModPlug);
  // With linear periods a sample's finetune counts in steps of 8, rounded
  // down (a sixteenth of a semitone; the engine uses every step, so a note
  // can sound up to 6 cents sharper). ModPlug and OpenMPT before 1.22.07.19
  // use every step too.
  bool finetune_in_steps = For(kNotModPlug, 0x01220719);
  // The volume column's tone portamento keeps the instrument playing, as 3xx
  // does: the row's instrument number resets volume and panning from the
  // sample playing (the engine switches to the instrument it names).
  bool column_porta_keeps_instrument = For(kEveryMaker);
  // A tone portamento heads for the note of the last row that named one
  // beside it: a row without a note keeps that target, another note played
  // meanwhile does not change it, and a channel that has had none does not
  // slide (the engine heads for the channel's last note, whichever started
  // it). OpenMPT brought it in 1.20.00.69.
  bool tone_porta_target_kept = For(kNotModPlug, 0x01200069);
  // ... and once a slide up has reached its target, the next slides only go
  // down to it: a pitch that 2xx or a note has taken below the target jumps
  // back to it on the slide's first step (the tracker keeps the slide's
  // direction, and leaves it set to down when a slide up arrives). A
  // portamento's next note sets the direction anew. From OpenMPT 1.30.00.40.
  bool reached_tone_porta_slides_down = For(kNotModPlug, 0x01300040);
  // 1xx and 2xx remember their parameters apart, so 200 after 108 slides
  // nowhere (in ModPlug's songs they share one memory as in the engine).
  // From OpenMPT 1.27.00.49.
  bool portamento_memories_apart = For(kNotModPlug, 0x01270049);
  // The short ramps of a level (a note's start and end, a change on a row's
  // first tick) take 17 frames up and 46 down, as the reference renders them
  // (the engine's take 128 either way, so its note starts are soft and its
  // ends linger); a change that raises either side's level, as a panning move
  // does, takes the ramp up. The tracker's own songs ramp 5 ms both ways
  // instead.
  bool quick_ramps = For(kNotFastTracker2);
  // Panning shares a note's level out by square roots, so a centred note
  // plays at 0.71 on both sides (the engine's shares are linear: 0.5), as
  // the reference plays the tracker's songs, its clones' and OpenMPT's from
  // 1.22.07.19 on.
  bool square_root_panning = For(kFastTracker2 | kTrackerClone | kOpenMpt, 0x01220719);
  // The short ramps take 5 ms (240 frames) up and down, as the reference
  // renders the tracker's own songs; a change on a row's later tick still
  // ramps over the tick (tickLongRamps).
  bool ramps_of5ms = For(kFastTracker2);

  // ModPlug's songs, saved under the tracker's name, play by rules of their
  // own in the reference.
  //
  // A note delay on a row without a note restarts nothing: at its tick the
  // row's instrument and volume column act on the note playing, which goes
  // on (noteDelayWithoutNote).
  bool note_delay_restarts_nothing = For(kModPlug);
  // Kxx releases the note on the row's first tick whatever tick it names; a
  // note without a volume envelope keeps its volume and fades out at the
  // instrument's fadeout rate.
  bool key_off_effect_early = For(kModPlug);
  // The tremor's silence ends with the effect: a row without Txy sounds; so
  // too in OpenMPT's songs before 1.20.01.11.
  bool tremor_silence_ends = ForModPlugAndOpenMptBefore(0x01200111);
  // An instrument number beside a key-off changes nothing: neither volume nor
  // panning.
  bool key_off_ignores_instrument = For(kModPlug);
  // An instrument number without a note resets the volume only; the panning
  // stays where the song put it; so too in OpenMPT's songs before 1.20.00.36.
  bool instrument_keeps_panning = ForModPlugAndOpenMptBefore(0x01200036);
  // E90 starts the note again on every tick after the row's first, as E91
  // does (and not on the first tick of a row without a note).
  bool retrigger_zero_every_tick = For(kModPlug);
  // Panning slides, Pxy and the volume column's, move four steps of the
  // 0..255 panning per unit.
  bool panning_slides_fourfold = For(kModPlug);
  // A tone portamento's note starts the sample again, at the pitch the slide
  // has reached, when the sample has played to its end (the note would
  // otherwise slide in silence).
  bool tone_porta_restarts_ended = For(kModPlug);
  // A tone portamento's note beside another instrument's number goes on with
  // that instrument's sample from the position reached, at its volume (the
  // engine slides the sample playing on).
  bool tone_porta_switches_sample = For(kModPlug);
  // A pattern loop that has run its course does not start again while its
  // pattern plays on, when another channel's loop brings its row round again
  // (in other songs, and in the engine, it starts again from its count).
  bool finished_loops_stay = For(kModPlug);
  // The volume column's vibrato speed (Ax) also steps the vibrato on the
  // row's later ticks, as its vibrato (Bx) does.
  bool column_vibrato_speed_vibrates = For(kModPlug);
  // A vibrato in both the volume column and the effect (4xy, 6xy) steps
  // once a tick, not twice.
  bool one_vibrato_step = For(kModPlug);
  // A pattern loop that jumps back stays in its pattern even beside a
  // pattern break or a position jump, whichever channel holds it; the break
  // or jump acts on the pass that ends the loop; so too in OpenMPT's songs
  // before 1.20.00.69.
  bool loop_before_break = ForModPlugAndOpenMptBefore(0x01200069);
};

}  // namespace vz::player
