// The window class the four windows derive from: a fixed-size top-level widget whose
// close runs the window's own FormClose handler.
#pragma once

#include <QWidget>

namespace vz::platform {

class Form : public QWidget {
 public:
  enum class Frame { kDialog, kToolWindow };

  // Caption, client size in design units, fixed frame, always on top.
  Form(const QString& caption, int client_width, int client_height, Frame frame);

  // Places the window's client area at the centre of the primary screen.
  void CenterOnScreen();
  // Shows the window and brings it to the front.
  void ShowInFront();

 protected:
  // Runs when the window is closed by the user or the program; the window is then hidden.
  virtual void FormClose() {}

  void closeEvent(QCloseEvent* event) override;
};

// Ends the program's message loop with exit status 0.
void TerminateApplication();

}  // namespace vz::platform
