// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// The Donate screen (Form3, TForm3).
#include "screens/Unit3.h"

#include <QFile>
#include <QPaintEvent>
#include <QPainter>
#include <QShowEvent>
#include <vector>

#include "links.h"
#include "platform/accessibility.h"
#include "platform/clipboard.h"
#include "platform/design_units.h"
#include "platform/qr_code.h"
#include "platform/random.h"
#include "platform/shell_open.h"
#include "platform/text_color.h"
#include "player/player.h"
#include "screens/currencies.h"

using vz::platform::BringToFront;
using vz::platform::DpRect;
using vz::screens::ClickLabel;
using vz::screens::Currencies;
using vz::screens::LoadPicture;
using vz::screens::PlaceLabel;
using vz::screens::PlacePicture;
using vz::screens::ScreenFont;
using vz::screens::SetCaption;

namespace {

// 64 ticks a second: what the 1 ms timer of the design's desktop really delivers. A true
// 1 ms timer would make the stars fly fifteen times too fast and burn a core.
constexpr std::chrono::microseconds kTickPeriod{15625};

const QColor kWhite(255, 255, 255);
const QColor kYellow(255, 255, 0);
const QColor kLime(0, 255, 0);
const QColor kFuchsia(255, 0, 255);

using Handler = void (TForm3::*)();
constexpr Handler kChoose[] = {&TForm3::c1Click, &TForm3::c2Click, &TForm3::c3Click,
                               &TForm3::c4Click, &TForm3::c5Click};
constexpr Handler kCopy[] = {&TForm3::c1cClick, &TForm3::c2cClick, &TForm3::c3cClick,
                             &TForm3::c4cClick, &TForm3::c5cClick};

ClickLabel* MakeClickLabel(QWidget* parent, std::function<void()> on_click) {
  auto* label = new ClickLabel(parent);
  label->setCursor(Qt::PointingHandCursor);
  label->on_click = std::move(on_click);
  return label;
}

}  // namespace

namespace vz::screens {

StarPanel::StarPanel(QWidget* parent, const StarField& stars) : QWidget(parent), stars_(stars) {
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void StarPanel::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.fillRect(event->rect(), Qt::black);
  // The field counts in device pixels, as the dots are two device pixels wide.
  const qreal ratio = devicePixelRatioF();
  painter.scale(1 / ratio, 1 / ratio);
  const auto& stars = stars_.stars();
  const auto& erased = stars_.erased();
  for (size_t i = 0; i < stars.size(); ++i) {
    if (erased[i].size > 0) {
      painter.fillRect(erased[i].left, erased[i].top, erased[i].size, erased[i].size, Qt::black);
    }
    if (stars[i].drawn_size > 0) {
      painter.fillRect(stars[i].drawn_x, stars[i].drawn_y, stars[i].drawn_size, stars[i].drawn_size,
                       Qt::white);
    }
  }
}

FramePanel::FramePanel(QWidget* parent, QColor colour, int width)
    : QWidget(parent), colour_(colour), width_(width) {
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void FramePanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const qreal ratio = devicePixelRatioF();
  painter.scale(1 / ratio, 1 / ratio);
  const int w = qRound(width() * ratio);
  const int h = qRound(height() * ratio);
  // Whole device pixels that no child inset by `width_` can reach.
  const int frame = static_cast<int>(width_ * ratio);
  painter.fillRect(0, 0, w, h, Qt::black);
  painter.fillRect(0, 0, w, frame, colour_);
  painter.fillRect(0, h - frame, w, frame, colour_);
  painter.fillRect(0, 0, frame, h, colour_);
  painter.fillRect(w - frame, 0, frame, h, colour_);
}

}  // namespace vz::screens

