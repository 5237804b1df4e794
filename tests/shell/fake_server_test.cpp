// fake_server, a fake server started by hand: the home it points at the server still starts once
// the server has ended, for the trusted certificates its settings name are kept in the home.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <sstream>
#include <string>

#include "host/host_settings.h"
#include "support/bundle_images.h"
#include "support/temp_dir.h"

namespace fake_server_test {

struct Ended {
    std::string out;     // what it printed on standard output
    int status = -1;     // its exit status; -1 when it did not exit by itself
};

// Runs the build's fake_server NAME --home HOME until it has printed its ready line (or for two
// minutes at most: making its test CA takes a few seconds, more under the sanitizers), then ends
// it as Ctrl-C does. Its standard error goes into the folder's fake_server.err.
Ended RunUntilReady(const testsupport::TempDir& dir, const std::string& name, const std::string& home) {
    Ended ended;
    const std::string program = testsupport::BuildDir() + "/fake_server";
    const std::string err = dir.file("fake_server.err");
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return ended;
    const pid_t pid = fork();
    if (pid == 0) {
        const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int in = open("/dev/null", O_RDONLY);
        if (e < 0 || in < 0) _exit(126);
        dup2(in, 0);
        dup2(out[1], 1);
        dup2(e, 2);
        execl(program.c_str(), program.c_str(), name.c_str(), "--home", home.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (pid > 0 && ended.out.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        pollfd ready{out[0], POLLIN, 0};
        const int polled = poll(&ready, 1, 200);
        if (polled < 0 && errno != EINTR) break;
        if (polled <= 0) continue;
        char buffer[256];
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n <= 0) break;
        ended.out.append(buffer, static_cast<size_t>(n));
    }
    close(out[0]);
    int status = 0;
    if (pid > 0 && kill(pid, SIGTERM) == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        ended.status = WEXITSTATUS(status);
    return ended;
}

// The value a key = value text gives the key, "" when it gives none.
std::string ValueOf(const std::string& text, const std::string& key) {
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(key + " = ", 0) == 0) return line.substr(key.size() + 3);
    return "";
}

}  // namespace fake_server_test

// Each kind of HTTPS fake: the hub's own test CA, a server's endpoint, and the shop with the
// billing server beside it.
TEST(FakeServer, TheHomeStartsAgainOnceTheServerHasEnded) {
    for (const char* name : {"hub", "gateway", "gems"}) {
        SCOPED_TRACE(name);
        testsupport::TempDir dir;
        const std::string home = dir.file("home");
        const fake_server_test::Ended ended = fake_server_test::RunUntilReady(dir, name, home);
        ASSERT_NE(ended.out.find(" ready on "), std::string::npos) << ended.out << dir.read("fake_server.err");
        EXPECT_EQ(ended.status, 0) << dir.read("fake_server.err");
        const std::string settings = dir.read("home/settings.ini");
        EXPECT_EQ(fake_server_test::ValueOf(settings, "ca_file"), home + "/fake_server_ca.pem") << settings;
        EXPECT_EQ(dir.read("home/fake_server_ca.pem").rfind("-----BEGIN CERTIFICATE-----", 0), 0u);
        // velmar reads the settings as they are now, the server gone.
        host::settings_reset();
        std::string error;
        EXPECT_TRUE(host::settings_load(home + "/settings.ini", &error)) << error;
        host::settings_reset();
    }
}
