// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// The About screen: plays the About song once and runs the 63 scenes in time with it,
// the credits scrolling over them for the first 4800 ticks and the closing picture at
// the end. Closing the window stops the song and ends the program.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QTimer>
#include <QWidget>
#include <memory>

#include "about/about_show.h"
#include "platform/form.h"

namespace vz::about {

// An image control: shows its picture stretched over its bounds, nearest pixel. With
// a transparent picture the controls below show through.
class ImageControl : public QWidget {
 public:
  explicit ImageControl(QWidget* parent);
  void SetPicture(const QImage& picture);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage picture_;
};

}  // namespace vz::about

class TForm2 : public vz::platform::Form {
 public:
  TForm2();

  vz::about::ImageControl* Image1;
  vz::about::ImageControl* theend;
  QTimer* Timer1;

  void FormCreate();
  void FormShow();
  void FormHide() {}
  void Timer1Timer();

  // The show behind the window, for tests.
  vz::about::AboutShow& aboutShow() { return *show_; }

 protected:
  void FormClose() override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  std::unique_ptr<vz::about::AboutShow> show_;
  QByteArray song_;
};
