// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#include "screens/paced_timer.h"

#include <utility>

namespace vz::screens {

PacedTimer::PacedTimer(std::chrono::microseconds period, std::function<void()> on_tick,
                       QObject* parent)
    : QObject(parent),
      period_us_(period.count() > 0 ? period.count() : 1),
      on_tick_(std::move(on_tick)) {
  timer_.setParent(this);  // found with the window's other timers
  timer_.setSingleShot(true);
  timer_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer_, &QTimer::timeout, this, [this] { Fire(); });
}

void PacedTimer::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  if (!enabled) {
    timer_.stop();
    return;
  }
  clock_.start();
  next_due_us_ = period_us_;
  ScheduleNext();
}

void PacedTimer::ScheduleNext() {
  const int64_t now_us = clock_.nsecsElapsed() / 1000;
  // After a stall, start afresh from now instead of firing the missed ticks in a burst.
  if (next_due_us_ < now_us - period_us_) next_due_us_ = now_us + period_us_;
  const int64_t wait_us = next_due_us_ - now_us;
  timer_.start(wait_us > 0 ? static_cast<int>((wait_us + 500) / 1000) : 0);
}

void PacedTimer::Fire() {
  if (!enabled_) return;
  next_due_us_ += period_us_;
  on_tick_();
  // The handler may have switched the timer off (or on again, which rescheduled it).
  if (enabled_ && !timer_.isActive()) ScheduleNext();
}

}  // namespace vz::screens
