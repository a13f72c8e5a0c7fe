#include "platform/form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QScreen>

#include "platform/design_units.h"

namespace vz::platform {

Form::Form(const QString& caption, int client_width, int client_height, Frame frame) {
  setWindowTitle(caption);
  Qt::WindowFlags flags = Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint;
  flags |= frame == Frame::kToolWindow ? Qt::Tool : (Qt::Window | Qt::MSWindowsFixedSizeDialogHint);
  setWindowFlags(flags);
  setFixedSize(Dp(client_width), Dp(client_height));
}

void Form::CenterOnScreen() {
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    move(area.center() - QPoint(width() / 2, height() / 2));
  }
}

void Form::ShowInFront() {
  show();
  raise();
  activateWindow();
}

void Form::closeEvent(QCloseEvent* event) {
  FormClose();
  event->accept();
}

void TerminateApplication() {
  QCoreApplication::exit(0);
}

}  // namespace vz::platform