TForm3::TForm3() : Form("Donate :)", 760, 759, Frame::kDialog), Stars(vz::platform::RandomBelow) {
  setObjectName("Form3");

  // The frame is as wide on the right and bottom as on the left and top, so Panel1 takes
  // what the frame leaves.
  const int frame = vz::platform::DpEdge(4);
  Panel0 = new vz::screens::FramePanel(this, QColor(247, 222, 0), frame);
  Panel0->setGeometry(DpRect(0, 0, 759, 759));
  Panel1 = new vz::screens::StarPanel(Panel0, Stars);
  Panel1->setGeometry(Panel0->rect().marginsRemoved(QMargins(frame, frame, frame, frame)));

  // Made in the design's order, which is also the order they are stacked in.
  CreateLinks();
  CreateCoins();
  CreateQrCodes();
  CreatePresets();

  Timer1 = new vz::screens::PacedTimer(
      kTickPeriod, [this] { Timer1Timer(); }, this);

  QFile song(":/songs/donate.xm");
  if (song.open(QIODevice::ReadOnly)) song_ = song.readAll();

  SetKeyboardOrder();
  CloseOnEscape();
  CenterOnScreen();
}

TForm3::~TForm3() = default;

// The appeal and the three pages to give through, each a picture with its address.
void TForm3::CreateLinks() {
  Label2 = new QLabel(Panel1);
  PlaceLabel(Label2, 24, 16, ScreenFont(18, true), kWhite);
  SetCaption(Label2,
             "If you like this program, you can support the thousands of hours I've putted in  ");
  Label3 = new QLabel(Panel1);
  PlaceLabel(Label3, 24, 48, ScreenFont(vz::screens::kDefaultFontHeight, true), kWhite);
  SetCaption(Label3, "Vizmora, download unreleased presets and upgrade to Vizmora 3+ here:");

  Image2 = MakeClickLabel(Panel1, [this] { Image2Click(); });
  PlacePicture(Image2, 88, 96, 206, 60, LoadPicture(":/pictures/coffee.png"));
  Label4 = MakeClickLabel(Panel1, [this] { Image2Click(); });
  PlaceLabel(Label4, 48, 168, ScreenFont(18, true, true), kYellow);
  SetCaption(Label4, vz::links::kCoffeePage);

  Image1 = MakeClickLabel(Panel1, [this] { Image1Click(); });
  PlacePicture(Image1, 432, 95, 226, 61, LoadPicture(":/pictures/patreon.png"));
  Label1 = MakeClickLabel(Panel1, [this] { Image1Click(); });
  PlaceLabel(Label1, 427, 168, ScreenFont(18, true, true), kWhite);
  SetCaption(Label1, vz::links::kPatreonPage);

  Image4 = MakeClickLabel(Panel1, [this] { Image4Click(); });
  PlacePicture(Image4, 32, 200, 160, 160, LoadPicture(":/pictures/paypal.png"));
  Label6 = MakeClickLabel(Panel1, [this] { Image4Click(); });
  PlaceLabel(Label6, 22, 347, ScreenFont(17, true, true), QColor(23, 155, 215));
  SetCaption(Label6, vz::links::kPayPalPage);
}

// The row of coins, of which the chosen one is framed, and its name and address.
void TForm3::CreateCoins() {
  LabelCrypto = new QLabel(Panel1);
  LabelCrypto->setCursor(Qt::PointingHandCursor);
  PlaceLabel(LabelCrypto, 414, 240, ScreenFont(41, true), kWhite);
  SetCaption(LabelCrypto, "CRYPTO:");

  // The marks lie beneath the icons, so a click on a coin reaches the coin.
  static const char* const kCoins[] = {"btc", "eth", "ltc", "doge", "xmr"};
  for (int i = 0; i < vz::screens::kCurrencyCount; ++i) {
    cs[i] = new QLabel(Panel1);
    PlacePicture(cs[i], 270 + 99 * i, 291, 77, 77,
                 LoadPicture(QString(":/pictures/coin_%1_framed.png").arg(kCoins[i])));
    cs[i]->setVisible(i == 0);
  }
  for (int i = 0; i < vz::screens::kCurrencyCount; ++i) {
    c[i] = MakeClickLabel(Panel1, [this, i] { (this->*kChoose[i])(); });
    PlacePicture(c[i], 277 + 99 * i, 300, 64, 64,
                 LoadPicture(QString(":/pictures/coin_%1.png").arg(kCoins[i])));
  }

  LabelName = new QLabel(Panel1);
  PlaceLabel(LabelName, 55, 400, ScreenFont(23, true), kYellow);
  SetCaption(LabelName, Currencies()[0].name_caption);
  LabelAddress = new QLabel(Panel1);
  PlaceLabel(LabelAddress, 16, 432, ScreenFont(17, false), kWhite);
  SetCaption(LabelAddress, Currencies()[0].displayed_address);
}

