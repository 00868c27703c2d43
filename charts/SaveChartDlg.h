// TSaveChartDlg: the chart output window "グラフのファイル出力". It writes a chart as a picture file (SVG or
// PDF as vectors, a bitmap, or PNG and JPEG when the name says so) or puts it on the clipboard (SVG and an
// image), at the chart's present size or at a size given in pixels. Its settings travel as the parameter
// text of TSaveChartParam: a folder keeps its own ("設定を保存"), and the run keeps the last one used with
// the window's place. Every export asks the output right where it happens (0x400 for files, 0x200 for the
// clipboard) and writes one operation log row, both through the folder definitions' hooks (FolderHooks).
#pragma once
#include "charts/SaveChartParam.h"
#include "vcl/Form.h"

class CRuleFolder;
class TChart;
class TButton;
class TEdit;
class TLabel;
class TRadioGroup;
class TUpDown;

class TSaveChartDlg : public TForm {
public:
    // Placed where the last window of the run closed, with its parameters.
    explicit TSaveChartDlg(QWidget* owner = nullptr);
    // Keeps the place and the parameters for the next window of the run.
    ~TSaveChartDlg() override;

    AnsiString GetStrParam() const;
    void SetStrParam(const AnsiString& text);
    // The folder named in the log row and keeping the parameters (not owned; may be null).
    void SetRuleFolder(CRuleFolder* folder);
    // The chart to write (not owned; may be null).
    void SetChart(TChart* chart);
    // Writes the chart as the controls say; true when something was written (then one log row).
    bool DoSave();
    // The folder keeps the parameters when they differ from its own (one change counted).
    void SaveParmBtnClick();

    // Makes sure the folder of a file path exists; false when it cannot be made.
    static bool CheckFileDir(const AnsiString& path);
    // An empty text or an existing folder is true; else every missing level is made.
    static bool CheckDir(const AnsiString& dir);

    TRadioGroup *SizeRg, *OutputRg, *FileFormatRg;
    TLabel* SizeLabel;
    TUpDown *WidthUpDown, *HeightUpDown;
    TEdit* FileNameEdit;
    TButton *FileNameBtn, *OkBtn, *CancelBtn, *SaveParmBtn;
    AnsiString InitialDir;  // the chooser's folder
    // A run without a person (batch): what DoSave has to say goes to PrintErr, which the run keeps quiet in
    // the operation log, instead of a box nobody would answer.
    bool Quiet = false;

private:
    void BuildControls();
    void UpdateEnabled();
    // The parameters as the controls show them.
    TSaveChartParam Param() const;
    void FileNameBtnClick();
    // A box of text titled caption, or PrintErr's line when Quiet.
    void Notice(const AnsiString& text, const AnsiString& caption);
    // The right of mode on the folder, with the refusal's box; true when granted.
    bool CheckRight(int mode);
    void WriteLog();

    CRuleFolder* folder_ = nullptr;
    TChart* chart_ = nullptr;
};
