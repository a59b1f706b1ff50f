#include "core/JobFiber.h"

#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#define TV_FIBER_ASAN 1
#endif
#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#define TV_FIBER_TSAN 1
#endif

namespace tv {
namespace {

// Room for what a body does between two waits, a modal box and its painting included; only the
// pages it touches are ever backed.
constexpr std::size_t kStackBytes = std::size_t{8} << 20;

thread_local JobFiber* t_current = nullptr;

}  // namespace

struct JobFiber::Impl {
  std::function<void()> body;
  ucontext_t context{};
  ucontext_t caller{};
  void* area = nullptr;   // the mapping: a guard page, then the stack
  void* stack = nullptr;  // the usable stack above the guard page
  std::size_t stackBytes = 0;
  bool started = false;
  bool running = false;
  bool ended = false;
  // Where the caller's stack lies, for the sanitizers' view of the switch back.
  const void* callerBottom = nullptr;
  std::size_t callerSize = 0;
#if TV_FIBER_TSAN
  void* tsanFiber = nullptr;
  void* tsanCaller = nullptr;
#endif

  static inline thread_local Impl* starting = nullptr;  // the fiber whose first switch is under way

  static void Entry();
  void SwitchIn();
  void SwitchOut(bool last);
};

void JobFiber::Impl::Entry() {
  Impl* self = Impl::starting;
#if TV_FIBER_ASAN
  __sanitizer_finish_switch_fiber(nullptr, &self->callerBottom, &self->callerSize);
#endif
  self->body();
  self->ended = true;
  self->SwitchOut(true);
}

void JobFiber::Impl::SwitchIn() {
#if TV_FIBER_TSAN
  tsanCaller = __tsan_get_current_fiber();
  __tsan_switch_to_fiber(tsanFiber, 0);
#endif
#if TV_FIBER_ASAN
  void* fake = nullptr;
  __sanitizer_start_switch_fiber(&fake, stack, stackBytes);
  swapcontext(&caller, &context);
  __sanitizer_finish_switch_fiber(fake, nullptr, nullptr);
#else
  swapcontext(&caller, &context);
#endif
}

void JobFiber::Impl::SwitchOut(bool last) {
#if TV_FIBER_TSAN
  __tsan_switch_to_fiber(tsanCaller, 0);
#endif
#if TV_FIBER_ASAN
  void* fake = nullptr;
  // The last switch out of a body that has ended frees its fake stack.
  __sanitizer_start_switch_fiber(last ? nullptr : &fake, callerBottom, callerSize);
  swapcontext(&context, &caller);
  // Resumed, perhaps from another depth of the window thread's stack.
  __sanitizer_finish_switch_fiber(fake, &callerBottom, &callerSize);
#else
  (void)last;
  swapcontext(&context, &caller);
#endif
}

JobFiber::JobFiber(std::function<void()> body) : impl_(std::make_unique<Impl>()) {
  impl_->body = std::move(body);
}

JobFiber::~JobFiber() {
  if (impl_->area) munmap(impl_->area, impl_->stackBytes + static_cast<std::size_t>(getpagesize()));
#if TV_FIBER_TSAN
  if (impl_->tsanFiber) __tsan_destroy_fiber(impl_->tsanFiber);
#endif
}

bool JobFiber::Resume() {
  Impl& f = *impl_;
  if (f.ended || f.running) return f.ended;
  if (!f.started) {
    const std::size_t guard = static_cast<std::size_t>(getpagesize());
    void* area = mmap(nullptr, kStackBytes + guard, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0);
    if (area == MAP_FAILED) std::abort();
    mprotect(area, guard, PROT_NONE);  // an overflow faults instead of writing over other memory
    f.area = area;
    f.stack = static_cast<char*>(area) + guard;
    f.stackBytes = kStackBytes;
    getcontext(&f.context);
    f.context.uc_stack.ss_sp = f.stack;
    f.context.uc_stack.ss_size = kStackBytes;
    f.context.uc_link = nullptr;
    makecontext(&f.context, &Impl::Entry, 0);
#if TV_FIBER_TSAN
    f.tsanFiber = __tsan_create_fiber(0);
#endif
    f.started = true;
    Impl::starting = &f;
  }
  JobFiber* outer = t_current;
  t_current = this;
  f.running = true;
  f.SwitchIn();
  f.running = false;
  t_current = outer;
  return f.ended;
}

bool JobFiber::Ended() const { return impl_->ended; }
bool JobFiber::Running() const { return impl_->running; }

void JobFiber::Suspend() {
  JobFiber* self = t_current;
  if (!self) return;
  self->impl_->SwitchOut(false);
}

JobFiber* JobFiber::Current() { return t_current; }

}  // namespace tv