void TForm3::CreateQrCodes() {
  // The QR codes are made from the very text that a click copies.
  const qreal ratio = devicePixelRatioF();
  auto qr_picture = [ratio](int index, int left, int top, int width, int height) {
    const QSize size = DpRect(left, top, width, height).size() * ratio;
    return vz::platform::MakeQrCode(Currencies()[index].copied_text, size.width(), size.height());
  };
  PanelQR = new QWidget(Panel1);
  PanelQR->setGeometry(DpRect(424, 424, 210, 210));
  PanelQR->setAutoFillBackground(true);
  QPalette black = PanelQR->palette();
  black.setColor(QPalette::Window, Qt::black);
  PanelQR->setPalette(black);
  for (int i = 0; i < 4; ++i) {
    cc[i] = MakeClickLabel(PanelQR, [this, i] { (this->*kCopy[i])(); });
    PlacePicture(cc[i], 0, 0, 210, 210, qr_picture(i, 0, 0, 210, 210));
    cc[i]->setVisible(i == 0);
  }
  cc[4] = MakeClickLabel(Panel1, [this] { c5cClick(); });
  PlacePicture(cc[4], 424, 408, 224, 226, qr_picture(4, 424, 408, 224, 226));
  cc[4]->setVisible(false);

  LabelCopied = new vz::platform::NoticeLabel(Panel1);
  PlaceLabel(LabelCopied, 424, 640, ScreenFont(17, true), kLime);
  SetCaption(LabelCopied, "Click to Copy to Clipboard! ");
}

void TForm3::CreatePresets() {
  Image3 = MakeClickLabel(Panel1, [this] { Image3Click(); });
  PlacePicture(Image3, 16, 512, 300, 226, LoadPicture(":/pictures/presets.png"));
  Label5 = MakeClickLabel(Panel1, [this] { Image3Click(); });
  PlaceLabel(Label5, 324, 712, ScreenFont(18, true), kFuchsia);
  SetCaption(Label5, "<< Download extra presets!");

  // Reaches past the lower edge of the panel, which cuts it off.
  Doge = new QLabel(Panel1);
  PlacePicture(Doge, 584, 664, 149, 127, LoadPicture(":/pictures/doge.png"));
  Doge->setVisible(false);
}

