#pragma once
// Runs a program of the build as a separate process with its own environment, for tests
// of whole-program behaviour (start-up, exit codes, output).
#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace kv::test {

class ChildProcess {
  public:
    // Starts program with arguments; environment entries are added to (or replace)
    // the test's own environment; an empty value removes the variable.
    ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                 const std::map<std::string, std::string>& environment);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool running();
    // Waits for the exit up to deadline; the exit code, or -1 when it did not end.
    int wait(std::chrono::milliseconds deadline = std::chrono::seconds(30));
    void signal(int signalNumber);
    // Everything the process wrote so far (read once it has ended).
    std::string standardOutput();
    std::string standardError();
    int pid() const { return pid_; }

  private:
    void collect();

    int pid_ = -1;
    int outFd_ = -1;
    int errFd_ = -1;
    int exitCode_ = -1;
    bool ended_ = false;
    std::string out_;
    std::string err_;
};

} // namespace kv::test
