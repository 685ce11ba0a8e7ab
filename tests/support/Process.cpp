/*
 * Starts programs with fork and exec and collects their exit status, output and peak memory. The
 * constructor sends the child's output to files in a temporary folder; running() polls without
 * blocking, and wait() repeats that until the end or the deadline, then reads the files. The child
 * is reaped once, and ended_ records it so that its pid is not signalled or waited for again.
 * runProgram() wraps all this and allows one repeat run.
 */
#include "Process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "Files.h"
#include "Sanitizers.h"

namespace {
// What the leak checker says when its own thread faults.
const char* const kLeakCheckerFault = "LeakSanitizer has encountered a fatal error";
}  // namespace

std::string programPath(const std::string& name) { return std::string(VESTARA_BIN_DIR) + "/" + name; }

RunningProgram::RunningProgram(const std::string& program, const std::vector<std::string>& args,
                               const std::string& cwd, const std::map<std::string, std::string>& env,
                               uint64_t memoryLimit)
    : outputDir_(std::make_unique<TempDir>()) {
    const std::string outFile = outputDir_->file("stdout");
    const std::string errFile = outputDir_->file("stderr");
    pid_ = fork();
    // The parent returns here, also when fork failed and pid_ is -1. Past this line is only the
    // child, which must end in execv or _exit: returning would run the test a second time.
    if (pid_ != 0) return;
    const int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int in = open("/dev/null", O_RDONLY);
    // A set-up step that fails ends the child with status 127, which the test sees as its exit
    // status.
    if (out < 0 || err < 0 || in < 0) _exit(127);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    if (chdir(cwd.c_str()) != 0) _exit(127);
    if (memoryLimit != 0) {
        // Set in the child, so the test itself is not limited; the limit stays in force across
        // execv.
        const struct rlimit limit {memoryLimit, memoryLimit};
        if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(127);
    }
    // Children built with the sanitizers get the same leak suppressions.
    setenv("LSAN_OPTIONS", (std::string("suppressions=") + leakSuppressionsFile()).c_str(), 1);
    // Applied after the leak suppressions, so a test can replace or remove that variable too.
    for (const auto& kv : env) {
        if (kv.second.empty()) {
            unsetenv(kv.first.c_str());
        } else {
            setenv(kv.first.c_str(), kv.second.c_str(), 1);
        }
    }
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // Returns only on failure. There is no PATH search, and a relative `program` is resolved from
    // `cwd`, as chdir has already run.
    execv(program.c_str(), argv.data());
    _exit(127);
}

RunningProgram::~RunningProgram() {
    if (pid_ > 0 && !ended_) {
        kill(pid_, SIGKILL);
        int status = 0;
        // Collects the killed child so that no zombie is left.
        waitpid(pid_, &status, 0);
    }
}

uint64_t RunningProgram::peakBytesSoFar() const {
    const std::string status = readFile("/proc/" + std::to_string(pid_) + "/status");
    const size_t at = status.find("VmHWM:");
    // Skips the six characters of the label and turns kB into bytes: "VmHWM: 2048 kB" gives
    // 2097152. Without that line the answer is 0.
    return at == std::string::npos ? 0 : std::strtoull(status.c_str() + at + 6, nullptr, 10) * 1024;
}

void RunningProgram::reap(int status, const rusage& usage) {
    ended_ = true;
    // Linux reports ru_maxrss in kB.
    result_.peakBytes = static_cast<uint64_t>(usage.ru_maxrss) * 1024;
    if (WIFEXITED(status)) result_.exitStatus = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result_.signal = WTERMSIG(status);
}

bool RunningProgram::running() {
    if (pid_ <= 0 || ended_) return false;
    int status = 0;
    struct rusage usage {};
    // With WNOHANG, wait4 returns 0 while the child still runs. Once it returns the pid, the
    // status has been consumed, so it is stored at once.
    if (wait4(pid_, &status, WNOHANG, &usage) == pid_) reap(status, usage);
    return !ended_;
}

ProcessResult RunningProgram::wait(int timeoutSeconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    while (running()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            result_.timedOut = true;
            // The kill is followed by a blocking wait, so a timed-out result normally also shows
            // SIGKILL as its signal.
            kill(pid_, SIGKILL);
            int status = 0;
            struct rusage usage {};
            wait4(pid_, &status, 0, &usage);
            reap(status, usage);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Read after the program has ended, so that all it wrote is included.
    result_.out = readFile(outputDir_->file("stdout"));
    result_.err = readFile(outputDir_->file("stderr"));
    return result_;
}

std::string RunningProgram::errorsSoFar() const { return readFile(outputDir_->file("stderr")); }

ProcessResult runProgram(const std::string& program, const std::vector<std::string>& args, const std::string& cwd,
                         const std::map<std::string, std::string>& env, int timeoutSeconds, uint64_t memoryLimit) {
    // The leak checker's own thread sometimes faults while it stops the
    // program's threads at exit; that says nothing of the program, which
    // is then run once more. A leak it finds is reported as ever.
    for (int attempt = 0;; ++attempt) {
        RunningProgram running(program, args, cwd, env, memoryLimit);
        ProcessResult result = running.wait(timeoutSeconds);
        // The second result is returned whatever it says, so there are at most two runs, each with
        // the full timeout.
        if (attempt > 0 || result.err.find(kLeakCheckerFault) == std::string::npos) return result;
        std::fprintf(stderr, "%s: the leak checker faulted; run again\n", program.c_str());
    }
}
