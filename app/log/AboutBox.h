// TAboutBox: the about box "バージョン情報": the product's picture, its name and version in a panel under
// it, and "閉じる". It doubles as the start-up splash (shown without its button). A click on the picture
// closes it; with Ctrl held the statistics window opens as well.
#pragma once
#include "vcl/Form.h"

class TButton;
class TImage;
class TLabel;
class TPanel;

class TAboutBox : public TForm {
public:
    explicit TAboutBox(QWidget* owner = nullptr);

    TImage* Image1;
    TPanel* Panel1;
    TLabel* ProductName;
    TLabel* Version;
    TButton* OKButton;

    void FormShow();
    void Image1Click();
};
