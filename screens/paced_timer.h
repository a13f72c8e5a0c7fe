// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// A timer that ticks at a steady rate given in microseconds, such as the 64 ticks a second
// of a classic desktop timer asked for "as fast as you can". It keeps to its schedule
// on average (15 and 16 ms intervals for 15.625 ms) and never bunches up ticks it missed.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <functional>

namespace vz::screens {

class PacedTimer : public QObject {
 public:
  PacedTimer(std::chrono::microseconds period, std::function<void()> on_tick,
             QObject* parent = nullptr);

  void SetEnabled(bool enabled);
  bool enabled() const { return enabled_; }

 private:
  void ScheduleNext();
  void Fire();

  int64_t period_us_;
  std::function<void()> on_tick_;
  QTimer timer_;
  QElapsedTimer clock_;
  int64_t next_due_us_ = 0;
  bool enabled_ = false;
};

}  // namespace vz::screens
