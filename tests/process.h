#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

// A process's resident memory in KiB (VmRSS), -1 where it cannot be read.
long ResidentKib(pid_t pid);

// A child process started from a command line (the program's path first),
// with its own environment overrides ("NAME=value" sets a variable, a bare
// "NAME" removes it), in a process group of its own, so that a program run
// through a wrapper (Wine, an emulator) is signalled along with it; the group
// is ended when the object goes if the child is still running.
class ChildProcess {
public:
    explicit ChildProcess(const std::vector<std::string>& command,
                          const std::vector<std::string>& environmentOverrides = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t Pid() const { return myPid; }

    // Sends the signal to the child's whole process group.
    void Signal(int signal) const;

    // The exit status once the process has ended, 128 + the signal's number
    // when a signal ended it, as a shell reports it; nullopt if it is still
    // running at the deadline.
    std::optional<int> WaitForExit(std::chrono::milliseconds timeout);

    // Everything the child wrote to stderr, once it has ended.
    std::string Stderr() const;

private:
    pid_t myPid;
    bool myReaped;
    std::string myStderrPath;
};
