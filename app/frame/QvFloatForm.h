// TQvFloatForm: a window holding one result view frame. It floats anywhere, or lies docked in a board's
// dock site; its caption is the view kind's word and the frame's folder: the folder's name while docked,
// its long path while floating. Closing it deletes the frame and frees the window.
#pragma once
#include "rtl/AnsiString.h"
#include "vcl/Form.h"

class TControl;
class TGridChartFrame;

class TQvFloatForm : public TForm {
public:
    explicit TQvFloatForm(QWidget* Owner);

    // Makes Frame the window's only child, filling it; a result view frame loses its title and bottom
    // panels and its drag commands, and the window takes its titles from it.
    void SetControl(TControl* Frame);
    // Retitles after docking (short title) or undocking (long title).
    void FormEndDock(TObject* Sender, TObject* Target, int X, int Y);
    void FormStartDock(TObject*) {}
    // Refreshes every frame of the window, last first, with the hourglass cursor.
    void UpdateGcfr();
    // The window's frame, or null.
    TGridChartFrame* GetGcf() const;
    // The frame's text form, or empty without a frame.
    AnsiString ToString() const;
    // The word of a view kind: "検索", "集計", "伸縮" or "グラフ".
    static AnsiString KindWord(int Type);
    // Whether the window lies docked in a dock site.
    bool Docked() const { return parentWidget() != nullptr && !isWindow(); }

protected:
    bool event(QEvent* e) override;
};
