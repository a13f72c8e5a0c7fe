// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>
#include <zbar.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>
#include <memory>

#include "links.h"
#include "platform/design_units.h"
#include "platform/qr_code.h"
#include "screens/Unit3.h"
#include "screens/currencies.h"
#include "screens_fixture.h"

namespace vz::screens {
namespace {

// What zbar reads from the QR codes in `image`; empty when it finds none.
std::vector<std::string> DecodeQr(const QImage& image) {
  // One byte of brightness per pixel, the layout that zbar's "Y800" format expects below.
  const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
  std::vector<unsigned char> pixels;
  pixels.reserve(static_cast<size_t>(grey.width()) * grey.height());
  for (int y = 0; y < grey.height(); ++y) {
    const uchar* line = grey.constScanLine(y);
    pixels.insert(pixels.end(), line, line + grey.width());
  }
  zbar::ImageScanner scanner;
  // ZBAR_NONE addresses all symbologies at once, so this switches everything off before QR codes
  // alone are switched on. In the reverse order QR codes would be off too.
  scanner.set_config(zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 0);
  scanner.set_config(zbar::ZBAR_QRCODE, zbar::ZBAR_CFG_ENABLE, 1);
  zbar::Image zimage(grey.width(), grey.height(), "Y800", pixels.data(), pixels.size());
  scanner.scan(zimage);
  std::vector<std::string> texts;
  for (auto symbol = zimage.symbol_begin(); symbol != zimage.symbol_end(); ++symbol) {
    texts.push_back(symbol->get_data());
  }
  // The zbar image only points into `pixels`, which stays the owner, so it drops the pointer
  // before both are destroyed.
  zimage.set_data(nullptr, 0);
  return texts;
}

QString Text(const QLabel* label) {
  return label->text();
}

// UTF-8 text of the clipboard, ready to compare with the std::string addresses. It needs the
// QApplication to exist already.
std::string ClipboardText() {
  return QGuiApplication::clipboard()->text().toStdString();
}

// Gives each test a new window, so a currency chosen in one test does not carry over. The
// clipboard belongs to the application, which outlives the window, so its text can carry over.
class DonateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Qt widgets cannot be built before a QApplication exists, so this has to come before the
    // form.
    testing::EnsureApplication();
    form_ = std::make_unique<TForm3>();
  }
  std::unique_ptr<TForm3> form_;
};

TEST_F(DonateTest, StartsWithBitcoinChosen) {
  EXPECT_EQ(Text(form_->LabelName), "Bitcoin :");
  EXPECT_EQ(Text(form_->LabelAddress).toStdString(), links::kBitcoinAddress);
  // The starting text ends with a space, while the text set by choosing a currency does not, so
  // the two strings are not interchangeable.
  EXPECT_EQ(Text(form_->LabelCopied), "Click to Copy to Clipboard! ");
  // isHidden() reports a control's own state even though the window is not shown here; isVisible()
  // would be false for all of them.
  for (int i = 0; i < kCurrencyCount; ++i) {
    EXPECT_EQ(form_->cs[i]->isHidden(), i != 0);
    EXPECT_EQ(form_->cc[i]->isHidden(), i != 0);
  }
  EXPECT_TRUE(form_->Doge->isHidden());
}

