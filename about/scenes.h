// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// The 63 scenes of the About screen: what each draws per tick, how much it fades and
// when the show moves on, following the song's position.
#pragma once

#include <QImage>
#include <cstdint>
#include <functional>

#include "about/frame_pipeline.h"
#include "platform/canvas.h"

namespace vz::about {

constexpr int kFrameSize = 500;
constexpr int kTickInterval = 25;      // ms, until scene 44
constexpr int kFastTickInterval = 20;  // ms, from scene 44 on
constexpr int kFastScene = 44;
constexpr uint32_t kFirstSceneLimit = 20;
constexpr uint32_t kFastSceneLimit = 1170000;

struct ScenePictures {
  QImage boule1, boule2, boule3, boule4, kad3, triangle;
};

// Everything a scene step reaches.
struct SceneContext {
  platform::Canvas& frame;  // FrameBitmap's canvas
  AboutState& state;
  const ScenePictures& pictures;
  const RandomSource& random;
  std::function<void()> present;            // PresentFrame
  std::function<uint32_t()> song_position;  // GetSongPosition
  std::function<void(int ms)> set_timer_interval;
  std::function<void()> show_the_end;
};

// One tick of scene state.SceneIndex: draw, present, fade, and move to the next scene
// when the song has passed the scene's limit.
void RunSceneStep(SceneContext& context);

// The number of rows of the scene table, and the last one, where the show ends.
int SceneCount();
int LastScene();

// The hold column, for the tools and tests.
uint32_t SceneHold(int scene);

}  // namespace vz::about
