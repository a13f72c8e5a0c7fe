// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// Renders the About screen's show without a window, timed by the About song as the
// player would report it, and writes either a contact sheet (the first tick and a
// middle tick of every scene, labelled) or every Nth frame to a folder.
//
//   aboutrender --sheet sheet.png [--song about.xm] [--seed N]
//   aboutrender --frames DIR --every N [--song about.xm] [--seed N]
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "about/about_show.h"
#include "platform/canvas.h"
#include "song_timeline.h"

using namespace vz::about;

namespace {

struct Options {
  QString song = ":/songs/about.xm";
  QString sheet;
  QString frames_dir;
  int every = 10;
  uint32_t seed = 1;
};

bool ParseOptions(int argc, char** argv, Options& options) {
  for (int k = 1; k < argc; ++k) {
    const std::string arg = argv[k];
    const bool has_value = k + 1 < argc;
    if (arg == "--song" && has_value) {
      options.song = QString::fromLocal8Bit(argv[++k]);
    } else if (arg == "--sheet" && has_value) {
      options.sheet = QString::fromLocal8Bit(argv[++k]);
    } else if (arg == "--frames" && has_value) {
      options.frames_dir = QString::fromLocal8Bit(argv[++k]);
    } else if (arg == "--every" && has_value) {
      options.every = std::max(1, std::atoi(argv[++k]));
    } else if (arg == "--seed" && has_value) {
      options.seed = uint32_t(std::strtoul(argv[++k], nullptr, 10));
    } else {
      return false;
    }
  }
  return !options.sheet.isEmpty() || !options.frames_dir.isEmpty();
}

// What the window shows: Image1's picture with the closing picture above it once
// visible, at the window's design size.
QImage WindowPicture(AboutShow& show, const QImage& the_end) {
  QImage picture = show.display().copy();
  if (show.theEndVisible() && !the_end.isNull()) {
    QPainter painter(&picture);
    const double sx = picture.width() / 601.0, sy = picture.height() / 600.0;
    painter.drawImage(QRectF(48 * sx, 200 * sy, 500 * sx, 235 * sy), the_end);
  }
  return picture;
}

struct Shot {
  int tick;
  QImage image;
};

constexpr int kThumb = 150;

QImage ContactSheet(const std::map<int, std::pair<Shot, Shot>>& shots) {
  constexpr int kColumns = 6, kGap = 8, kLabel = 18;
  constexpr int kCellW = 2 * kThumb + 3 * kGap, kCellH = kThumb + kLabel + kGap;
  const int rows = (SceneCount() + kColumns - 1) / kColumns;
  QImage sheet(kColumns * kCellW, rows * kCellH, QImage::Format_RGB32);
  sheet.fill(QColor(32, 32, 32));
  QPainter painter(&sheet);
  painter.setPen(Qt::white);
  QFont font = painter.font();
  font.setPixelSize(13);
  painter.setFont(font);
  for (const auto& [scene, pair] : shots) {
    const int x = (scene % kColumns) * kCellW + kGap, y = (scene / kColumns) * kCellH;
    painter.drawText(
        QRect(x, y, kCellW - kGap, kLabel), Qt::AlignLeft | Qt::AlignVCenter,
        QString("scene %1   ticks %2, %3").arg(scene).arg(pair.first.tick).arg(pair.second.tick));
    painter.drawImage(QRect(x, y + kLabel, kThumb, kThumb), pair.first.image);
    painter.drawImage(QRect(x + kThumb + kGap, y + kLabel, kThumb, kThumb), pair.second.image);
  }
  return sheet;
}

// Plays the show against the song's timeline as Timer1 would, saving frames and keeping
// two thumbnails of each scene for the contact sheet.
std::map<int, std::pair<Shot, Shot>> RunShow(const Options& options,
                                             const vz::aboutrender::SongTimeline& timeline) {
  // Timer1 fires one interval after the show starts and then every interval; scene 44
  // shortens the interval for the rest of the show.
  double now = 0;
  int interval = kTickInterval;
  auto engine = std::make_shared<std::mt19937>(options.seed);
  AboutPictures pictures = AboutPictures::LoadEmbedded();
  const QImage the_end = vz::platform::WithoutKeyColor(pictures.theend);
  AboutShow show(
      std::move(pictures), kCompositeSize,
      {[&] { return timeline.PositionAt(now); }, [&](int ms) { interval = ms; }},
      [engine](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(*engine)); });
  show.Start();

  std::map<int, std::pair<Shot, Shot>> shots;
  std::vector<Shot> current;  // thumbnails of the scene that runs now
  int current_scene = 0, last_scene_ticks = 0;
  auto close_scene = [&] {
    if (current.empty()) return;
    shots[current_scene] = {current.front(), current[current.size() / 2]};
    current.clear();
  };
  // The show ends with scene 62 repeating, or freezes when the song has ended.
  const double stop_after_song_ms = timeline.lengthMs() + 5000;
  for (int tick = 0; now < stop_after_song_ms && last_scene_ticks < 150; ++tick) {
    now += interval;
    const int scene = show.state().SceneIndex;
    show.Tick();
    const QImage picture = WindowPicture(show, the_end);
    if (scene != current_scene) {
      close_scene();
      current_scene = scene;
    }
    if (!options.sheet.isEmpty()) {
      current.push_back(
          {tick, picture.scaled(kThumb, kThumb, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)});
    }
    if (!options.frames_dir.isEmpty() && tick % options.every == 0) {
      picture.save(QString("%1/frame%2.png").arg(options.frames_dir).arg(tick, 6, 10, QChar('0')));
    }
    if (scene == LastScene()) ++last_scene_ticks;
  }
  close_scene();
  std::printf("song %.1f s, show ended in scene %d after %d ticks at %.1f s\n",
              timeline.lengthMs() / 1000, show.state().SceneIndex, show.state().TickCount,
              now / 1000);

  return shots;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    std::fprintf(stderr,
                 "usage: aboutrender --sheet FILE.png | --frames DIR [--every N]\n"
                 "                   [--song FILE.xm] [--seed N]\n");
    return 2;
  }
  QFile song_file(options.song);
  if (!song_file.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "cannot read the song %s\n", qPrintable(options.song));
    return 1;
  }
  std::string reason;
  const auto timeline = vz::aboutrender::SongTimeline::Render(song_file.readAll(), &reason);
  if (timeline.empty()) {
    std::fprintf(stderr, "the song does not play: %s\n", reason.c_str());
    return 1;
  }
  if (!options.frames_dir.isEmpty() && !QDir().mkpath(options.frames_dir)) {
    std::fprintf(stderr, "cannot create %s\n", qPrintable(options.frames_dir));
    return 1;
  }

  const std::map<int, std::pair<Shot, Shot>> shots = RunShow(options, timeline);
  if (!options.sheet.isEmpty()) {
    if (!ContactSheet(shots).save(options.sheet)) {
      std::fprintf(stderr, "cannot write %s\n", qPrintable(options.sheet));
      return 1;
    }
    std::printf("contact sheet: %s (%zu of %d scenes)\n", qPrintable(options.sheet), shots.size(),
                SceneCount());
  }
  return shots.size() == size_t(SceneCount()) || options.sheet.isEmpty() ? 0 : 3;
}
