// The About screen.
#pragma once

#include "platform/form.h"

class TForm2 : public vz::platform::Form {
 public:
  TForm2();

 protected:
  void FormClose() override;
};
