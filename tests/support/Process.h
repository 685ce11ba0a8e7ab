#pragma once

#include <map>
#include <string>
#include <vector>

struct ProcessResult {
    int exitStatus = -1;  // the status given to exit, when the process exited
    int signal = 0;       // the signal that ended it, else 0
    bool timedOut = false;
    std::string out;
    std::string err;
};

// Runs a program as a user would, in `cwd`, with the environment changed by
// `env` (an empty value removes the variable); kills it after `timeoutSeconds`.
ProcessResult runProgram(const std::string& program, const std::vector<std::string>& args, const std::string& cwd,
                         const std::map<std::string, std::string>& env, int timeoutSeconds);

// The folder of the built programs.
std::string programPath(const std::string& name);
