// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// The About screen's show without its window: the frame the scenes draw into, the
// picture the window displays, the credits overlay and the per-tick pipeline. The
// window, the render tool and the benchmark all run it; the song position comes from
// whoever drives it.
#pragma once

#include <QImage>
#include <QSize>
#include <cstdint>
#include <functional>
#include <memory>

#include "about/frame_pipeline.h"
#include "about/scenes.h"
#include "platform/canvas.h"

namespace vz::about {

struct AboutPictures {
  ScenePictures sprites;
  QImage greetz;  // credits, blended through their alpha channel
  QImage theend;  // closing picture, transparent by its bottom-left colour

  // The embedded pictures; a missing one stays a null image and draws nothing.
  static AboutPictures LoadEmbedded();
};

// The credits scroll over the display for this many ticks, their top going from 599
// down to -4200.
constexpr int kCreditsTop = 600;
constexpr int kCreditsEnd = -4200;
// The credits are laid out for the window's design size (144 per inch) and scaled to
// the window, so they show whole at every density.
constexpr QSize kCompositeSize{601, 600};

class AboutShow {
 public:
  struct Hooks {
    std::function<uint32_t()> song_position;         // GetSongPosition
    std::function<void(int ms)> set_timer_interval;  // Timer1's interval
  };

  // displaySize: the size in pixels of the picture the window shows (Image1's).
  AboutShow(AboutPictures pictures, QSize display_size, Hooks hooks, RandomSource random);

  // FormShow's part: a fresh black frame and the scene state reset.
  void Start();
  // FormClose's part: the frame is freed; later ticks do nothing.
  void Stop();
  bool running() const { return frame_ != nullptr; }

  // One tick of Timer1: the scene step, the tick counter and the credits overlay.
  void Tick();

  // What Image1 shows now (black until the first frame).
  const QImage& display();
  // The frame the scenes draw into (null when not running).
  const QImage* frame();
  bool theEndVisible() const { return the_end_visible_; }
  const AboutPictures& pictures() const { return pictures_; }
  int creditsTop() const { return credits_top_; }
  AboutState& state() { return state_; }

 private:
  void PresentFrame();
  void OverlayCredits();

  AboutPictures pictures_;
  Hooks hooks_;
  RandomSource random_;
  AboutState state_;

  std::unique_ptr<QImage> frame_;  // FrameBitmap
  std::unique_ptr<platform::Canvas> frame_canvas_;
  QImage display_;  // Image1's picture
  platform::Canvas display_canvas_;
  // The credits scaled once from the design size to the display: each tick blends them
  // straight onto the display instead of stretching the whole picture up to the design
  // size and back, which cost more than most scenes.
  QImage credits_;
  int credits_top_ = kCreditsTop;
  bool the_end_visible_ = false;
};

}  // namespace vz::about
