// Linked into every executable of a sanitizer build (cmake/Sanitizers.cmake), nowhere else.
//
// Debian's Qt starts a child process with clone(CLONE_VM | CLONE_VFORK): until the child calls
// exec it runs in the parent's memory. The sanitizers' own bookkeeping in the child then writes
// over the parent's: ThreadSanitizer's fork handling resets the parent's view of its threads and
// locks, so from the first QProcess on it reports every lock-protected access of the program as
// a race, and AddressSanitizer writes to its globals. A Qt built with a sanitizer uses fork() for
// this reason; this does the same from outside by giving the child a copy of the memory (the
// parent still waits for the exec). Qt learns of a failed start through a pipe, which works
// across the copy.
#include <dlfcn.h>
#include <sched.h>

#include <cstdarg>

extern "C" int clone(int (*fn)(void*), void* stack, int flags, void* arg, ...) {
    va_list rest;
    va_start(rest, arg);
    void* parentTid = va_arg(rest, void*);
    void* tls = va_arg(rest, void*);
    void* childTid = va_arg(rest, void*);
    va_end(rest);
    using Clone = int (*)(int (*)(void*), void*, int, void*, ...);
    static const auto next = reinterpret_cast<Clone>(dlsym(RTLD_NEXT, "clone"));
    if ((flags & CLONE_VM) && (flags & CLONE_VFORK))
        flags &= ~CLONE_VM;
    return next(fn, stack, flags, arg, parentTid, tls, childTid);
}
