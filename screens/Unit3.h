// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// The Donate screen: a star field behind donation links and five currencies whose QR
// codes copy their addresses to the clipboard, with the Donate song looping.
#pragma once

#include <QByteArray>
#include <QLabel>
#include <QWidget>
#include <array>

#include "platform/accessibility.h"
#include "platform/form.h"
#include "screens/controls.h"
#include "screens/paced_timer.h"
#include "screens/star_field.h"

namespace vz::screens {

// The black panel the dots fly over. Qt paints a window only from its paint handler, so the
// panel paints the dots of the latest tick there, beneath its child controls.
class StarPanel : public QWidget {
 public:
  StarPanel(QWidget* parent, const StarField& stars);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const StarField& stars_;
};

// A panel that shows as a frame of `colour`, `width` logical pixels wide, around what lies
// on it. The frame is painted in whole device pixels, equally wide on all four sides at
// any scale, where the edges of a child at a fractional scale would round unevenly.
class FramePanel : public QWidget {
 public:
  FramePanel(QWidget* parent, QColor colour, int width);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor colour_;
  int width_;
};

}  // namespace vz::screens

class TForm3 : public vz::platform::Form {
 public:
  TForm3();
  ~TForm3() override;

  void FormShow();
  void Timer1Timer();

  void c1Click();
  void c2Click();
  void c3Click();
  void c4Click();
  void c5Click();
  void c1cClick();
  void c2cClick();
  void c3cClick();
  void c4cClick();
  void c5cClick();
  void Image1Click();
  void Image2Click();
  void Image3Click();
  void Image4Click();

  vz::screens::FramePanel* Panel0;
  vz::screens::StarPanel* Panel1;
  QLabel* Label2;
  QLabel* Label3;
  vz::screens::ClickLabel* Image2;
  vz::screens::ClickLabel* Label4;
  vz::screens::ClickLabel* Image1;
  vz::screens::ClickLabel* Label1;
  vz::screens::ClickLabel* Image4;
  vz::screens::ClickLabel* Label6;
  QLabel* LabelCrypto;
  std::array<vz::screens::ClickLabel*, 5> c;  // c1 to c5, the coin icons
  std::array<QLabel*, 5> cs;                  // c1s to c5s, the marks of the chosen one
  QLabel* LabelName;
  QLabel* LabelAddress;
  QWidget* PanelQR;
  std::array<vz::screens::ClickLabel*, 5> cc;  // c1c to c5c, the QR codes
  vz::platform::NoticeLabel* LabelCopied;
  vz::screens::ClickLabel* Image3;
  vz::screens::ClickLabel* Label5;
  QLabel* Doge;
  vz::screens::PacedTimer* Timer1;

  // The star field, shared with the panel that paints it.
  vz::screens::StarField Stars;

 protected:
  void FormClose() override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void CreateLinks();
  void CreateCoins();
  void CreateQrCodes();
  void CreatePresets();
  void SetKeyboardOrder();
  void ChooseCurrency(int index);
  void CopyAddress(int index);
  void FitQrPanel();

  QByteArray song_;
  bool ticking_ = false;
};
