#pragma once
// Runs of the real executable that the test can kill or start side by side,
// each with its own standard error, and what a site's tables hold.
#include <string>
#include <vector>

#include <sys/types.h>

#include "Workspace.h"

namespace faults {

class StartedRun {
public:
    // Headless, on the workspace's configuration; extraEnv as NAME=VALUE.
    StartedRun(const e2e::Workspace& workspace, const std::string& runParameter,
               const std::vector<std::string>& extraEnv = {});
    ~StartedRun();  // kills a run still going
    StartedRun(const StartedRun&) = delete;
    StartedRun& operator=(const StartedRun&) = delete;

    void Kill();            // SIGKILL, then reaped
    e2e::RunResult Wait();  // exit code and standard error

private:
    pid_t pid_ = -1;
    std::string errFile_;
    int status_ = 0;
};

// Every row of the seller's five tables, in a fixed order, each value as text.
std::vector<e2e::Row> ListTables(const e2e::Workspace& workspace, const std::string& seller);

// The seller's tables that are not whole: missing, without format, or
// failing to read.
std::vector<std::string> BrokenTables(const e2e::Workspace& workspace, const std::string& seller);

}  // namespace faults
