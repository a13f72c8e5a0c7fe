// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// The window class the four windows derive from: a fixed-size top-level widget whose
// close runs the window's own FormClose handler.
#pragma once

#include <QElapsedTimer>
#include <QRect>
#include <QWidget>
#include <optional>

#include "platform/design_layout.h"

class QScreen;
class QTimer;

namespace vz::platform {

class Form : public QWidget {
 public:
  enum class Frame { kDialog, kToolWindow };

  // Caption, client size in design units, fixed frame, always on top.
  Form(const QString& caption, int client_width, int client_height, Frame frame);

  // Where the window opens: at the centre of the desktop (the default), or with its
  // top-left corner at `left`, `top` design units. Either way it is moved onto the
  // screen when it is shown (PlaceOnScreen).
  void CenterOnScreen();
  void SetDesignedPosition(int left, int top);
  // Shows the window and brings it to the front.
  void ShowInFront();
  // Makes Escape close the window as its close button does.
  void CloseOnEscape();
  // Closes the window without FormCloseQuery: the program is being ended from outside.
  void CloseWithoutAsking();

  // Where the window's controls go. A window that places its controls here follows its
  // font: the desktop's, or a smaller one where the screen is too small for the window in
  // the desktop's font (FitFont). The others keep their designed size.
  DesignLayout& Layout() { return layout_; }
  // Sizes the window and places its controls for its current font.
  void ApplyLayout();
  // Takes the desktop's font, or the largest smaller one (down to where the window has its
  // designed size) in which the window with its frame fits `room`, and lays out for it.
  void FitFont(QSize room);

 protected:
  // Runs when the window is closed by the user or the program; the window is then hidden.
  virtual void FormClose() {}
  // Runs first when the user or the program closes the window; false keeps it open.
  virtual bool FormCloseQuery() { return true; }

  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  const QScreen* TargetScreen() const;
  QMargins FrameMargins() const;
  void FitToScreen();
  void WaitForFrame();
  void LookForFrame();
  // Where the top-left corner of the window's frame goes (PlaceWithin).
  QPoint FramePosition() const;
  void PlaceOnScreen();

  int client_width_;   // design units
  int client_height_;  // design units
  DesignLayout layout_;
  bool fitting_ = false;
  std::optional<QPoint> designed_position_;  // logical pixels; none: centred
  QElapsedTimer frame_wait_;                 // since the show, while the frame is not known
  QTimer* frame_timer_ = nullptr;            // looks for the frame after a show
  int frame_placings_ = 0;                   // since the show, by the frame
  bool asking_ = true;                       // false while CloseWithoutAsking runs
};

// Where a window whose frame is `frame` (its position the wished one) goes within the
// free area of its screen: where it is when it fits there, otherwise centred on the
// area and then moved so that as much of it as possible, top-left first, lies on it.
QPoint PlaceWithin(const QRect& frame, const QRect& area);

// Moves `window` to the top and makes it the foreground window, unless another window
// of the program is shown modally, the window is not on screen, or another program has
// the focus.
void BringToFront(QWidget* window);

// Ends the program's message loop with exit status 0.
void TerminateApplication();

}  // namespace vz::platform
