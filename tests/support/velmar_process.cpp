/*
 * Starts the built velmar binary as a child with fork and execve, so arguments arrive without a
 * shell, and waits for it to end. The child's environment is the test process's environ minus the
 * names in unset, with set's entries appended. Its stdout and stderr go to files in the TempDir,
 * which are read back after it exits.
 */
#include "support/velmar_process.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "support/bundle_images.h"

extern char** environ;

namespace testsupport {

VelmarOutcome RunVelmar(const TempDir& dir, const std::vector<std::string>& args,
                        const std::vector<std::string>& unset, const std::vector<std::string>& set) {
    const std::string program = BuildDir() + "/velmar";
    // execve takes char*; these pointers borrow the strings, which outlive the call.
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (char** e = environ; *e != nullptr; ++e) {
        bool keep = true;
        // Matching "NAME=" as a prefix keeps unsetting "HOME" from also dropping "HOMEDIR=...".
        for (const std::string& name : unset) keep = keep && std::strncmp(*e, (name + "=").c_str(), name.size() + 1) != 0;
        if (keep) envp.push_back(*e);
    }
    for (const std::string& variable : set) envp.push_back(const_cast<char*>(variable.c_str()));
    envp.push_back(nullptr);
    const std::string out = dir.file("velmar.out"), err = dir.file("velmar.err");
    const pid_t pid = fork();
    if (pid == 0) {
        const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int in = open("/dev/null", O_RDONLY);
        // The child uses _exit, skipping the parent's atexit handlers and copied stdio buffers; it
        // exits with 126 if a redirect file will not open and 127 if execve returns.
        if (o < 0 || e < 0 || in < 0) _exit(126);
        dup2(in, 0);
        dup2(o, 1);
        dup2(e, 2);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    VelmarOutcome run;
    int status = 0;
    // status stays -1 when fork or waitpid failed or the child ended by a signal.
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.status = WEXITSTATUS(status);
    run.out = dir.read("velmar.out");
    run.err = dir.read("velmar.err");
    return run;
}

}  // namespace testsupport
