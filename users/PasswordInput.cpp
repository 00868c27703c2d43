// Reading a password line with the terminal's echo off.
#include "users/PasswordInput.h"

#include <termios.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "rtl/CodePage.h"

namespace {

// Turns a terminal's echo off while it lives; nothing for other streams.
class EchoOff {
public:
    explicit EchoOff(int fd) : fd_(fd) {
        if (!isatty(fd_) || tcgetattr(fd_, &saved_) != 0) return;
        termios quiet = saved_;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        // active_ becomes true only when the change took, so the destructor touches the terminal
        // only if this object altered it. TCSAFLUSH also discards input that was received but not
        // yet read.
        active_ = tcsetattr(fd_, TCSAFLUSH, &quiet) == 0;
    }
    ~EchoOff() {
        if (active_) tcsetattr(fd_, TCSAFLUSH, &saved_);
    }
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;

private:
    int fd_;
    termios saved_{};
    bool active_ = false;
};

}  // namespace

bool ReadPasswordLine(std::FILE* in, AnsiString& password) {
    password = AnsiString();
    std::string line;
    bool any = false;
    {
        // The inner block ends the guard before the conversion, so the echo is restored however
        // the loop ended.
        EchoOff echo(fileno(in));
        for (int c; (c = std::fgetc(in)) != EOF;) {
            // Set before the newline test, so an empty line returns true with an empty password,
            // while an immediate end of input returns false.
            any = true;
            if (c == '\n') break;
            line.push_back(static_cast<char>(c));
        }
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    password = Utf8ToCp932(line);
    if (!line.empty()) explicit_bzero(&line[0], line.size());
    return any;
}
