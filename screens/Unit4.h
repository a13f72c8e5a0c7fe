// The tutorials screen.
#pragma once

#include "platform/form.h"

class TForm4 : public vz::platform::Form {
 public:
  TForm4();

 protected:
  void FormClose() override;
};
