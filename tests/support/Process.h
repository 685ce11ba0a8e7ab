#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct ProcessResult {
    int exitStatus = -1;  // the status given to exit, when the process exited
    int signal = 0;       // the signal that ended it, else 0
    bool timedOut = false;
    uint64_t peakBytes = 0;  // the most memory it held at once (its peak resident size)
    std::string out;
    std::string err;
};

class TempDir;

// A program started as a user would start it, in `cwd`, with the environment
// changed by `env` (an empty value removes the variable). Its output goes to
// files. A program still running when this object goes is killed, so a test
// that fails half-way leaves nothing behind.
class RunningProgram {
public:
    // `memoryLimit`, when not 0, bounds its address space (as ulimit -v
    // does): an allocation past it fails.
    RunningProgram(const std::string& program, const std::vector<std::string>& args, const std::string& cwd,
                   const std::map<std::string, std::string>& env, uint64_t memoryLimit = 0);
    ~RunningProgram();
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    pid_t pid() const { return pid_; }
    bool running();
    // Waits for the end, at most `timeoutSeconds`; then kills the program
    // and reports it as timed out.
    ProcessResult wait(int timeoutSeconds);
    // What the program has written to stderr so far.
    std::string errorsSoFar() const;
    // The most memory it has held at once so far (its peak resident size).
    uint64_t peakBytesSoFar() const;

private:
    void reap(int status, const rusage& usage);

    std::unique_ptr<TempDir> outputDir_;
    pid_t pid_ = -1;
    bool ended_ = false;
    ProcessResult result_;
};

// Runs a program to its end (see RunningProgram); kills it after
// `timeoutSeconds`.
ProcessResult runProgram(const std::string& program, const std::vector<std::string>& args, const std::string& cwd,
                         const std::map<std::string, std::string>& env, int timeoutSeconds, uint64_t memoryLimit = 0);

// The folder of the built programs.
std::string programPath(const std::string& name);
