// The settings window, the application's main window.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <string>
#include <vector>

#include "platform/form.h"

class TForm1 : public vz::platform::Form {
 public:
  // `arguments` are the command-line arguments after the program name.
  explicit TForm1(std::vector<std::string> arguments);

  // Runs once, when the window is created: empties the help labels, fills the adapter list.
  void FormCreate();
  // Runs when the application shows its main window: decides which window the user sees.
  void FormShow();

  QTabWidget* PageControl1;
  QWidget* TabSheet1;
  QWidget* TabSheet2;
  QWidget* TabSheet3;
  QWidget* TabSheet5;
  QWidget* TabSheet4;
  QLabel* LabelH;
  QLabel* LabelHH;
  QLabel* LabelHHH;
  QLabel* LabelHHHH;
  QLabel* LabelHHHHH;
  QPushButton* Button1;
  QLabel* LabelNotFound;
  QLabel* LabelSaved;

 protected:
  void FormClose() override;

 private:
  std::vector<std::string> arguments_;
};

// The four windows, created hidden at start in this order; each reaches the others here.
extern TForm1* Form1;
extern vz::platform::Form* Form2;
extern vz::platform::Form* Form3;
extern vz::platform::Form* Form4;