TEST_F(DonateTest, ChoosingACurrencyShowsItsMarkCodeAndAddressAndCopyingPutsItOnTheClipboard) {
  // The handlers are called directly through member pointers, without mouse events. `address` is
  // what the clipboard must receive and `shown` what the label displays; they differ only for
  // Monero, which is broken over three lines.
  struct Row {
    void (TForm3::*choose)();
    void (TForm3::*copy)();
    const char* name;
    std::string address;
    std::string shown;
    const char* confirmation;
    bool doge;
  };
  // Its 95 characters are shown as lines of 32, 33 and 30.
  const std::string monero = links::kMoneroAddress;
  const Row rows[] = {
      {&TForm3::c1Click, &TForm3::c1cClick, "Bitcoin :", links::kBitcoinAddress,
       links::kBitcoinAddress, "BTC address was copied\nto the clipboard :)", false},
      {&TForm3::c2Click, &TForm3::c2cClick, "Ethereum :", links::kEthereumAddress,
       links::kEthereumAddress, "Ethereum address was copied\nto the clipboard :)", false},
      {&TForm3::c3Click, &TForm3::c3cClick, "Litecoin :", links::kLitecoinAddress,
       links::kLitecoinAddress, "LTC address was copied\nto the clipboard :)", false},
      {&TForm3::c4Click, &TForm3::c4cClick, "Dogecoin :", links::kDogecoinAddress,
       links::kDogecoinAddress, "Woa much address,\nso clipboard :)", true},
      {&TForm3::c5Click, &TForm3::c5cClick, "Monero :", monero,
       monero.substr(0, 32) + "\n" + monero.substr(32, 33) + "\n" + monero.substr(65),
       "Monero address was copied\nto the clipboard :)", false},
  };
  // Each from a different previous choice: Monero last, so the Dogecoin picture is hidden
  // again and the QR panel comes back after Monero.
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 0; i < kCurrencyCount; ++i) {
      const Row& row = rows[i];
      SCOPED_TRACE(row.name);
      // A marker text: it must still be there after the choice, which proves that only the copy
      // handler writes to the clipboard.
      QGuiApplication::clipboard()->setText("before");
      (form_.get()->*row.choose)();
      for (int j = 0; j < kCurrencyCount; ++j) {
        EXPECT_EQ(form_->cs[j]->isHidden(), j != i) << "mark " << j;
        EXPECT_EQ(form_->cc[j]->isHidden(), j != i) << "code " << j;
      }
      // Index 4 is Monero, the one choice that hides the QR panel.
      EXPECT_EQ(form_->PanelQR->isHidden(), i == 4);
      EXPECT_EQ(form_->Doge->isHidden(), !row.doge);
      EXPECT_EQ(Text(form_->LabelName), row.name);
      EXPECT_EQ(Text(form_->LabelAddress).toStdString(), row.shown);
      EXPECT_EQ(Text(form_->LabelCopied), "Click to Copy to Clipboard!");
      EXPECT_EQ(ClipboardText(), "before");

      (form_.get()->*row.copy)();
      EXPECT_EQ(Text(form_->LabelCopied), row.confirmation);
      EXPECT_EQ(ClipboardText(), row.address);

      // Choosing it again takes the confirmation away.
      (form_.get()->*row.choose)();
      EXPECT_EQ(Text(form_->LabelCopied), "Click to Copy to Clipboard!");
    }
  }
}

TEST_F(DonateTest, TabReachesLinksCoinsAndQrCodeAndEnterOrSpaceActivatesThem) {
  testing::OpenedTargets opened;
  // Expected order: three links, the five coins, the one code that is showing, then the last link.
  std::vector<QWidget*> expected = {form_->Label4, form_->Label1, form_->Label6};
  expected.insert(expected.end(), form_->c.begin(), form_->c.end());
  expected.push_back(form_->cc[0]);  // the other codes are hidden
  expected.push_back(form_->Label5);
  EXPECT_EQ(testing::TabWalk(form_.get()), expected);

  for (QWidget* link : {form_->Label4, form_->Label1, form_->Label6, form_->Label5})
    QTest::keyClick(link, Qt::Key_Return);
  EXPECT_EQ(opened.targets, (std::vector<std::string>{links::kCoffeePage, links::kPatreonPage,
                                                      links::kPayPalPage, links::kExtrasPage}));
  QTest::keyClick(form_->c[2], Qt::Key_Space);
  EXPECT_EQ(Text(form_->LabelName), "Litecoin :");
  // This code can be used now because the key press before it chose Litecoin. Key_Enter is the
  // keypad's key, distinct from the Key_Return used on the links.
  QTest::keyClick(form_->cc[2], Qt::Key_Enter);
  EXPECT_EQ(ClipboardText(), links::kLitecoinAddress);
  // Other keys do nothing.
  QTest::keyClick(form_->c[4], Qt::Key_A);
  EXPECT_EQ(Text(form_->LabelName), "Litecoin :");
}

TEST_F(DonateTest, TheAddressesHaveTheirCurrenciesLengthsAndMoneroIsCopiedOnOneLine) {
  EXPECT_EQ(std::string(links::kBitcoinAddress).size(), 34u);
  EXPECT_EQ(std::string(links::kEthereumAddress).size(), 42u);
  EXPECT_EQ(std::string(links::kLitecoinAddress).size(), 34u);
  EXPECT_EQ(std::string(links::kDogecoinAddress).size(), 34u);
  EXPECT_EQ(std::string(links::kMoneroAddress).size(), 95u);
  form_->c5Click();
  form_->c5cClick();
  const std::string copied = ClipboardText();
  EXPECT_EQ(copied.size(), 95u);
  // The label breaks this address into lines, so text copied from the label would fail here.
  EXPECT_EQ(copied.find_first_of("\r\n"), std::string::npos);
}

