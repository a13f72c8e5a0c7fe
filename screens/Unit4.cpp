#include "screens/Unit4.h"

TForm4::TForm4() : Form("Watch my YouTube tutorials for help!", 874, 568, Frame::kDialog) {
  setObjectName("Form4");
  setStyleSheet("background-color: rgb(15, 15, 15);");
  CenterOnScreen();
}

void TForm4::FormClose() { vz::platform::TerminateApplication(); }
