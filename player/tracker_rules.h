// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#pragma once

namespace vz::player {

// Where the reference tracker plays a song differently from the engine's own
// rules, one flag per difference. The mode sets them together: the panel plays
// with none (its songs are written for the engine's rules), the song tools'
// tracker-compatible mode with all. A new rule is declared as the others are,
// `bool name = all_;`, so the mode cannot forget it; tests may turn one off.
struct TrackerRules {
  constexpr explicit TrackerRules(bool trackerCompatible = false) : all_(trackerCompatible) {}

 private:
  bool all_;

 public:
  // A pattern loop that jumped back leaves its row as the row the next pattern
  // starts at when the current one ends by itself (not in a song the tracker
  // itself saved, see loopRowDroppedWhenSaved).
  bool loopRowCarried = all_;
  // A pattern loop whose jump back would start a pass it has played already
  // (to the same row, with every channel's loop count as it was then) goes on
  // to the next pattern instead, its loop counts cleared: the reference's
  // guard against a loop set going round for ever, as two loops sharing a
  // channel's count can (the engine plays them for ever).
  bool repeatedLoopMovesOn = all_;
  // With Amiga periods, a slide up (1xx, E1x, X1x) that takes the period
  // below 1 ends the note: it fades out and the channel is silent until its
  // next note (the engine holds the period at 1, or lower for the fine
  // slides, and plays on at a pitch far above hearing, aliased).
  bool amigaSlidesEndTheNote = all_;
  // The volume column's vibrato speed or depth of 0 (A0, B0) keeps the one
  // the vibrato has (the engine sets it to 0, which stops the vibrato of
  // effect 4 beside it).
  bool columnVibratoZeroKeeps = all_;
  // Kxx releases the note at the tick it names (the engine releases on the
  // row's first tick whatever it names).
  bool keyOffAtItsTick = all_;
  // EC0 cuts the note on the row's first tick (the engine's cut never fires on
  // tick 0).
  bool noteCutAtTickZero = all_;
  // An instrument number naming no instrument of the song is kept: it changes
  // nothing of the note playing, and the notes it starts are silent (the
  // engine reads it as no instrument number at all).
  bool missingInstrumentKept = all_;
  // Tremor: no step on the row's first tick, a counter of the ticks left in
  // each phase, a silent phase that outlasts the effect, and a restart with
  // each instrument number.
  bool trackerTremor = all_;
  // The 1.02 and 1.03 layouts are read as their version field says (the
  // engine reads every song as 1.04).
  bool olderLayouts = all_;
  // Instruments with up to 32 samples load (the panel's songs have at most 16).
  bool thirtyTwoSamples = all_;
  // A pattern's data start where its header length says, and its cells end
  // with its packed size: rows past the packed data are empty (the engine
  // reads a 9-byte header and as many bytes as the cells take).
  bool patternSizesHonoured = all_;
  // Voice volumes carry 14 bits, rounded: the engine's 7 bits, truncated,
  // silence a centred note at volume 1 and step audibly in fades. The
  // levels ramp to the exact target.
  bool fineVolume = all_;
  // A pattern delay repeats its row at the speed the row ends with, so a
  // speed set beside EEx in a later channel counts (the engine multiplies the
  // speed it had when it met the EEx). The last EEx of the row wins in both.
  bool patternDelayAtRowSpeed = all_;
  // Vibrato bends four times as deep, lowers the pitch first with linear
  // periods as with the Amiga table, and on the row's first tick plays the
  // wave where it stands; the later ticks step it (the engine steps on every
  // tick, linear periods bending upward first).
  bool trackerVibrato = all_;
  // A key-off of an instrument without a volume envelope sets the channel's
  // volume to 0 and the note plays on without fading, so a later volume
  // brings it back (the engine silences the note until the next one). On a
  // key-off row the instrument number only resets volume and panning; a
  // key-off delayed by EDx releases, starts the envelopes and fadeout over
  // and takes the row's volume column at its tick.
  bool trackerKeyOff = all_;
  // An instrument number without a note resets volume and panning from the
  // sample playing and restarts its envelopes; the instrument it names waits
  // for the next note (the engine switches to it at once).
  bool instrumentWaitsForNote = all_;
  // A note delay on a row without a note: in a song the tracker itself saved
  // it restarts nothing (at its tick the row's instrument and volume column
  // act on the note playing, which goes on); in other songs it starts the
  // channel's last note again, tuned by the relative note and finetune of
  // the row's sample. The engine starts it again at the old note's period,
  // even with the sample of a new instrument.
  bool noteDelayWithoutNote = all_;
  // EAx and EBx remember their parameters apart (the engine's fine volume
  // slides share one memory).
  bool separateFineVolumeMemories = all_;
  // E90 on a row without a note starts the note playing again on the row's
  // first tick (the engine's E90 does nothing).
  bool retriggerZeroAtFirstTick = all_;
  // 9xx on a row that starts no note (none, or tone portamento) only stores
  // its offset; the engine's offset waits for the next note the channel
  // starts.
  bool sampleOffsetWithNoteOnly = all_;
  // A level changed on a later tick of a row from one that sounds to another
  // ramps over the whole tick (2048 frames at most), so slides glide; the
  // short ramp stays for the row's first tick and for starts and ends.
  bool tickLongRamps = all_;
  // Lxx moves the panning envelope too when the volume envelope has its
  // sustain flag: the tracker tests the volume envelope's flag where it
  // meant the panning one's, and songs sound as it plays them.
  bool panningFollowsLxx = all_;
  // The volume column's volume and panning slides act on the later ticks of
  // a row only (the engine's slide on the first tick too).
  bool volumeColumnSlidesLater = all_;
  // The volume column's panning slides stop at hard left and hard right (the
  // engine carries the panning past them and clamps only what the voice
  // hears, so a slide back waits until the excess is used up).
  bool volumeColumnPanningKept = all_;
  // An envelope of a single point is on: it holds that point's value, and a
  // key-off releases the note into its fadeout instead of silencing it (the
  // engine switches off an envelope of fewer than two points).
  bool onePointEnvelopes = all_;
  // E9x's retrigger starts the volume and panning envelopes over (the
  // engine's keeps them running); a drum roll on an instrument with a
  // decaying envelope strikes anew each time.
  bool retriggerRestartsEnvelopes = all_;
  // An E9x retrigger on a row that names an instrument without a note plays
  // that instrument's sample, the channel's note tuned by its relative note
  // and finetune, keeping the volume and panning the row set (the engine
  // plays the old sample on).
  bool retriggerTakesNamedInstrument = all_;
  // Arpeggio picks its note by the ticks left in the row, (speed - tick) % 3,
  // so the order of its notes depends on the speed; not in a song the
  // tracker itself saved, which counts from the row's start as the engine does.
  bool arpeggioCountsFromTheRowEnd = all_;
  // With linear periods a sample's finetune counts in steps of 8, rounded
  // down (a sixteenth of a semitone; the engine uses every step, so a note
  // can sound up to 6 cents sharper).
  bool finetuneInSteps = all_;
  // The volume column's tone portamento keeps the instrument playing, as 3xx
  // does: the row's instrument number resets volume and panning from the
  // sample playing (the engine switches to the instrument it names).
  bool columnPortaKeepsInstrument = all_;
  // 1xx and 2xx remember their parameters apart, so 200 after 108 slides
  // nowhere; not in a song the tracker itself saved, where they share one
  // memory as in the engine.
  bool portamentoMemoriesApart = all_;
  // The short ramps of a level (a note's start and end, a change on a row's
  // first tick) take 17 frames up and 46 down, as the reference renders them
  // (the engine's take 128 either way, so its note starts are soft and its
  // ends linger).
  bool quickRamps = all_;

