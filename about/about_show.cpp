// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#include "about/about_show.h"

#include <cmath>

namespace vz::about {
namespace {

QImage LoadPicture(const char* name) {
  QImage picture(QStringLiteral(":/pictures/%1.png").arg(QLatin1String(name)));
  if (picture.isNull()) return {};
  // The scenes draw hundreds of sprites per tick; convert once rather than per draw.
  return picture.convertToFormat(picture.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                           : QImage::Format_RGB32);
}

// Scales the credits by the window's own ratio: a display of 1202 by 1200 doubles both sides. A
// null picture passes through, and at the design size the original is returned without resampling.
QImage CreditsForDisplay(const QImage& greetz, QSize display) {
  if (greetz.isNull() || display == kCompositeSize) return greetz;
  const QSize size(greetz.width() * display.width() / kCompositeSize.width(),
                   greetz.height() * display.height() / kCompositeSize.height());
  return greetz.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

}  // namespace

AboutPictures AboutPictures::LoadEmbedded() {
  AboutPictures p;
  p.sprites.boule1 = LoadPicture("boule1");
  p.sprites.boule2 = LoadPicture("boule2");
  p.sprites.boule3 = LoadPicture("boule3");
  p.sprites.boule4 = LoadPicture("boule4");
  p.sprites.kad3 = LoadPicture("kad3");
  p.sprites.triangle = LoadPicture("triangle");
  p.greetz = LoadPicture("greetz");
  p.theend = LoadPicture("theend");
  return p;
}

// display_canvas_ is built on the address of display_, and credits_ reads pictures_.greetz because
// the parameter has been moved from by then, so the declaration order of these members matters.
AboutShow::AboutShow(AboutPictures pictures, QSize display_size, Hooks hooks, RandomSource random)
    : pictures_(std::move(pictures)),
      hooks_(std::move(hooks)),
      random_(std::move(random)),
      display_(display_size, QImage::Format_RGB32),
      display_canvas_(&display_),
      credits_(CreditsForDisplay(pictures_.greetz, display_size)) {
  display_.fill(Qt::black);
  // A position stuck at 0 can't exceed a scene limit, so without this hook the show stays in its
  // first scene.
  if (!hooks_.song_position) hooks_.song_position = [] { return uint32_t(0); };
}

// The old canvas goes before the image it draws into is replaced. TickCount, the credits' position
// and the_end_visible_ are left alone, so a second start goes on from them.
void AboutShow::Start() {
  frame_canvas_.reset();
  frame_ = std::make_unique<QImage>(kFrameSize, kFrameSize, QImage::Format_RGB32);
  frame_canvas_ = std::make_unique<platform::Canvas>(frame_.get());
  frame_canvas_->SetPenColor(0);
  frame_canvas_->SetBrushColor(0);
  frame_canvas_->Rectangle(0, 0, kFrameSize, kFrameSize);
  state_.RampDirection = 0;
  state_.ChannelR = 0;
  state_.SceneIndex = 0;
}

void AboutShow::Stop() {
  frame_canvas_.reset();
  frame_.reset();
}

const QImage& AboutShow::display() {
  return display_canvas_.image();
}

const QImage* AboutShow::frame() {
  return frame_ ? &frame_canvas_->image() : nullptr;
}

void AboutShow::Tick() {
  if (!frame_) return;
  SceneContext context{*frame_canvas_,
                       state_,
                       pictures_.sprites,
                       random_,
                       [this] { PresentFrame(); },
                       hooks_.song_position,
                       hooks_.set_timer_interval,
                       [this] { the_end_visible_ = true; }};
  RunSceneStep(context);
  ++state_.TickCount;
  // Must follow RunSceneStep: presenting stretches the frame over the whole display, so credits
  // blended earlier would be covered.
  if (credits_top_ > kCreditsEnd) OverlayCredits();
}

void AboutShow::PresentFrame() {
  display_canvas_.StretchDraw(display_.rect(), frame_canvas_->image());
}

void AboutShow::OverlayCredits() {
  --credits_top_;
  // Floor keeps the scroll even across zero: at height 900 a top of -1 becomes -1.5 and then -2,
  // where a plain cast would give -1.
  const int top = static_cast<int>(
      std::floor(double(credits_top_) * display_.height() / kCompositeSize.height()));
  display_canvas_.DrawBlended(credits_, 0, top);
}

}  // namespace vz::about
