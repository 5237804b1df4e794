// Crash safety of the files the game replaces: a writing operation runs in a child process that
// is killed (SIGKILL) at a chosen point - right after its n-th write or rename system call, or
// after a delay - and the test then looks at what stands on disk, as the next start would find it.
#pragma once
#include <chrono>
#include <functional>
#include <string>

namespace testsupport {

// Where the child is killed.
enum class KillAfter {
    kWrite,   // the n-th write system call (write, writev, pwrite and their kin) has returned
    kRename,  // the n-th rename system call (rename, renameat, renameat2) has returned
    kDelay,   // the delay has passed
};

struct KillPoint {
    KillAfter after = KillAfter::kWrite;
    int n = 1;                                // for kWrite and kRename, counted from 1
    std::chrono::microseconds delay{0};       // for kDelay
};

// What a run came to.
struct CrashRun {
    bool killed = false;    // the child was killed at the point
    bool finished = false;  // the operation returned and the child exited normally before the point
    int writes = 0;         // write calls the child made (before it was killed, for write and rename points)
    int renames = 0;        // rename calls likewise
    bool stuck = false;     // the child hung (a lock another thread held at the fork) and was ended
};

// Runs op in a child process (a copy of this process at the call) and kills it at the point. The
// child never returns into the test: it ends when op returns. This process is left as it was;
// only what op wrote to disk remains.
CrashRun RunAndKill(const std::function<void()>& op, const KillPoint& point);

// Kills op at every point it reaches: right after each of its writes and after each of its
// renames. Before every run prepare() sets up the old state on disk; after every kill
// check(label) looks at what stands ("after write 3", "after rename 1"). Returns the number of
// points killed at; records a test failure when op cannot run to its end in a child.
int KillAtEveryPoint(const std::function<void()>& prepare, const std::function<void()>& op,
                     const std::function<void(const std::string& label)>& check);

}  // namespace testsupport
