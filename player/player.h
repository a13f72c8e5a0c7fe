// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#pragma once

// The panel's one module player: plays an XM song through the default audio
// device on a thread of its own. All calls come from one (GUI) thread; the
// player thread itself may end a play-once song.

#include <cstdint>

namespace vz::player {

// Bits of the flags of PlaySong.
inline constexpr uint32_t kSongInMemory = 1;  // data points to the song, size bytes long
inline constexpr uint32_t kSongFile = 2;      // data is a zero-terminated file name
// Neither of the two: data is the name of an embedded resource (see SetResourceLookup).
inline constexpr uint32_t kPlayOnce = 8;      // stop at the end of the song instead of looping
inline constexpr uint32_t kStartPaused = 16;  // render silence; the position stays

// Stops whatever plays, then starts the song. Returns nonzero when the song
// plays and 0 when it cannot be started (everything taken is released again).
// A null data is the same as StopSong.
uint32_t PlaySong(const void* data, uint32_t size, uint32_t flags);

// Stops the song and releases it. Does nothing when nothing plays.
void StopSong();

// (order-list position << 16) | row of the block being heard; 0 when nothing
// plays (before any song, after StopSong, after a play-once song ended).
uint32_t GetSongPosition();

// True while a song plays (false once a play-once song has ended by itself).
bool IsSongPlaying();

// Resources are the program's embedded files. player/ cannot reach them
// itself, so the application registers a lookup: it stores the data and size
// of the named resource and returns true, or returns false when there is none.
using ResourceLookup = bool (*)(const char* name, const void** data, uint32_t* size);
void SetResourceLookup(ResourceLookup lookup);

}  // namespace vz::player
