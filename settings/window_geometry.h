// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// The settings window's frame as designed, in design units (which the window's layout
// scales to its font): the tabs inside a margin, and below them the strip of "Save" and
// the notices. The window and its tabs share these numbers.
#pragma once

namespace vz::settings::geometry {

inline constexpr int kWindowWidth = 876;
inline constexpr int kWindowHeight = 747;
// Around the tabs and the strip, and between them.
inline constexpr int kMargin = 10;
// The design's buttons are all this wide; "Save" is as tall as the strip.
inline constexpr int kButtonWidth = 113;
inline constexpr int kStripHeight = 41;
inline constexpr int kStripTop = kWindowHeight - kMargin - kStripHeight;

// The tabs: from the top margin down to a margin above the strip.
inline constexpr int kPageWidth = kWindowWidth - 2 * kMargin;
inline constexpr int kPageHeight = kStripTop - kMargin - kMargin;
// A tab's lines of text (the help tab's, the hover help) keep this margin on both sides.
inline constexpr int kTextLeft = 23;
inline constexpr int kTextWidth = kPageWidth - 2 * kTextLeft;
inline constexpr int kHelpLabelTop = 528;

// The notices stand in the strip right of "Save", at the design's width; their text may
// take the room up to the window's right margin.
inline constexpr int kNoticeLeft = kMargin + kButtonWidth + 20;
inline constexpr int kNoticeWidth = 716;
inline constexpr int kNoticeRoom = kWindowWidth - kMargin - kNoticeLeft;
// A notice of two lines takes the gap above the strip too.
inline constexpr int kTwoLinesTop = kStripTop - 8;
inline constexpr int kTwoLinesHeight = kStripHeight + 8;
inline constexpr int kFirstLineHeight = 24;

}  // namespace vz::settings::geometry
