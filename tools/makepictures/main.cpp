// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// Draws every picture of the program into a folder:
//   makepictures <output folder>
// Run it on Qt's offscreen platform (QT_QPA_PLATFORM=offscreen). The output is the
// same on every run, so the committed files can be checked against a fresh run.

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QString>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "tools/makepictures/drawing.h"
#include "tools/makepictures/pictures.h"
#include "tools/makepictures/png_writer.h"

using namespace vz::pictures;

namespace {

// Builds a table of named pictures, each with its PNG encoding and a function that draws it, then
// renders and writes them one by one as <name>.png, followed by icon.svg. Nothing is drawn while
// the table is built: the functions run in main's loop, once the folder exists and the fonts are
// registered. The first failure ends the run, and files written before it stay in the folder.
struct Picture {
  QString name;
  PngFormat format;
  std::function<QImage()> draw;
};

std::vector<Picture> AllPictures() {
  // The name becomes the file name, so it must be unique or a later picture overwrites an earlier
  // one. The format matters too: a palette picture with too many colours makes WritePng fail, and
  // kRgb drops any alpha.
  std::vector<Picture> list = {
      {"boule1", PngFormat::kPalette8, [] { return Ball(18, 17, QColor(40, 90, 255)); }},
      {"boule2", PngFormat::kPalette8, [] { return Ball(20, 20, QColor(40, 220, 60)); }},
      {"boule3", PngFormat::kPalette8, [] { return Ball(13, 13, QColor(235, 235, 240)); }},
      {"boule4", PngFormat::kPalette8, [] { return Ball(13, 13, QColor(250, 210, 20)); }},
      {"triangle", PngFormat::kPalette8, Triangle},
      {"kad3", PngFormat::kRgb, Kad3},
      {"greetz", PngFormat::kRgba, Greetz},
      {"theend", PngFormat::kPalette4, TheEnd},
      {"patreon", PngFormat::kRgb, Patreon},
      {"coffee", PngFormat::kRgba, Coffee},
      {"paypal", PngFormat::kRgba, PayPal},
      {"presets", PngFormat::kRgb, Presets},
      {"doge", PngFormat::kRgb, Doge},
      {"tutorials", PngFormat::kRgb, Tutorials},
      {"videomark", PngFormat::kRgba, VideoMark},
  };
  // The order must match the currency numbers that Coin and FramedCoin take, as the index is
  // passed straight to them.
  const char* coins[5] = {"btc", "eth", "ltc", "doge", "xmr"};
  for (int i = 0; i < 5; ++i) {
    // The lambda copies i because it runs long after this loop has ended.
    list.push_back({QStringLiteral("coin_%1").arg(coins[i]),
                    i == 4 ? PngFormat::kRgb : PngFormat::kRgba, [i] { return Coin(i); }});
    list.push_back({QStringLiteral("coin_%1_framed").arg(coins[i]), PngFormat::kRgb,
                    [i] { return FramedCoin(i); }});
  }
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    list.push_back(
        {QStringLiteral("icon_%1").arg(size), PngFormat::kRgba, [size] { return AppIcon(size); }});
  }
  return list;
}

}  // namespace

int main(int argc, char** argv) {
  // Has to exist before fonts are loaded. It also removes the options Qt itself understands from
  // argc and argv, so the count checked below covers only what remains.
  QGuiApplication app(argc, argv);
  // Any other argument count leaves this empty and ends in the usage error, so --help works only
  // on its own.
  const std::string argument = argc == 2 ? argv[1] : "";
  if (argument == "--help" || argument == "-h") {
    std::printf("usage: makepictures <output folder>\n");
    return 0;
  }
  // A folder is never taken from something that looks like an option.
  if (argc != 2 || argument.empty() || argument.front() == '-') {
    std::fprintf(stderr, "usage: makepictures <output folder>\n");
    return 2;
  }
  const QString out = QString::fromLocal8Bit(argv[1]);
  QString error;
  // mkpath also succeeds for a folder that already exists. If it fails, LoadFonts is not called
  // and error stays empty, which is how the message below tells the two failures apart.
  if (!QDir().mkpath(out) || !LoadFonts(&error)) {
    std::fprintf(stderr, "makepictures: %s\n",
                 qPrintable(error.isEmpty() ? QStringLiteral("cannot create ") + out : error));
    return 1;
  }
  for (const Picture& picture : AllPictures()) {
    if (!WritePng(picture.draw(), picture.format, out + "/" + picture.name + ".png", &error)) {
      std::fprintf(stderr, "makepictures: %s\n", qPrintable(error));
      return 1;
    }
  }
  QFile svg(out + "/icon.svg");
  // QFile buffers its writes, so the flush brings out errors such as a full disk while they can
  // still change the exit status.
  if (!svg.open(QIODevice::WriteOnly | QIODevice::Truncate) || svg.write(AppIconSvg()) < 0 ||
      !svg.flush()) {
    std::fprintf(stderr, "makepictures: cannot write %s: %s\n", qPrintable(svg.fileName()),
                 qPrintable(svg.errorString()));
    return 1;
  }
  return 0;
}
