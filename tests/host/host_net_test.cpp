#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "host/host_net.h"

namespace {

// In a child process: starts look-ups and ends the process at once, while some of them are
// still reading the remap. The child's exit code is 0 unless a look-up read freed memory (the
// sanitizer's report gives another code); the alarm ends a child that hangs in its report.
[[noreturn]] void ExitWhileLookingUp() {
    alarm(60);
    host::resolve_remap("peer.test", "127.0.0.1");
    for (int i = 0; i < 64; ++i) host::resolve_host_async("peer.test", [](bool, const std::vector<uint32_t>&) {});
    std::exit(0);
}

TEST(NetLookup, LookupsStillRunningAtExitReadNothingFreed) {
    for (int round = 0; round < 10; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) ExitWhileLookingUp();
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << "round " << round << ": signal " << WTERMSIG(status);
        ASSERT_EQ(WEXITSTATUS(status), 0) << "round " << round;
    }
}

}  // namespace
