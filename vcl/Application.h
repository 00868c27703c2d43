// TApplication and TScreen: the program's message loop (running it, pumping pending messages during long
// work on the GUI thread), its title and main window, and the screen's cursor.
#pragma once
#include <vector>
#include "rtl/AnsiString.h"
#include "vcl/Control.h"

class TForm;

class TApplication : public TObject {
public:
    // Handles the messages that are waiting and returns.
    void ProcessMessages();
    // Handles messages as they come for ms milliseconds, sleeping while none wait.
    void ProcessMessagesFor(unsigned ms);
    // Runs the message loop until the main window closes or Terminate; returns the exit code.
    int Run();
    void Terminate();
    bool Terminated() const { return terminated_; }
    AnsiString Title;
    TForm* MainForm = nullptr;

private:
    bool terminated_ = false;
};

class TScreen : public TObject {
public:
    // The cursor shown over every window (crDefault: each control's own).
    TCursor Cursor() const { return cursor_; }
    void SetCursor(TCursor c);
    int PixelsPerInch() const { return ScreenPixelsPerInch; }
    // The names of the installed font families, sorted.
    std::vector<AnsiString> Fonts() const;

private:
    TCursor cursor_ = crDefault;
};

// The process-wide objects; a QApplication must exist before they are used.
extern TApplication* Application;
extern TScreen* Screen;
