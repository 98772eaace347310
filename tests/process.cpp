/*
 * Runs a command as a child whose stderr goes to a temporary file, and follows it to its end. The
 * constructor merges the environment, then spawns the child as leader of a new process group;
 * Signal addresses that group, while WaitForExit polls the child alone. The myReaped flag ties
 * waiting to destruction: once the status has been collected, the destructor sends no signals and
 * just removes the stderr file.
 */
#include "process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

ChildProcess::ChildProcess(const std::vector<std::string>& command,
                           const std::vector<std::string>& environmentOverrides)
    : myPid(0),
      myReaped(false)
{
    char stderrTemplate[] = "/tmp/orvinta-child-stderr-XXXXXX";
    const int stderrFd = mkstemp(stderrTemplate);
    if (stderrFd < 0) {
        throw std::runtime_error("cannot create a file for the child's stderr");
    }
    myStderrPath = stderrTemplate;

    // A name is the text before '=', or the whole string without one, so "DISPLAY" and
    // "DISPLAY=:1" both drop the inherited DISPLAY, and the loop below adds back just the second.
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string variable = *entry;
        const std::string name = variable.substr(0, variable.find('='));
        bool overridden = false;
        for (const std::string& override : environmentOverrides) {
            overridden = overridden || override.substr(0, override.find('=')) == name;
        }
        if (!overridden) {
            environment.push_back(variable);
        }
    }
    for (const std::string& override : environmentOverrides) {
        if (override.find('=') != std::string::npos) {
            environment.push_back(override);
        }
    }
    std::vector<char*> envp;
    // The pointers lead into the strings of environment, so that vector must not change between
    // here and the spawn.
    for (std::string& variable : environment) {
        envp.push_back(variable.data());
    }
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, stderrFd, STDERR_FILENO);
    std::vector<std::string> arguments = command;
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    // Group 0 gives the child a group numbered as its own pid, which lets Signal reach it through
    // -myPid.
    posix_spawnattr_setpgroup(&attributes, 0);
    const int error =
        posix_spawnp(&myPid, argv[0], &actions, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    close(stderrFd);
    if (error != 0) {
        throw std::runtime_error("cannot start " + command.at(0) + ": " + std::strerror(error));
    }
}

ChildProcess::~ChildProcess()
{
    if (!myReaped) {
        // A wrapper gets the chance to clean up after what it ran.
        Signal(SIGCONT);
        Signal(SIGTERM);
        if (!WaitForExit(std::chrono::seconds(10))) {
            Signal(SIGKILL);
            // SIGKILL cannot be caught, so this blocking wait ends and leaves no zombie.
            waitpid(myPid, nullptr, 0);
        }
    }
    std::remove(myStderrPath.c_str());
}

void ChildProcess::Signal(int signal) const
{
    kill(-myPid, signal);
}

std::optional<int> ChildProcess::WaitForExit(std::chrono::milliseconds timeout)
{
    // The child is checked before the clock, so even a zero timeout notices one that has ended.
    // Death by SIGKILL (9) gives 137.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!myReaped) {
        int status = 0;
        const pid_t reaped = waitpid(myPid, &status, WNOHANG);
        if (reaped == myPid) {
            myReaped = true;
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return std::nullopt;
}

std::string ChildProcess::Stderr() const
{
    std::ifstream file(myStderrPath);
    std::stringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

long ResidentKib(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) {
            // For "VmRSS:   1234 kB", stol skips the blanks and stops at the unit: 1234.
            return std::stol(line.substr(6));
        }
    }
    return -1;
}
