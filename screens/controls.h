// Small building blocks shared by the Donate and tutorials windows: labels and pictures
// placed in design units, the window font, and clickable controls.
#pragma once

#include <QColor>
#include <QLabel>
#include <QString>
#include <functional>
#include <string>

namespace vz::screens {

// A label or picture that runs `on_click` when the left button is pressed and released
// over it, as a click on a desktop control does, or when it has the keyboard focus and
// Enter or Space is pressed. Tab reaches it; a dotted frame shows the focus that came
// from the keyboard. When it got the focus otherwise (the window opening, a click), the
// first Tab only shows the frame, so that Tab starts where the focus is.
class ClickLabel : public QLabel {
 public:
  explicit ClickLabel(QWidget* parent);
  ClickLabel(const QString& text, QWidget* parent);
  std::function<void()> on_click;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  bool focusNextPrevChild(bool next) override;

 private:
  bool pressed_ = false;
  bool keyboard_focus_ = false;
};

// The program's sans-serif face: Tahoma where the system has it, otherwise the closest
// narrow sans-serif. `height` is the character height in design units.
QFont ScreenFont(int height, bool bold, bool underline = false);

// The default character height of labels that name none.
inline constexpr int kDefaultFontHeight = 18;

// An auto-sized, transparent label at `left`, `top` (design units).
void PlaceLabel(QLabel* label, int left, int top, const QFont& font, QColor color);

// Sets a label's text (multi-line texts break at "\n\r") and fits its size to it.
void SetCaption(QLabel* label, const std::string& text);

// Shows `image` stretched over the design units `left`, `top`, `width` x `height`.
void PlacePicture(QLabel* label, int left, int top, int width, int height, const QImage& image);

// The picture stored under `path`; a missing picture gives a null image (nothing shown).
QImage LoadPicture(const QString& path);

}  // namespace vz::screens
