// The Donate screen.
#pragma once

#include "platform/form.h"

class TForm3 : public vz::platform::Form {
 public:
  TForm3();

 protected:
  void FormClose() override;
};