  // The reference plays a song the tracker itself saved (its name in the
  // header, SongSavedBy) by rules of its own; the rules below hold for those
  // songs only.
  //
  // Kxx releases the note on the row's first tick whatever tick it names; a
  // note without a volume envelope keeps its volume.
  bool keyOffEffectEarlyWhenSaved = all_;
  // The tremor's silence ends with the effect: a row without Txy sounds.
  bool tremorSilenceEndsWhenSaved = all_;
  // A pattern loop's row is not carried to the next pattern.
  bool loopRowDroppedWhenSaved = all_;
  // An instrument number beside a key-off changes nothing: neither volume nor
  // panning.
  bool keyOffIgnoresInstrumentWhenSaved = all_;
  // An instrument number without a note resets the volume only; the panning
  // stays where the song put it.
  bool instrumentKeepsPanningWhenSaved = all_;
  // E90 starts the note again on every tick after the row's first, as E91
  // does (and not on the first tick of a row without a note).
  bool retriggerZeroEveryTickWhenSaved = all_;
  // Panning slides, Pxy and the volume column's, move four steps of the
  // 0..255 panning per unit.
  bool panningSlidesFourfoldWhenSaved = all_;
  // A tone portamento's note starts the sample again, at the pitch the slide
  // has reached, when the sample has played to its end (the note would
  // otherwise slide in silence).
  bool tonePortaRestartsEndedWhenSaved = all_;
  // A tone portamento's note beside another instrument's number goes on with
  // that instrument's sample from the position reached, at its volume (the
  // engine slides the sample playing on).
  bool tonePortaSwitchesSampleWhenSaved = all_;
  // A pattern loop that has run its course does not start again while its
  // pattern plays on, when another channel's loop brings its row round again
  // (in other songs, and in the engine, it starts again from its count).
  bool finishedLoopsStayWhenSaved = all_;
  // The volume column's vibrato speed (Ax) also steps the vibrato on the
  // row's later ticks, as its vibrato (Bx) does.
  bool columnVibratoSpeedVibratesWhenSaved = all_;
  // A vibrato in both the volume column and the effect (4xy, 6xy) steps
  // once a tick, not twice.
  bool oneVibratoStepWhenSaved = all_;
  // A pattern loop that jumps back stays in its pattern even beside a
  // pattern break or a position jump, whichever channel holds it; the break
  // or jump acts on the pass that ends the loop.
  bool loopBeforeBreakWhenSaved = all_;

  // Keeps the rules for songs the tracker saved only when it saved this one,
  // and those for other songs only when it did not.
  constexpr void SongSavedBy(bool theTracker) {
    if (theTracker) {
      arpeggioCountsFromTheRowEnd = portamentoMemoriesApart = false;
      return;
    }
    keyOffEffectEarlyWhenSaved = tremorSilenceEndsWhenSaved = loopRowDroppedWhenSaved = false;
    keyOffIgnoresInstrumentWhenSaved = instrumentKeepsPanningWhenSaved = false;
    retriggerZeroEveryTickWhenSaved = panningSlidesFourfoldWhenSaved = false;
    tonePortaRestartsEndedWhenSaved = tonePortaSwitchesSampleWhenSaved = false;
    loopBeforeBreakWhenSaved = finishedLoopsStayWhenSaved = false;
    columnVibratoSpeedVibratesWhenSaved = oneVibratoStepWhenSaved = false;
  }
};

}  // namespace vz::player
