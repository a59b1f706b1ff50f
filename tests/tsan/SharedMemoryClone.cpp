// Linked into every test program of a ThreadSanitizer build: the clone() that Qt's QProcess
// reaches when it starts a program.
//
// Qt starts a child with clone(CLONE_VM | CLONE_VFORK): the child runs in the caller's memory, on
// the caller's thread-local storage, until it execs, while the caller waits. The checker's own
// clone() (libtsan of GCC 12) handles every clone as a fork: before the call it raises the caller's
// "ignore interceptors" and "suppress reports" counts and takes its own locks, and both the child
// and the parent undo that afterwards. With the memory shared, the child's undoing lands on the
// caller's records too, so the caller comes back with those counts below zero (and, when other
// threads run, with its memory accesses and its synchronisation ignored): from then on the checker
// no longer sees that thread's locks, waits and notifications, nor reports its races. Its next hand
// over through a lock then looks like none to the thread that takes it, which is reported for a race
// that is none, and the races of the starting thread go unseen.
//
// Defined in the test program, this clone() comes before the checker's. A child that shares the
// caller's memory goes straight to the C library's clone: the checker neither records a fork nor
// undoes one, and the caller waits for the child's exec or exit as it would without the checker.
// Any other clone goes on to the checker's.
#include <dlfcn.h>
#include <sched.h>
#include <sys/types.h>

#include <cstdarg>

extern "C" int __clone(int (*fn)(void*), void* stack, int flags, void* arg, ...);

extern "C" int clone(int (*fn)(void*), void* stack, int flags, void* arg, ...) noexcept {
  // The optional arguments, as the C library reads them: only the flags decide which it uses.
  va_list more;
  va_start(more, arg);
  pid_t* parentTid = va_arg(more, pid_t*);
  void* tls = va_arg(more, void*);
  pid_t* childTid = va_arg(more, pid_t*);
  va_end(more);
  if (flags & CLONE_VM) return __clone(fn, stack, flags, arg, parentTid, tls, childTid);
  using Clone = int (*)(int (*)(void*), void*, int, void*, ...);
  static const auto next = reinterpret_cast<Clone>(dlsym(RTLD_NEXT, "clone"));
  return next(fn, stack, flags, arg, parentTid, tls, childTid);
}
