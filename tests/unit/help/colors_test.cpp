// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// Every coloured text of the settings window: exactly its designed colour on the style's own
// light palette, and readable in the same hue on a dark one.
#include <QLineEdit>
#include <QPalette>
#include <QProxyStyle>
#include <QStyleFactory>
#include <algorithm>
#include <map>

#include "help_fixture.h"
#include "platform/text_color.h"
#include "settings/list_text.h"

namespace vz::help::testing {
namespace {

using platform::ContrastRatio;
using platform::kReadableContrast;
using platform::ReadableColor;

QPalette DarkPalette() {
  QPalette dark;
  dark.setColor(QPalette::Window, QColor(0x35, 0x35, 0x35));
  dark.setColor(QPalette::Base, QColor(0x2a, 0x2a, 0x2a));
  dark.setColor(QPalette::Button, QColor(0x35, 0x35, 0x35));
  for (QPalette::ColorRole text : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    dark.setColor(text, QColor(0xe0, 0xe0, 0xe0));
  return dark;
}

// The colours of a desktop theme: window, base (fields), button, and one text colour.
QPalette ThemePalette(QColor window, QColor base, QColor button, QColor text, QColor link) {
  QPalette palette(button, window);
  palette.setColor(QPalette::Base, base);
  palette.setColor(QPalette::Link, link);
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    palette.setColor(role, text);
  return palette;
}

// A style whose own standard palette is a dark one, as Qt's GTK theme makes it under a dark
// GTK theme.
class DarkStandardStyle : public QProxyStyle {
 public:
  explicit DarkStandardStyle(QPalette palette)
      : QProxyStyle(QStyleFactory::create("Fusion")), palette_(std::move(palette)) {}
  QPalette standardPalette() const override { return palette_; }

 private:
  QPalette palette_;
};

class ColorsTest : public HelpFixture {
 protected:
  void TearDown() override { QApplication::setPalette(QApplication::style()->standardPalette()); }

  struct Text {
    QWidget* widget;
    QWidget* page;  // the tab it is on; null for the strip below the tabs
    QColor designed;
  };
  std::vector<Text> Texts() {
    settings::SetTextRed(form_->EditFile1, true);
    settings::SetTextRed(form_->ComboBoxFPS, true);
    form_->LabelNotFound->setVisible(true);
    std::vector<Text> texts = {
        {form_->LabelH, form_->TabSheet1, Qt::blue},
        {form_->LabelHHHH, form_->TabSheet5, Qt::blue},
        {form_->LabelHHHHH, form_->TabSheet4, Qt::blue},
        {Find("LabelH0"), form_->TabSheet4, Qt::blue},
        {Find("LabelH10"), form_->TabSheet4, Qt::blue},
        {Find("Label16"), form_->TabSheet4, Qt::red},
        {form_->LabelNotFound, nullptr, Qt::red},
        {form_->LabelSaved, nullptr, Qt::darkGreen},
        {form_->EditFile1, form_->TabSheet1, Qt::red},
        {form_->ComboBoxFPS, form_->TabSheet2, Qt::red},
    };
    for (QLabel* help : {form_->LabelH, form_->LabelHHHH, form_->LabelHHHHH}) help->setText("x");
    return texts;
  }
  static QColor Shown(const QWidget* widget) {
    return widget->palette().color(qobject_cast<const QLabel*>(widget) ? QPalette::WindowText
                                                                       : QPalette::Text);
  }
  // The colour drawn behind the text: a pixel of the window, in the control but beside its
  // text (a label's top right corner, a field's empty right end).
  QColor Behind(QWidget* widget) {
    const bool field = qobject_cast<QLabel*>(widget) == nullptr;
    const QPoint inside =
        field ? QPoint(widget->width() - 30, widget->height() / 2) : QPoint(widget->width() - 1, 0);
    const QImage shot = form_->grab().toImage();
    return shot.pixelColor(widget->mapTo(form_.get(), inside) * shot.devicePixelRatio());
  }
};

TEST_F(ColorsTest, DesignedColoursOnTheLightPaletteReadableOnesOnADarkPalette) {
  for (const Text& text : Texts()) {
    EXPECT_EQ(Shown(text.widget), text.designed) << text.widget->objectName().toStdString();
  }

  // A desktop with a dark theme: the window is made on its palette.
  QApplication::setPalette(DarkPalette());
  form_ = std::make_unique<TForm1>(std::vector<std::string>{});
  AttachHelp(*form_);
  const std::vector<Text> texts = Texts();
  form_->show();
  for (const Text& text : texts) {
    const std::string name = text.widget->objectName().toStdString();
    if (text.page != nullptr) form_->PageControl1->setCurrentWidget(text.page);
    const QColor shown = Shown(text.widget);
    const QColor behind = Behind(text.widget);
    EXPECT_GE(ContrastRatio(shown, behind), kReadableContrast)
        << name << " " << shown.name().toStdString() << " on " << behind.name().toStdString();
    EXPECT_NEAR(shown.hslHueF(), text.designed.hslHueF(), 0.01) << name;
    EXPECT_EQ(platform::TextColor(text.widget), text.designed) << name;
  }
  // A cleared mark is the palette's text, not black.
  settings::SetTextRed(form_->EditFile1, false);
  EXPECT_EQ(Shown(form_->EditFile1), QColor(0xe0, 0xe0, 0xe0));

  // The theme changes back to the light one while the window is open: the designed colours
  // return.
  form_->setPalette(QApplication::style()->standardPalette());
  for (const Text& text : texts) {
    if (text.widget == form_->EditFile1) continue;
    EXPECT_EQ(Shown(text.widget), text.designed) << text.widget->objectName().toStdString();
  }
}

TEST_F(ColorsTest, EveryTextReadsOnTheDarkThemesOfCommonDesktops) {
  const struct {
    const char* name;
    QPalette palette;
    bool standard;  // the style's own standard palette
  } themes[] = {
      // qt6ct's "darker": the tab pane is painted from the button colour, far lighter than
      // the window.
      {"darker",
       ThemePalette(QColor(0x22, 0x20, 0x20), QColor(0x3d, 0x3d, 0x3d), QColor(0x42, 0x42, 0x45),
                    Qt::white, QColor(0x09, 0x86, 0xd3)),
       false},
      {"Breeze Dark",
       ThemePalette(QColor(32, 35, 38), QColor(20, 22, 24), QColor(41, 44, 48),
                    QColor(252, 252, 252), QColor(29, 153, 243)),
       false},
      {"Adwaita dark",
       ThemePalette(QColor(0x35, 0x35, 0x35), QColor(0x2d, 0x2d, 0x2d), QColor(0x35, 0x35, 0x35),
                    QColor(0xee, 0xee, 0xec), QColor(0x30, 0x8c, 0xc6)),
       true},
  };
  // The link offering the choice of a settings file, as drawn: the commonest coloured pixel
  // of its line (the rest is grey). Exactly the theme's colour on the light palette.
  const auto link_shown = [](TForm1& form) {
    const QImage shot = form.grab().toImage();
    const QRect line(form.LabelLookedIn->mapTo(&form, QPoint(0, 0)) * shot.devicePixelRatio(),
                     form.LabelLookedIn->size() * shot.devicePixelRatio());
    std::map<QRgb, int> counts;
    for (int y = line.top(); y <= line.bottom(); ++y) {
      for (int x = line.left(); x <= line.right(); ++x) {
        if (shot.pixelColor(x, y).hslSaturationF() > 0.3) ++counts[shot.pixel(x, y)];
      }
    }
    const auto commonest =
        std::max_element(counts.begin(), counts.end(),
                         [](const auto& a, const auto& b) { return a.second < b.second; });
    return commonest == counts.end() ? QColor() : QColor::fromRgb(commonest->first);
  };
  form_->show();
  form_->ShowSettingsNotFound();
  EXPECT_EQ(link_shown(*form_), QApplication::palette().color(QPalette::Link));
  for (const auto& theme : themes) {
    SCOPED_TRACE(theme.name);
    if (theme.standard) QApplication::setStyle(new DarkStandardStyle(theme.palette));
    QApplication::setPalette(theme.palette);
    form_ = std::make_unique<TForm1>(std::vector<std::string>{});
    AttachHelp(*form_);
    const std::vector<Text> texts = Texts();
    form_->show();
    for (const Text& text : texts) {
      if (text.page != nullptr) form_->PageControl1->setCurrentWidget(text.page);
      const QColor shown = Shown(text.widget);
      const QColor behind = Behind(text.widget);
      EXPECT_GE(ContrastRatio(shown, behind), kReadableContrast)
          << text.widget->objectName().toStdString() << " " << shown.name().toStdString() << " on "
          << behind.name().toStdString();
    }
    form_->ShowSettingsNotFound();
    EXPECT_GE(ContrastRatio(link_shown(*form_), Behind(form_->LabelLookedIn)), kReadableContrast)
        << link_shown(*form_).name().toStdString();
    form_.reset();
    if (theme.standard) QApplication::setStyle("Fusion");
  }
}

TEST(ReadableColorTest, KeepsWhatReadsAndOtherwiseMovesOnlyTheLightness) {
  const struct {
    QColor wanted;
    QColor background;
    bool kept;
  } cases[] = {
      {Qt::blue, Qt::white, true},
      {Qt::blue, QColor(0x35, 0x35, 0x35), false},
      {Qt::red, QColor(0x2a, 0x2a, 0x2a), false},
      {Qt::darkGreen, Qt::black, false},
      {Qt::yellow, Qt::white, false},
      {Qt::black, QColor(0x20, 0x20, 0x20), false},
      {Qt::white, QColor(15, 15, 15), true},
      {Qt::red, QColor(0x80, 0x80, 0x80), false},  // mid grey: only a very dark red reads
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.wanted.name().toStdString() + " on " + c.background.name().toStdString());
    const QColor readable = ReadableColor(c.wanted, c.background);
    EXPECT_EQ(readable == c.wanted, c.kept);
    EXPECT_GE(ContrastRatio(readable, c.background), kReadableContrast);
    if (readable != Qt::black && readable != Qt::white) {
      EXPECT_NEAR(readable.hslHueF(), c.wanted.hslHueF(), 0.01);
    }
  }
  EXPECT_NEAR(ContrastRatio(Qt::black, Qt::white), 21.0, 1e-9);
  EXPECT_NEAR(ContrastRatio(Qt::blue, Qt::blue), 1.0, 1e-9);
}

}  // namespace
}  // namespace vz::help::testing
