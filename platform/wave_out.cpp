#include "platform/wave_out.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <pthread.h>
#include <sched.h>
#endif

#include <atomic>

namespace vz::platform {
namespace {

std::atomic<WaveOutFactory> g_factory{nullptr};

class UnavailableWaveOut final : public WaveOut {
 public:
  bool Open() override { return false; }
  bool Play(const uint8_t*, uint32_t) override { return false; }
  void RingUpdated() override {}
  uint64_t BytesPlayed() const override { return 0; }
  void Reset() override {}
  void Close() override {}
};

}  // namespace

std::unique_ptr<WaveOut> CreateWaveOut() {
  const WaveOutFactory factory = g_factory.load();
  return factory != nullptr ? factory() : CreateSystemWaveOut();
}

void SetWaveOutFactory(WaveOutFactory factory) {
  g_factory.store(factory);
}

std::unique_ptr<WaveOut> CreateUnavailableWaveOut() {
  return std::make_unique<UnavailableWaveOut>();
}

bool RaiseCurrentThreadPriority() {
#ifdef _WIN32
  return SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL) != 0;
#else
  // Real-time scheduling needs a privilege ordinary users usually lack; the
  // caller then simply stays at normal priority.
  sched_param param{};
  param.sched_priority = sched_get_priority_max(SCHED_FIFO);
  return pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0;
#endif
}

}  // namespace vz::platform
