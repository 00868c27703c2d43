// TInplaceEdit: the editor a grid shows over its current cell. Keys go first to the class library's
// KeyDown and KeyPress (which subclasses override), arrows and Escape that leave the text go to the grid,
// and every change of the text is handed to the grid's SetEditText. Text is CP932 with CR LF line breaks;
// a change bringing a character CP932 cannot hold is refused with PrintErr naming it.
#pragma once
#include <QPlainTextEdit>

#include "rtl/AnsiString.h"
#include "vcl/Classes.h"
#include "vcl/Font.h"
#include "vcl/Keys.h"

class TCustomGrid;

enum TImeMode { imDisable, imClose, imOpen, imDontCare, imSAlpha, imAlpha, imHira, imSKata, imKata, imChinese,
                imSHanguel, imHanguel };

class TInplaceEdit : public QPlainTextEdit, public TObject {
public:
    explicit TInplaceEdit(TCustomGrid* grid);

    TCustomGrid* Grid() const { return grid_; }
    AnsiString Text() const;
    // Replaces the text (the grid hears of it as of any change).
    void SetText(const AnsiString& text);
    // Caret and selection in characters (line breaks count as two, CR LF).
    int SelStart() const;
    void SetSelStart(int pos);
    int SelLength() const;
    // Whether the selection covers the whole text (as the editor opens).
    bool AllSelected() const;
    void SelectAll();
    // Collapses the selection at the caret.
    void Deselect();
    TImeMode ImeMode = imDontCare;
    void SetEditFont(const TFont& font);
    void SetEditColor(TColor c);

    // Called by the grid: starts editing a cell with its text (no change is reported), ends it.
    void BeginEdit(int col, int row, const AnsiString& text);
    void EndEdit() { col_ = row_ = -1; }
    int EditCol() const { return col_; }
    int EditRow() const { return row_; }
    // The cell's text when editing began (Escape puts it back).
    AnsiString OriginalText() const { return original_; }
    // A character typed while the editor opens, handled as if typed into it.
    void TypeChar(char16_t ch);

    virtual void KeyDown(Word& Key, TShiftState Shift);
    virtual void KeyPress(char16_t& Key);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    // Tab leaves the editor only for a grid that does not move with it; otherwise the key reaches KeyDown.
    bool focusNextPrevChild(bool next) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    // Puts a (possibly changed) key through the editor's own handling.
    void DefaultKey(Word key, TShiftState shift, const QString& text);
    // Inserts a character as the editor's own typing does (LF breaks the line).
    void InsertChar(char16_t ch);

private:
    void TextChanged();

    TCustomGrid* grid_;
    int col_ = -1, row_ = -1;
    AnsiString original_;
    AnsiString accepted_;  // the text last handed to the grid
    bool settingText_ = false;
};