// Tab walks the links, then the coins and the QR code, as the eye reads the window. The
// pictures of the links are reached through their texts.
void TForm3::SetKeyboardOrder() {
  for (ClickLabel* picture : {Image1, Image2, Image3, Image4}) picture->setFocusPolicy(Qt::NoFocus);
  // A screen reader that walks the window meets the pictures too: each says where it leads.
  Image1->setAccessibleName(vz::links::kPatreonPage);
  Image2->setAccessibleName(vz::links::kCoffeePage);
  Image3->setAccessibleName(Label5->text());
  Image4->setAccessibleName(vz::links::kPayPalPage);
  std::vector<QWidget*> order = {Label4, Label1, Label6};
  for (int i = 0; i < vz::screens::kCurrencyCount; ++i) {
    const QString name = QString::fromStdString(Currencies()[i].name_caption).remove(" :");
    c[i]->setAccessibleName(name);
    cc[i]->setAccessibleName(QString("Copy the %1 address").arg(name));
    // They act within the window; only the links open a page.
    c[i]->accessible_role = ClickLabel::AccessibleRole::kButton;
    cc[i]->accessible_role = ClickLabel::AccessibleRole::kButton;
    order.push_back(c[i]);
  }
  order.insert(order.end(), cc.begin(), cc.end());
  order.push_back(Label5);
  for (size_t i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
}

void TForm3::showEvent(QShowEvent* event) {
  Form::showEvent(event);
  if (!event->spontaneous()) {
    FormShow();
  } else {
    Timer1->SetEnabled(true);  // restored: the stars fly on
  }
}

// Nobody sees the stars of a hidden or minimised window.
void TForm3::hideEvent(QHideEvent* event) {
  Form::hideEvent(event);
  Timer1->SetEnabled(false);
}

void TForm3::FormShow() {
  // Qt paints every window double-buffered already.
  vz::platform::SetTextColor(Label1, QColor(247, 86, 0));
  vz::platform::SetTextColor(Label4, QColor(255, 221, 0));
  // A song that cannot play leaves the screen silent.
  vz::player::PlaySong(song_.constData(), static_cast<uint32_t>(song_.size()),
                       vz::player::kSongInMemory);
  Stars.Initialise();
  Timer1->SetEnabled(true);
}

void TForm3::Timer1Timer() {
  // Qt runs timer handlers one at a time; the guard keeps it so should a tick ever wait
  // on the event loop.
  if (ticking_) return;
  ticking_ = true;
  const qreal ratio = Panel1->devicePixelRatioF();
  if (Stars.Tick(qRound(Panel1->width() * ratio), qRound(Panel1->height() * ratio))) {
    // Repainting the panel repaints the controls on it above the new dots.
    Panel1->update();
    BringToFront(this);
  }
  ticking_ = false;
}

void TForm3::ChooseCurrency(int index) {
  const vz::screens::Currency& currency = Currencies()[index];
  for (int i = 0; i < vz::screens::kCurrencyCount; ++i) cs[i]->setVisible(i == index);
  for (int i = 0; i < vz::screens::kCurrencyCount; ++i) cc[i]->setVisible(i == index);
  FitQrPanel();
  Doge->setVisible(currency.shows_doge);
  SetCaption(LabelName, currency.name_caption);
  SetCaption(LabelAddress, currency.displayed_address);
  SetCaption(LabelCopied, "Click to Copy to Clipboard!");
}

// PanelQR sizes itself to its visible pictures, so with none of them shown it takes no
// room above the Monero code.
void TForm3::FitQrPanel() {
  bool any_shown = false;
  for (int i = 0; i < 4; ++i) any_shown = any_shown || !cc[i]->isHidden();
  PanelQR->setVisible(any_shown);
}

void TForm3::CopyAddress(int index) {
  const vz::screens::Currency& currency = Currencies()[index];
  SetCaption(LabelCopied, currency.confirmation);
  vz::platform::SetClipboardText(currency.copied_text);
  LabelCopied->Announce();
}

void TForm3::c1Click() {
  ChooseCurrency(0);
}
void TForm3::c2Click() {
  ChooseCurrency(1);
}
void TForm3::c3Click() {
  ChooseCurrency(2);
}
void TForm3::c4Click() {
  ChooseCurrency(3);
}
void TForm3::c5Click() {
  ChooseCurrency(4);
}
void TForm3::c1cClick() {
  CopyAddress(0);
}
void TForm3::c2cClick() {
  CopyAddress(1);
}
void TForm3::c3cClick() {
  CopyAddress(2);
}
void TForm3::c4cClick() {
  CopyAddress(3);
}
void TForm3::c5cClick() {
  CopyAddress(4);
}

void TForm3::Image1Click() {
  vz::platform::ShellOpen(vz::links::kPatreonPage);
}
void TForm3::Image2Click() {
  vz::platform::ShellOpen(vz::links::kCoffeePage);
}
void TForm3::Image3Click() {
  vz::platform::ShellOpen(vz::links::kExtrasPage);
}
void TForm3::Image4Click() {
  vz::platform::ShellOpen(vz::links::kPayPalPage);
}

void TForm3::FormClose() {
  // The timer keeps running; the program ends.
  vz::player::StopSong();
  vz::platform::TerminateApplication();
}
