#include "support/crash_point.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

namespace testsupport {
namespace {

bool IsWrite(uint64_t nr) {
    return nr == SYS_write || nr == SYS_writev || nr == SYS_pwrite64 || nr == SYS_pwritev || nr == SYS_pwritev2;
}

bool IsRename(uint64_t nr) { return nr == SYS_rename || nr == SYS_renameat || nr == SYS_renameat2; }

// The child: runs op and ends without running this process's exit handlers (the sanitizers' leak
// check among them, which cannot run under a tracer).
[[noreturn]] void RunChild(const std::function<void()>& op, bool traced) {
    if (traced) {
        if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(120);
        raise(SIGSTOP);  // waits for the tracer to set itself up
    }
    try {
        op();
    } catch (...) {
        _exit(121);
    }
    _exit(0);
}

void KillAndReap(pid_t pid) {
    kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

// How long a child may take before it counts as stuck. The child is a copy of a process whose other
// threads (a test's local server) may have held a lock at the fork; the copy of that lock is never
// let go, and the child waits on it for ever.
constexpr std::chrono::seconds kStuckAfter{30};

// Kills the child once kStuckAfter has passed, unless the run ends first.
class StuckWatch {
public:
    explicit StuckWatch(pid_t pid)
        : thread_([this, pid] {
              std::unique_lock lock(mutex_);
              if (!ended_.wait_for(lock, kStuckAfter, [this] { return done_; })) {
                  stuck_ = true;
                  kill(pid, SIGKILL);
              }
          }) {}
    ~StuckWatch() {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        ended_.notify_all();
        thread_.join();
    }
    bool Stuck() const { return stuck_; }

private:
    std::mutex mutex_;
    std::condition_variable ended_;
    bool done_ = false;
    std::atomic<bool> stuck_{false};
    std::thread thread_;
};

// Follows the traced child from its first stop to its end or the kill point.
CrashRun TraceChild(pid_t pid, const KillPoint& point) {
    CrashRun run;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFSTOPPED(status)) {
        KillAndReap(pid);
        return run;
    }
    ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
    uint64_t current = ~uint64_t{0};
    int deliver = 0;
    for (;;) {
        if (ptrace(PTRACE_SYSCALL, pid, nullptr, deliver) != 0) break;
        deliver = 0;
        if (waitpid(pid, &status, 0) != pid) break;
        if (WIFEXITED(status)) {
            run.finished = WEXITSTATUS(status) == 0;
            return run;
        }
        if (WIFSIGNALED(status)) return run;
        if (!WIFSTOPPED(status)) continue;
        if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
            deliver = WSTOPSIG(status) == SIGSTOP ? 0 : WSTOPSIG(status);
            continue;
        }
        __ptrace_syscall_info info{};
        if (ptrace(PTRACE_GET_SYSCALL_INFO, pid, sizeof info, &info) <= 0) continue;
        if (info.op == PTRACE_SYSCALL_INFO_ENTRY) {
            current = info.entry.nr;
            continue;
        }
        if (info.op != PTRACE_SYSCALL_INFO_EXIT) continue;
        int count = 0;
        if (IsWrite(current)) count = ++run.writes;
        if (IsRename(current)) count = ++run.renames;
        const bool counted = point.after == KillAfter::kWrite ? IsWrite(current) : IsRename(current);
        current = ~uint64_t{0};
        if (counted && count == point.n) {
            KillAndReap(pid);
            run.killed = true;
            return run;
        }
    }
    KillAndReap(pid);
    return run;
}

CrashRun RunTraced(const std::function<void()>& op, const KillPoint& point) {
    CrashRun run;
    std::fflush(nullptr);  // nothing buffered is written twice
    const pid_t pid = fork();
    if (pid < 0) return run;
    if (pid == 0) RunChild(op, true);
    StuckWatch watch(pid);
    run = TraceChild(pid, point);
    run.stuck = watch.Stuck();
    return run;
}

CrashRun RunDelayed(const std::function<void()>& op, std::chrono::microseconds delay) {
    CrashRun run;
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) return run;
    if (pid == 0) RunChild(op, false);
    std::this_thread::sleep_for(delay);
    int status = 0;
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) {
        run.finished = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        return run;
    }
    KillAndReap(pid);
    run.killed = true;
    return run;
}

}  // namespace

CrashRun RunAndKill(const std::function<void()>& op, const KillPoint& point) {
    if (point.after == KillAfter::kDelay) return RunDelayed(op, point.delay);
    return RunTraced(op, point);
}

int KillAtEveryPoint(const std::function<void()>& prepare, const std::function<void()>& op,
                     const std::function<void(const std::string& label)>& check) {
    int points = 0;
    for (KillAfter after : {KillAfter::kWrite, KillAfter::kRename}) {
        const char* what = after == KillAfter::kWrite ? "write" : "rename";
        for (int n = 1;; ++n) {
            // A child that hung on a lock copied mid-use says nothing of the operation: run that
            // point again in a fresh child.
            CrashRun run;
            for (int tries = 0; tries < 3 && (tries == 0 || run.stuck); ++tries) {
                prepare();
                run = RunAndKill(op, KillPoint{after, n, {}});
            }
            if (!run.killed) {
                EXPECT_TRUE(run.finished) << "the operation did not run to its end in a child (" << what << " " << n
                                          << ")";
                break;
            }
            ++points;
            check(std::string("after ") + what + " " + std::to_string(n));
        }
    }
    return points;
}

}  // namespace testsupport
