// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// Cost of one About screen tick, scene by scene: each of the 63 scenes runs for 200
// ticks headless (drawing, presenting, fading, credits overlay) on a display of the
// window's size at 96 per inch, with the song standing still so no scene ends. Prints
// the median and worst milliseconds per tick and their ratio to the 20 ms tick.
//
// Targets: the worst scene below 0.25 of the tick, the median scene below 0.05.
//
// Times are the thread's CPU time, i.e. the cost on one core however busy the machine
// is; wall-clock times are printed alongside.
#include <QGuiApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <vector>

#include "about/about_show.h"

using namespace vz::about;

namespace {

constexpr int kTicksPerScene = 200;
constexpr double kTickMs = kFastTickInterval;

double ThreadMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const AboutPictures pictures = AboutPictures::LoadEmbedded();

  std::vector<double> scene_medians, scene_worsts, wall_medians;
  std::printf("scene  median ms  worst ms  median/tick  worst/tick  (wall median ms)\n");
  for (int scene = 0; scene < SceneCount(); ++scene) {
    // A fresh show per scene, so that every scene pays for the credits overlay.
    AboutShow show(pictures, QSize(400, 400), {[] { return uint32_t(0); }, {}},
                   [](int n) { return n / 2; });
    show.Start();
    show.state().SceneIndex = scene;
    std::vector<double> ticks, wall;
    for (int k = 0; k < kTicksPerScene; ++k) {
      const auto wall_start = std::chrono::steady_clock::now();
      const double start = ThreadMs();
      show.Tick();
      show.display();  // the picture handed to the window
      ticks.push_back(ThreadMs() - start);
      wall.push_back(
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall_start)
              .count());
    }
    const double median = Median(ticks), worst = *std::max_element(ticks.begin(), ticks.end());
    scene_medians.push_back(median);
    scene_worsts.push_back(worst);
    wall_medians.push_back(Median(wall));
    std::printf("%5d  %9.3f  %8.3f  %11.3f  %10.3f  (%.3f)\n", scene, median, worst,
                median / kTickMs, worst / kTickMs, wall_medians.back());
  }
  const auto worst_scene = std::max_element(scene_medians.begin(), scene_medians.end());
  const double median_scene = Median(scene_medians);
  const double worst_tick = *std::max_element(scene_worsts.begin(), scene_worsts.end());
  std::printf("\nmedian scene: %.3f ms per tick = %.3f of the %.0f ms tick (target < 0.05)\n",
              median_scene, median_scene / kTickMs, kTickMs);
  std::printf("worst scene:  %.3f ms per tick = %.3f of the tick (scene %d, target < 0.25)\n",
              *worst_scene, *worst_scene / kTickMs, int(worst_scene - scene_medians.begin()));
  std::printf("worst single tick: %.3f ms = %.3f of the tick\n", worst_tick, worst_tick / kTickMs);
  return 0;
}
