// A test fixture over one table file shared by processes that wait for each other's file lock as long as it
// takes, with a helper that runs the same work in two writer processes.
#pragma once
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "OxRecordTestUtil.h"
#include "rtl/ErrorReport.h"

namespace oxrtest {

class SharedTable : public ::testing::Test {
protected:
    void SetUp() override {
        file = dir.File("t.oxr");
        MakeTable(file).reset();
        LockIntervalMs = 1;
        LockRetries = 1000000;
    }
    // Runs work(table, c) in each of two processes over the table; both must succeed.
    void TwoWriters(const std::function<bool(COxRecord&, int)>& work) {
        pid_t children[2];
        for (int c = 0; c < 2; ++c) {
            children[c] = fork();
            ASSERT_GE(children[c], 0);
            if (children[c] == 0) {
                SilentPrintErr = true;
                COxRecord t;
                t.SetFileName(AnsiString(file));
                _exit(t.Open() == 0 && work(t, c) ? 0 : 1);
            }
        }
        for (pid_t child : children) {
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
    }
    oxtest::TempDir dir;
    oxtest::TunablesGuard guard;
    std::string file;
};

}  // namespace oxrtest
