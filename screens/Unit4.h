// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// The tutorials screen: four rows that open videos, the row under the pointer in red.
#pragma once

#include <QLabel>
#include <QPoint>
#include <QTimer>
#include <array>

#include "platform/form.h"
#include "screens/controls.h"

namespace vz::screens {

// The dark panel with its red lowered bevel.
class BevelPanel : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace vz::screens

class TForm4 : public vz::platform::Form {
 public:
  TForm4();

  void FormShow();
  void Timer1Timer();
  void LabelTut1Click();
  void LabelTut2Click();
  void LabelTut3Click();
  void LabelTut4Click();

  // Colours each row's texts red while `pointer` (screen coordinates) lies in its hot area.
  void ColourRows(QPoint pointer);

  vz::screens::BevelPanel* Panel1;
  QLabel* Image1;
  QLabel* Label1;
  QLabel* Label2;
  QLabel* Label4;
  QLabel* Label3;
  QLabel* Label6;
  QLabel* Label5;
  QLabel* Image2;
  QLabel* Label7;
  vz::screens::ClickLabel* LabelTut1;
  vz::screens::ClickLabel* LabelTut2;
  vz::screens::ClickLabel* LabelTut3;
  vz::screens::ClickLabel* LabelTut4;
  QTimer* Timer1;

 protected:
  void FormClose() override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
};
