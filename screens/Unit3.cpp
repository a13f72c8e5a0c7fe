#include "screens/Unit3.h"

TForm3::TForm3() : Form("Donate :)", 760, 759, Frame::kDialog) {
  setObjectName("Form3");
  CenterOnScreen();
}

void TForm3::FormClose() { vz::platform::TerminateApplication(); }
