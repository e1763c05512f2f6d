#pragma once
// A forked child running the program is stopped by a signal at the moment the receiver holds its
// work: the parent polls the receiver's log (the child's event loop is its own), then kills and
// reaps the child.
#include <csignal>
#include <functional>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

struct HeldChildKill {
    bool held = false;   // held() came true before the signal
    bool reaped = false; // waitpid gave the child back
    int status = 0;      // its wait status
};

// Waits at most two minutes for held(); the signal goes either way, so no child is left behind.
inline HeldChildKill killChildOnceHeld(pid_t pid, int signal, const std::function<bool()>& held) {
    HeldChildKill r;
    for (int i = 0; i < 6000 && !r.held; ++i) {
        r.held = held();
        if (!r.held)
            ::usleep(20000);
    }
    ::kill(pid, signal);
    r.reaped = ::waitpid(pid, &r.status, 0) == pid;
    return r;
}
