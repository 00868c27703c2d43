// The main of the window tests: one application object for all tests, on the offscreen platform unless the
// environment names another (a virtual X display, for screenshots), the print system of the tests' own
// (tests/PrintSystem.h: never the machine's), and the leak report's suppressions.
#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/PrintSystem.h"

// Under LeakSanitizer: the desktop's message bus library keeps allocations of its connection until exit
// (reported as leaks when a test runs on a real X display). They are not ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    printsystem::IsolatePrintSystem();
    testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    const int result = RUN_ALL_TESTS();
    printsystem::EndPrintSystem();
    return result;
}
