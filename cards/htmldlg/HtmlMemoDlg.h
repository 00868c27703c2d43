// THtmlMemoDlg: the settings of a text frame on an HTML page layout. It is the text frame settings dialog
// with what a page can show: the show modes "文字列", "透過文字列" and "吹き出し" as a radio group, the
// "HTMLタグ処理" switch, and no caption or caption colour.
#pragma once
#include "cards/QvcmEditDlg.h"

class CRuleFolder;

class THtmlMemoDlg : public TQvcmEditDlg {
public:
    explicit THtmlMemoDlg(QWidget* owner = nullptr);
    ~THtmlMemoDlg() override;

    TRadioGroup* RadioGroup4;  // "表示モード"
};

// The HTML settings command of a text frame: THtmlMemoDlg run modally over frame; the frame's base colours
// are taken unless cancelled. Returns the dialog's modal result.
int HtmlEditLooks(TQvCardMemo* frame, CRuleFolder* folder);