TEST_F(DonateTest, EveryQrCodeDecodesToTheAddressItCopies) {
  const std::string addresses[] = {links::kBitcoinAddress, links::kEthereumAddress,
                                   links::kLitecoinAddress, links::kDogecoinAddress,
                                   links::kMoneroAddress};
  for (int i = 0; i < kCurrencyCount; ++i) {
    // The pixmaps are read from hidden labels as well, so no currency has to be chosen first.
    const QPixmap pixmap = form_->cc[i]->pixmap();
    ASSERT_FALSE(pixmap.isNull()) << i;
    // The size is compared after division by the device pixel ratio: 400 pixels at ratio 2 count
    // as 200. Monero's code is measured against its own label, the others against the panel.
    EXPECT_EQ(pixmap.deviceIndependentSize().toSize(),
              i < 4 ? form_->PanelQR->size() : form_->cc[4]->size());
    // Comparing with a list of one text also fails when zbar finds no code or more than one.
    EXPECT_EQ(DecodeQr(pixmap.toImage()), std::vector<std::string>{addresses[i]}) << i;
  }
}

TEST(QrCode, EncodesAnyTextAndGivesNothingForNothing) {
  testing::EnsureApplication();
  const std::string long_text(300, 'z');
  for (const std::string& text :
       {std::string("a"), std::string("Mixed case, digits 0123456789 and more: ~!@#$%^&*()"),
        long_text}) {
    EXPECT_EQ(DecodeQr(platform::MakeQrCode(text, 400, 400)), std::vector<std::string>{text});
  }
  // Empty text and a zero width both give a null image, which callers can test for.
  EXPECT_TRUE(platform::MakeQrCode("", 100, 100).isNull());
  EXPECT_TRUE(platform::MakeQrCode("a", 0, 100).isNull());
}

TEST_F(DonateTest, ClicksOnCodesAndLinksReachTheirHandlers) {
  testing::OpenedTargets opened;
  // Each page can be reached from two controls, a picture and a label.
  const std::pair<QWidget*, const char*> links[] = {
      {form_->Image1, links::kPatreonPage}, {form_->Label1, links::kPatreonPage},
      {form_->Image2, links::kCoffeePage},  {form_->Label4, links::kCoffeePage},
      {form_->Image3, links::kExtrasPage},  {form_->Label5, links::kExtrasPage},
      {form_->Image4, links::kPayPalPage},  {form_->Label6, links::kPayPalPage},
  };
  std::vector<std::string> expected;
  for (const auto& [control, page] : links) {
    QTest::mouseClick(control, Qt::LeftButton);
    expected.push_back(page);
  }
  // One comparison covers the page of each click, their order and that no click opened two pages.
  EXPECT_EQ(opened.targets, expected);

  QTest::mouseClick(form_->c[3], Qt::LeftButton);
  EXPECT_EQ(Text(form_->LabelName), "Dogecoin :");
  QTest::mouseClick(form_->cc[3], Qt::LeftButton);
  EXPECT_EQ(ClipboardText(), links::kDogecoinAddress);
  // A press that ends outside the control is no click.
  QTest::mousePress(form_->c[0], Qt::LeftButton);
  // The release lies 5 pixels outside the control. Had it counted as a click, the name would have
  // changed to Bitcoin.
  QTest::mouseRelease(form_->c[0], Qt::LeftButton, {}, QPoint(-5, -5));
  EXPECT_EQ(Text(form_->LabelName), "Dogecoin :");
}

TEST_F(DonateTest, ShowingStartsTheFieldAndClosingEndsTheProgram) {
  form_->show();
  EXPECT_TRUE(form_->Timer1->enabled());
  // A tick on a real panel draws every star; the first ones sit at the centre.
  form_->Timer1Timer();
  const qreal ratio = form_->Panel1->devicePixelRatioF();
  const int centre_x = qRound(form_->Panel1->width() * ratio) / 2;
  EXPECT_EQ(form_->Stars.centreX(), centre_x);
  EXPECT_EQ(form_->Stars.stars()[199].drawn_x, centre_x - 2);
  EXPECT_EQ(form_->Stars.stars()[199].drawn_size, 2);
  // The panel shows the dots of that tick: every star's square on the centre, black around.
  const QImage panel = form_->Panel1->grab().toImage();
  const int centre_y = qRound(form_->Panel1->height() * ratio) / 2;
  EXPECT_EQ(panel.pixelColor(centre_x - 2, centre_y - 2), QColor(Qt::white));
  EXPECT_EQ(panel.pixelColor(centre_x - 1, centre_y - 1), QColor(Qt::white));
  EXPECT_EQ(panel.pixelColor(centre_x, centre_y), QColor(Qt::black));
  EXPECT_EQ(panel.pixelColor(centre_x + 20, centre_y), QColor(Qt::black));

  int status = -1;
  QTimer::singleShot(0, [&] { form_->close(); });
  QTimer::singleShot(2000, [] { QCoreApplication::exit(99); });
  status = QCoreApplication::exec();
  EXPECT_EQ(status, 0);
  EXPECT_FALSE(form_->isVisible());
}

}  // namespace
}  // namespace vz::screens
