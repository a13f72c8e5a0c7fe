// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// The About screen (Form2, TForm2).
#include "about/Unit2.h"

#include <QFile>
#include <QPainter>
#include <QPalette>
#include <QShowEvent>

#include "platform/design_units.h"
#include "platform/random.h"
#include "player/player.h"

using vz::platform::Dp;

namespace vz::about {

ImageControl::ImageControl(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void ImageControl::SetPicture(const QImage& picture) {
  picture_ = picture;
  update();
}

void ImageControl::paintEvent(QPaintEvent*) {
  if (picture_.isNull()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter.drawImage(rect(), picture_);
}

}  // namespace vz::about

namespace {

constexpr uint32_t kAboutSongFlags = vz::player::kSongInMemory | vz::player::kPlayOnce;

}  // namespace

TForm2::TForm2() : Form("About Vizmora 3.26+", 601, 600, Frame::kDialog) {
  setObjectName("Form2");
  // A palette rather than a style sheet: a style sheet would also paint the background
  // of the closing picture, which must let the animation show through.
  QPalette black = palette();
  black.setColor(QPalette::Window, Qt::black);
  setPalette(black);
  setAutoFillBackground(true);

  Image1 = new vz::about::ImageControl(this);
  Image1->setObjectName("Image1");
  Image1->setGeometry(0, 0, Dp(601), Dp(600));

  theend = new vz::about::ImageControl(this);
  theend->setObjectName("theend");
  theend->setGeometry(Dp(48), Dp(200), Dp(500), Dp(235));
  theend->hide();

  Timer1 = new QTimer(this);
  Timer1->setTimerType(Qt::PreciseTimer);
  Timer1->setInterval(vz::about::kTickInterval);
  connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });

  CloseOnEscape();
  CenterOnScreen();
  FormCreate();
}

void TForm2::FormCreate() {
  vz::about::AboutPictures pictures = vz::about::AboutPictures::LoadEmbedded();
  theend->SetPicture(vz::platform::WithoutKeyColor(pictures.theend));
  // Image1's picture has its own size in device pixels, so the frame is stretched once,
  // straight to the screen.
  const QSize display = Image1->size() * Image1->devicePixelRatioF();
  show_ = std::make_unique<vz::about::AboutShow>(
      std::move(pictures), display,
      vz::about::AboutShow::Hooks{[] { return vz::player::GetSongPosition(); },
                                  [this](int ms) { Timer1->setInterval(ms); }},
      vz::platform::RandomBelow);
}

void TForm2::FormShow() {
  QFile song(":/songs/about.xm");
  if (song.open(QIODevice::ReadOnly)) song_ = song.readAll();
  // Without a sound device the song runs silently on the clock, so the scenes keep its
  // pace; a song that cannot be loaded leaves the show in its first scene.
  if (!song_.isEmpty())
    vz::player::PlaySong(song_.constData(), uint32_t(song_.size()), kAboutSongFlags);
  show_->Start();
  Timer1->start();
}

void TForm2::FormClose() {
  Timer1->stop();
  vz::player::StopSong();
  show_->Stop();
  vz::platform::TerminateApplication();
}

void TForm2::Timer1Timer() {
  if (!show_->running()) return;
  show_->Tick();
  Image1->SetPicture(show_->display());
  if (show_->theEndVisible() && !theend->isVisible()) theend->show();
  vz::platform::BringToFront(this);
}

void TForm2::showEvent(QShowEvent* event) {
  Form::showEvent(event);
  // Restoring a minimised window is no new showing.
  if (!event->spontaneous() && !show_->running()) {
    FormShow();
  } else if (show_->running()) {
    Timer1->start();
  }
}

// The show follows the song, so a minimised window keeps ticking to keep its scenes in
// step; a window taken off the screen by the program stops.
void TForm2::hideEvent(QHideEvent* event) {
  Form::hideEvent(event);
  if (event->spontaneous()) return;
  Timer1->stop();
  FormHide();
}
