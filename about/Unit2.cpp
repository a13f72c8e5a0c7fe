#include "about/Unit2.h"

TForm2::TForm2() : Form("About Vizmora 3.26+", 601, 600, Frame::kDialog) {
  setObjectName("Form2");
  setStyleSheet("background-color: black;");
  CenterOnScreen();
}

void TForm2::FormClose() { vz::platform::TerminateApplication(); }
