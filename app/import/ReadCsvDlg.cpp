// TReadCsvDlg: pages, preview, headings, parameters and the continuous import.
#include "app/import/ReadCsvDlg.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDragEnterEvent>
#include <QFileDialog>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

#include "app/boxes/QvMessageBox.h"
#include "app/boxes/QvMessageDlg.h"
#include "app/import/SelectFolderDlg.h"
#include "app/import/SeleWorkSheetDlg.h"
#include "app/import/StrGridDragFrame.h"
#include "editors/formula/EditCondDlg.h"
#include "editors/formula/EditFormulaDlg.h"
#include "editors/formula/EditFuncDlg.h"
#include "folders/defs/RuleFolder.h"
#include "io/CsvFile.h"
#include "io/PdReadingTh.h"
#include "io/ReadCsvParam.h"
#include "query/handle/DbUserModel.h"
#include "rtl/CFormat.h"
#include "rtl/ErrorReport.h"
#include "rtl/Files.h"
#include "rtl/Thread.h"
#include "users/AccessRights.h"
#include "users/QvUser.h"
#include "vcl/Application.h"
#include "vcl/Menus.h"
#include "vcl/QtText.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/CheckBox.h"
#include "vcl/controls/CheckListBox.h"
#include "vcl/controls/ComboBox.h"
#include "vcl/controls/Edit.h"
#include "vcl/controls/Label.h"
#include "vcl/controls/PageControl.h"
#include "vcl/controls/RadioGroup.h"
#include "vcl/controls/RichEdit.h"
#include "vcl/controls/UpDown.h"
#include "views/MavoGrid.h"

// Lets the user choose a file, a table and an operation, previews the records and turns the
// controls into import parameters. SetItems loads a folder's stored settings and headings, PreRead
// fills the preview below them, and GetReadCsvParam collects the result. Row 0 of the preview is
// the shared state: a heading cell carries its column descriptor as object, and its position is
// the field that the column receives. A single import only closes the dialog with mrOk for the
// caller to run, while a continuous one runs in worker_ with the window open and ends in
// ThreadDone.
int ReadCsvDlgLeft = 0, ReadCsvDlgTop = -321, ReadCsvDlgWidth = 0, ReadCsvDlgHeight = 0, ReadCsvDlgFilter = 1;
// The destructor writes these values and the next dialog's constructor reads them, so place, size,
// filter and file name last from one dialog to the next.
AnsiString ReadCsvDlgFileName;

namespace {
// ReadCsvDlgTop starts with this value, which tells the constructor that no dialog has left a
// place yet; it then centres the window over its owner.
constexpr int kNoPlace = -321;
constexpr int kCsvPreviewRows = 1000;
// In column definition mode the preview rows serve as the sample from which MkCapFromGrid guesses
// a column, and fewer are read.
constexpr int kColumnDefRows = 64;
// Only shown: OptionFlags takes a cell with any text as set, and an empty one as not set.
constexpr const char* kMark = "◯";
// The position in this list is the stored Kind, so the order is fixed: GetCsvFile takes 1 to 3 as
// separators and 4 and 5 as log modes, and FormShow cuts the log kinds off the end.
const char* const kKinds[] = {"自動", "カンマ", "タブ", "空白", "sendmail ログ", "apache アクセス・ログ"};
// Label r stands in row r + 1 of the option grid and belongs to bit r of a column's flags, so a
// new order would change the meaning of stored flags.
const char* const kOptionLabels[] = {" 範囲検査 ", "空白検査", "日付変換", "空白同上"};

// A number box from least to greatest showing position, at x, y.
TUpDown* MakeUpDown(QWidget* parent, int least, int greatest, int position, int x, int y, int width) {
    auto* u = new TUpDown(parent);
    u->SetRange(least, greatest);
    u->SetPosition(position);
    u->SetBounds(x, y, width, 22);
    return u;
}

TLabel* MakeLabel(QWidget* parent, const char* text, int x, int y) {
    auto* l = new TLabel(parent);
    l->SetCaption(text);
    l->SetBounds(x, y, 120, 18);
    return l;
}
}  // namespace

TReadCsvDlg::TReadCsvDlg(QWidget* owner) : TForm(owner) {
    SetCaption("CSV 取込");
    resize(760, 600);
    setAcceptDrops(true);
    BuildPanel();
    BuildPages();
    // At its smallest the window still shows the operation buttons, a few preview rows and its buttons.
    setMinimumSize(760, 470);
    // Assigned after the building, because LayOut moves PageControl1 and Frame, which must exist
    // by then.
    OnResize = [this](TObject*) { LayOut(); };
    WorkSheetDlg = new TSeleWorkSheetDlg(this);
    OnShow = [this](TObject*) { FormShow(); };
    OnCloseQuery = [this](TObject*, bool& can) { can = FormCloseQuery(); };
    if (ReadCsvDlgTop != kNoPlace) {
        move(ReadCsvDlgLeft, ReadCsvDlgTop);
        if (ReadCsvDlgWidth > 0) resize(ReadCsvDlgWidth, ReadCsvDlgHeight);
    } else if (owner) {
        const QRect area = owner->window()->frameGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    filterIndex_ = ReadCsvDlgFilter;
    // Only the text is set here. FormShow reads the preview, when the caller has had the chance to
    // bind a folder or give another file name.
    FileNameEdit->SetText(ReadCsvDlgFileName);
}

TReadCsvDlg::~TReadCsvDlg() {
    // The worker writes into logLines_ and its callbacks use this dialog, so its thread has to end
    // before the members go.
    if (worker_) {
        worker_->Stop();
        worker_->WaitFor();
        worker_.reset();
    }
    ReadCsvDlgLeft = x();
    ReadCsvDlgTop = y();
    ReadCsvDlgWidth = width();
    ReadCsvDlgHeight = height();
    ReadCsvDlgFilter = filterIndex_;
    ReadCsvDlgFileName = GetFileName();
    // Both menus are created without a parent, so nothing else frees them.
    delete PreviewMenu;
    delete FormulaMenu;
}

// ---- Building.

void TReadCsvDlg::BuildPanel() {
    StateLabel = new TLabel(this);
    StateLabel->SetBounds(8, 6, 300, 18);
    MakeLabel(this, "取込方法", 8, 28);
    const char* modes[] = {"単発", "連続"};
    auto* modeGroup = new QButtonGroup(this);
    for (int i = 0; i < 2; ++i) {
        PeriodicBtn[i] = new QPushButton(ToQString(modes[i]), this);
        PeriodicBtn[i]->setCheckable(true);
        PeriodicBtn[i]->setGeometry(70 + 56 * i, 26, 54, 22);
        modeGroup->addButton(PeriodicBtn[i], i);
        // The clicked signal comes from the user's click and not from setChecked, so SetPeriodic
        // can check a button without running this handler as well.
        QObject::connect(PeriodicBtn[i], &QPushButton::clicked, [this, i] {
            periodic_ = i;
            SetOutlook();
        });
    }
    MakeLabel(this, "表に対する操作", 200, 28);
    auto* opGroup = new QButtonGroup(this);
    // The button's index is the operation number itself, 0 to 6, as stored in the parameters and
    // used by SetOperation.
    for (int i = 0; i < 7; ++i) {
        OperationBtn[i] = new QPushButton(ToQString(CReadCsvModel::OperationStr(i)), this);
        OperationBtn[i]->setCheckable(true);
        OperationBtn[i]->setGeometry(300 + 64 * i, 26, 62, 22);
        opGroup->addButton(OperationBtn[i], i);
        QObject::connect(OperationBtn[i], &QPushButton::clicked, [this, i] {
            operation_ = i;
            SetOutlook();
        });
    }
    Frame = new TStrGridDragFrame(this);
    Frame->setGeometry(8, 300, 744, 250);
    Preview = Frame->Grid;
    Preview->SetRowCount(2);
    Preview->SetColCount(2);
    Preview->SetFixedCols(0);
    Preview->SetFixedRows(1);
    PreviewMenu = new TPopupMenu;
    SkipItem = new TMenuItem;
    SkipItem->SetCaption("読み飛ばし");
    SkipItem->OnClick = [this](TObject*) { SkipColumnClick(); };
    StartRowItem = new TMenuItem;
    StartRowItem->SetCaption("開始行");
    StartRowItem->OnClick = [this](TObject*) { StartRowClick(); };
    DefSetItem = new TMenuItem;
    DefSetItem->SetCaption("取込定義の処理セット");
    DefSetItem->OnClick = [this](TObject*) { DefSetClick(); };
    for (TMenuItem* item : {SkipItem, StartRowItem, DefSetItem}) PreviewMenu->Items()->Add(item);
    // The selection is set before the menu opens because the menu's handlers take their column or
    // row from it. On a heading the whole column below is selected and skipping is offered; on a
    // record just the cell, with the start row command. A click beside the cells leaves handled as
    // it came.
    Preview->OnContextPopup = [this](TObject*, const TPoint& at, bool& handled) {
        int col = -1, row = -1;
        Preview->MouseToCell(at.X, at.Y, col, row);
        if (col < 0 || row < 0) return;
        const bool heading = row < Preview->FixedRows();
        SkipItem->SetVisible(heading);
        StartRowItem->SetVisible(!heading);
        if (heading)
            Preview->SetSelection(TGridRect{col, Preview->FixedRows(), col, Preview->RowCount() - 1});
        else
            Preview->SetSelection(TGridRect{col, row, col, row});
        const QPoint global = Preview->viewport()->mapToGlobal(QPoint(at.X, at.Y));
        PreviewMenu->Popup(global.x(), global.y());
        handled = true;
    };
    OKBtn = new TButton(this);
    OKBtn->SetCaption("開始");
    CancelBtn = new TButton(this);
    CancelBtn->SetCaption("キャンセル");
    CancelBtn->ModalResult = mrCancel;
    CancelBtn->SetCancel(true);
    StopBtn = new TButton(this);
    StopBtn->SetCaption("停止");
    SaveParamBtn = new TButton(this);
    SaveParamBtn->SetCaption("設定を保存");
    int left = 8;
    for (TButton* b : {OKBtn, CancelBtn, StopBtn, SaveParamBtn}) {
        b->SetBounds(left, 560, 90, 28);
        b->SetAnchors({akLeft, akBottom});
        left += 96;
    }
    KeepStoredCheck = new TCheckBox(this);
    KeepStoredCheck->SetCaption("中断時も保存済みのレコードを残す");
    KeepStoredCheck->SetBounds(400, 564, 340, 20);
    KeepStoredCheck->SetAnchors({akLeft, akBottom});
    // The box starts from the general setting. Its state is passed to a worker directly and is not
    // part of the parameter text, so saving the settings leaves it out.
    KeepStoredCheck->SetChecked(ReadCsvKeepStored);
    OKBtn->OnClick = [this](TObject*) { OKBtnClick(); };
    StopBtn->OnClick = [this](TObject*) { StopBtnClick(); };
    SaveParamBtn->OnClick = [this](TObject*) { SaveParamBtnClick(); };
}

// Keeps 8 pixels free on both sides and 50 below the preview for the buttons: a window 760 wide
// gives 744 for the pages and the preview. The preview keeps a height of at least 40.
void TReadCsvDlg::LayOut() {
    const int room = width() - 16;
    PageControl1->setGeometry(8, 52, room, PageControl1->height());
    Frame->setGeometry(8, previewTop_, room, std::max(40, height() - 50 - previewTop_));
}

// Other methods address the pages by index: SetOutlook shows or hides 3 and 4, FormShow turns to
// 1, and Refuse opens the page that a check names. A page put in between would shift all of these.
void TReadCsvDlg::BuildPages() {
    PageControl1 = new TPageControl(this);
    PageControl1->setGeometry(8, 52, 744, 242);
    const char* titles[] = {"ファイル", "表", "処理", "連続", "状況", "取込定義", "補足設定"};
    for (int i = 0; i < 7; ++i) Pages[i] = new TTabSheet(PageControl1, titles[i]);

    QWidget* p = Pages[0];
    FileNameLabel = MakeLabel(p, "ファイル名", 8, 10);
    FileNameEdit = new TEdit(p);
    FileNameEdit->SetBounds(100, 8, 520, 22);
    // Enter reads the preview; the name of an existing file typed in is read also when the box is left.
    QObject::connect(FileNameEdit, &QLineEdit::returnPressed, [this] { PreRead(); });
    // Enter emits returnPressed and then editingFinished. PreRead has noted the name in previewed_
    // by then, so the file is not read twice.
    QObject::connect(FileNameEdit, &QLineEdit::editingFinished, [this] {
        const AnsiString name = GetFileName();
        if (name != previewed_ && FileExists(name)) PreRead();
    });
    FileNameBtn = new TButton(p);
    FileNameBtn->SetCaption("参照");
    FileNameBtn->SetBounds(628, 6, 80, 25);
    FileNameBtn->OnClick = [this](TObject*) {
        QString filter;
        const QString name = QFileDialog::getOpenFileName(
            this, QString(), ToQString(fileDir_),
            ToQString("CSVファイル (*.csv);;Excelファイル(*.xls*);;OpenOfficeCalcファイル (*.ods *.ots);;すべてのファイル (*)"),
            &filter);
        if (name.isEmpty()) return;
        SetFileName(ToAnsi(name));
        PreRead();
    };
    MakeLabel(p, "開始行", 8, 40);
    // Counted from 1 for the user, while the parameters count from 0; SetReadCsvInfo adds the one
    // and GetReadCsvParam takes it off.
    StartLineUd = MakeUpDown(p, 1, 100000000, 1, 100, 38, 100);
    MakeLabel(p, "取込行数", 220, 40);
    NumLinesUd = MakeUpDown(p, -1, 100000000, -1, 300, 38, 100);
    MakeLabel(p, "ファイル種類", 8, 70);
    KindCombo = new TComboBox(p);
    KindCombo->setEditable(false);
    for (const char* k : kKinds) KindCombo->AddItem(k);
    KindCombo->setCurrentIndex(0);
    KindCombo->SetBounds(100, 68, 200, 22);
    QObject::connect(KindCombo, qOverload<int>(&QComboBox::currentIndexChanged),
                     [this](int i) { filterIndex_ = i >= 4 ? 2 : 1; });
    WorkSheetBtn = new TButton(p);
    WorkSheetBtn->SetCaption("ワークシート選択");
    WorkSheetBtn->SetBounds(320, 66, 140, 25);
    WorkSheetBtn->setEnabled(false);
    WorkSheetBtn->OnClick = [this](TObject*) { WorkSheetBtnClick(); };
    MakeLabel(p, "文字コード", 8, 100);
    EncodeCombo = new TComboBox(p);
    EncodeCombo->setEditable(false);
    TStringList choices;
    choices.SetText(Utf16ToCp932(CCsvFile::GetEncodeTypeString()));
    for (int i = 0; i < choices.Count(); ++i) EncodeCombo->AddItem(choices[i]);
    EncodeCombo->setCurrentIndex(0);
    EncodeCombo->SetBounds(100, 98, 200, 22);
    // Connected after the first index is set, so filling the box does not start a preview.
    // SetReadCsvInfo blocks this signal for the same reason.
    QObject::connect(EncodeCombo, qOverload<int>(&QComboBox::currentIndexChanged), [this](int) {
        if (!GetFileName().IsEmpty()) PreRead();
    });

    p = Pages[1];
    MakeLabel(p, "表名", 8, 10);
    TableNameEdit = new TEdit(p);
    TableNameEdit->SetBounds(100, 8, 300, 22);
    TableNameEdit->setReadOnly(true);
    QObject::connect(TableNameEdit, &QLineEdit::returnPressed, [this] { PreRead(); });
    SelectTabBtn = new TButton(p);
    SelectTabBtn->SetCaption("表選択");
    SelectTabBtn->SetBounds(410, 6, 90, 25);
    SelectTabBtn->OnClick = [this](TObject*) { SelectTabBtnClick(); };
    CreateTabBtn = new TButton(p);
    CreateTabBtn->SetCaption("表作成");
    CreateTabBtn->SetBounds(506, 6, 90, 25);
    CreateTabBtn->OnClick = [this](TObject* sender) { MkTable(sender); };

    p = Pages[2];
    MakeLabel(p, "更新・削除条件", 8, 4);
    CondMemo = new TRichEdit(p);
    CondMemo->SetBounds(8, 22, 350, 180);
    MakeLabel(p, "取込時処理", 370, 4);
    CmdMemo = new TRichEdit(p);
    CmdMemo->SetBounds(370, 22, 360, 180);
    FormulaMenu = new TPopupMenu;
    const char* entries[] = {"式の編集(&E)", "組込関数(&F)", "条件の編集(&O)", "元に戻す(&U)", "切り取り(&T)",
                             "コピー(&C)", "貼り付け(&P)", "削除(&D)", "すべて選択(&A)"};
    for (int i = 0; i < 9; ++i) {
        auto* item = new TMenuItem;
        item->SetCaption(entries[i]);
        FormulaMenu->Items()->Add(item);
    }
    for (TRichEdit* memo : {CondMemo, CmdMemo}) {
        // Both memos share one menu, so its handlers are bound anew at each opening to the memo
        // that was clicked. The case numbers in act follow the order of entries above.
        memo->OnContextPopup = [this, memo](TObject*, const TPoint& at, bool& handled) {
            auto act = [this, memo](int i) {
                switch (i) {
                    case 0: EditMemoFormula(memo); break;
                    case 1: EditMemoFunction(memo); break;
                    case 2: EditMemoCondition(memo); break;
                    case 3: memo->undo(); break;
                    case 4: memo->cut(); break;
                    case 5: memo->copy(); break;
                    case 6: memo->paste(); break;
                    case 7: memo->textCursor().removeSelectedText(); break;
                    case 8: memo->selectAll(); break;
                }
            };
            for (int i = 0; i < 9; ++i) FormulaMenu->Items()->Items(i)->OnClick = [act, i](TObject*) { act(i); };
            const QPoint global = memo->viewport()->mapToGlobal(QPoint(at.X, at.Y));
            FormulaMenu->Popup(global.x(), global.y());
            handled = true;
        };
    }

    p = Pages[3];
    MakeLabel(p, "ファイル選択パターン", 8, 4);
    FilePatMemo = new TRichEdit(p);
    FilePatMemo->SetBounds(8, 22, 400, 180);
    FilePatMemo->setPlainText("*.csv");
    MakeLabel(p, "間隔（秒）", 420, 24);
    IntervalUd = MakeUpDown(p, 1, 600, 10, 540, 22, 80);
    MakeLabel(p, "判定時間（秒）", 420, 54);
    JudgeUd = MakeUpDown(p, 0, 600, 5, 540, 52, 80);
    PostPlayRg = new TRadioGroup(p);
    PostPlayRg->SetCaption("ファイルの後処理");
    PostPlayRg->SetItems({"名前変更", "削除"}, 2);
    PostPlayRg->SetItemIndex(0);
    PostPlayRg->SetBounds(420, 84, 220, 50);
    SelectFolBtn = new TButton(p);
    SelectFolBtn->SetCaption("フォルダー参照");
    SelectFolBtn->SetBounds(420, 144, 120, 25);
    SelectFolBtn->OnClick = [this](TObject*) {
        // The working directory is put back in case the folder dialog changed it, since relative
        // file names depend on it.
        const AnsiString saved = GetCurrentDir();
        const QString dir = QFileDialog::getExistingDirectory(this);
        SetCurrentDir(saved);
        if (!dir.isEmpty()) FilePatMemo->insertPlainText(dir);
    };

    LogRich = new TRichEdit(Pages[4]);
    LogRich->SetBounds(8, 8, 720, 200);
    LogRich->SetReadOnly(true);

    // Column c + 1 of this grid belongs to preview column c, as column 0 is fixed. The grid starts
    // with one row for entries and grows as its last row is used.
    DefGrid = new TMavoGrid(Pages[5]);
    DefGrid->SetBounds(8, 8, 720, 200);
    DefGrid->SetFlagIncRow(true);
    DefGrid->SetMaxRowCount(100);
    DefGrid->SetCellEdit(false);
    DefGrid->SetRowCount(2);
    DefGrid->SetFixedCols(1);
    DefGrid->SetFixedRows(1);
    // Only cells dragged from the preview are accepted, and only over the body, because
    // DefGridDrop turns the preview's selected block into a reference.
    DefGrid->OnDragOver = [this](TObject*, TObject* source, int X, int Y, TDragState, bool& accept) {
        int col = -1, row = -1;
        DefGrid->MouseToCell(X, Y, col, row);
        accept = source == Preview && col >= DefGrid->FixedCols() && row >= DefGrid->FixedRows();
    };
    DefGrid->OnDragDrop = [this](TObject*, TObject*, int X, int Y) {
        int col = -1, row = -1;
        DefGrid->MouseToCell(X, Y, col, row);
        DefGridDrop(col, row);
    };
    DefGrid->OnSelectCell = [this](TObject*, int col, int row, bool& can) {
        can = col >= DefGrid->FixedCols() && row >= DefGrid->FixedRows();
        if (can) FollowReference(col, row);
    };

    OptGrid = new TMavoGrid(Pages[6]);
    OptGrid->SetBounds(8, 8, 720, 200);
    OptGrid->SetCellEdit(false);
    OptGrid->SetRowCount(5);
    OptGrid->SetFixedCols(1);
    OptGrid->SetFixedRows(1);
    OptGrid->OnCanEdit = [](TObject*, int, int, bool& can) { can = false; };
    for (int r = 0; r < 4; ++r) OptGrid->SetCells(0, r + 1, kOptionLabels[r]);
    OptGrid->OnSelectCell = [this](TObject*, int col, int row, bool& can) {
        can = col >= 1 && row >= 1;
        if (!can) return;
        // A cell is toggled only when it already is the whole selection: the first click selects
        // it, the next one sets or clears the mark.
        const TGridRect s = OptGrid->Selection();
        if (s.Left == col && s.Right == col && s.Top == row && s.Bottom == row) OptionGridSelect(col, row);
        DefGrid->SetSelection(TGridRect{col, DefGrid->Row(), col, DefGrid->Row()});
    };
    // Any typed character toggles the current cell; the key is then cleared so that it does
    // nothing else.
    OptGrid->OnKeyPress = [this](TObject*, char16_t& key) {
        OptionGridSelect(OptGrid->Col(), OptGrid->Row());
        key = 0;
    };
}

// ---- Binding and parameters.

void TReadCsvDlg::SetItems(CRuleFolder* folder) {
    // The order below matters: the stored parameters come first, then the headings, then the grids
    // that follow the headings, and last the definitions, which are restored against the names in
    // row 0.
    folder_ = folder;
    if (!folder) return;
    SetReadCsvInfo(folder->CsvParam);
    // The topmost ancestor is kept for SelectTabBtnClick, so the table chooser starts from the
    // root and not from this folder.
    root_ = folder;
    while (root_->Parent) root_ = root_->Parent;
    tableName_ = folder->GetTableName();
    TableNameEdit->SetText(tableName_);
    headings_ = CReadCsvModel::PlaceHeadings(folder, twoLines_);
    ApplyHeadings();
    // The folder's own directory goes before the one that SetReadCsvInfo took from the parameter
    // text.
    if (!folder->GetCsvDir().IsEmpty()) fileDir_ = folder->GetCsvDir();
    // Filters 1 and 2 stand for the log kinds 4 and 5, and this choice overrides the Kind just
    // read from the parameters. Without Detail it is passed over, as FormShow then removes those
    // kinds.
    if (Detail && folder->GetCsvFilter() > 0) {
        KindCombo->setCurrentIndex(folder->GetCsvFilter() + 3);
        filterIndex_ = 2;
    }
    ResizeDefGrids();
    std::vector<AnsiString> names;
    for (int c = 0; c < Preview->ColCount(); ++c) names.push_back(Preview->Cells(c, 0).Trim());
    CImportCells defs;
    std::vector<uint32_t> flags;
    CReadCsvModel::RestoreCsvDefs(folder->CsvDefList ? *folder->CsvDefList : TStringList(), names, defs, flags);
    DefGrid->SetRowCount(static_cast<int>(defs.size()));
    // Row 0 of the restored cells holds headings, which ResizeDefGrids has already written. The
    // columns move one to the right, past the fixed column.
    for (size_t r = 1; r < defs.size(); ++r)
        for (size_t c = 0; c < defs[r].size(); ++c) DefGrid->SetCells(static_cast<int>(c) + 1, static_cast<int>(r), defs[r][c]);
    // Bit b is shown in row b + 1, so flags of 5 (binary 0101) mark rows 1 and 3. OptionFlags
    // reads them back the same way.
    for (size_t c = 0; c < flags.size(); ++c)
        for (int bit = 0; bit < 4; ++bit)
            OptGrid->SetCells(static_cast<int>(c) + 1, bit + 1, (flags[c] >> bit) & 1 ? kMark : "");
    if (OptGrid->RowCount() >= 2 && OptGrid->ColCount() >= 2) OptGrid->SetSelection(TGridRect{1, 1, 1, 1});
}

void TReadCsvDlg::ApplyHeadings() {
    // As many columns as the table has places, or as the previewed records have fields when they have
    // more; the columns an earlier table's headings needed beyond that go.
    const int cols = std::max({1, static_cast<int>(headings_.size()), previewFields_});
    // With 5 headings and a preview of 8 fields there are 8 columns, the last 3 without a heading.
    // At least one column remains even when there is neither.
    Preview->SetColCount(cols);
    for (int c = 0; c < Preview->ColCount(); ++c) {
        const CImportHeading* h = c < static_cast<int>(headings_.size()) ? &headings_[static_cast<size_t>(c)] : nullptr;
        Preview->SetCells(c, 0, h ? h->Text : AnsiString());
        // GetColumns and SaveParamBtnClick find the column through this object. A null object
        // marks a field that goes into no column.
        Preview->SetObjects(c, 0, h ? h->Cap : nullptr);
        if (!h || !h->Cap) continue;
        // A descriptor not yet measured by a listing (width below 1) is shown at the default width, never
        // narrower than its heading, so that the place can be seen and moved.
        const int text = Preview->fontMetrics().horizontalAdvance(ToQString(h->Text.Trim())) + 10;
        Preview->SetColWidths(c, h->Width > 0 ? h->Width : std::max(Preview->DefaultColWidth(), text));
    }
    Preview->SetRowHeights(0, twoLines_ ? 40 : 22);
}

// Brings the column count, headings and widths of both grids in line with the preview, each one
// column further right. The cells below the headings are left alone, so definitions already
// entered stay in their columns.
void TReadCsvDlg::ResizeDefGrids() {
    for (TMavoGrid* g : {DefGrid, OptGrid}) {
        g->SetColCount(Preview->ColCount() + 1);
        for (int c = 0; c < Preview->ColCount(); ++c) {
            const AnsiString heading = Preview->Cells(c, 0).Trim();
            g->SetCells(c + 1, 0, heading);
            // As wide as the preview column, and never narrower than the heading, so that it reads whole.
            const int text = g->fontMetrics().horizontalAdvance(ToQString(heading)) + 10;
            g->SetColWidths(c + 1, std::max(Preview->ColWidths(c), text));
        }
    }
}

// The counterpart of GetReadCsvParam. Stored numbers are checked before they select anything: a
// Kind out of range leaves the box as it is, an encoding or operation out of range becomes 0.
void TReadCsvDlg::SetReadCsvInfo(const AnsiString& text) {
    CReadCsvParam p;
    p.FromStr(text);
    StartLineUd->SetPosition(p.StartRow + 1);
    NumLinesUd->SetPosition(p.ReadCount);
    CondMemo->setPlainText(ToQString(p.Condition));
    CmdMemo->setPlainText(ToQString(p.Command));
    // A folder without stored settings gets the form's defaults, the pattern "*.csv" among them.
    FilePatMemo->setPlainText(ToQString(text.IsEmpty() ? AnsiString("*.csv") : p.Patterns.Text().TrimRight()));
    IntervalUd->SetPosition(p.Interval);
    JudgeUd->SetPosition(p.JudgeTime);
    PostPlayRg->SetItemIndex(p.PostProcess == 1 ? 1 : 0);
    if (p.Kind >= 0 && p.Kind < KindCombo->count()) KindCombo->setCurrentIndex(p.Kind);
    periodic_ = p.Periodic == 1 ? 1 : 0;
    if (!p.FileDir.IsEmpty()) fileDir_ = p.FileDir;
    {
        // A change of encoding would start PreRead, here still with the old headings, so the
        // signal is held back.
        const QSignalBlocker quiet(EncodeCombo);
        EncodeCombo->setCurrentIndex(p.EncodeType >= 0 && p.EncodeType < EncodeCombo->count() ? p.EncodeType : 0);
    }
    if (p.WorkSheets) {
        TCheckListBox* list = WorkSheetDlg->CheckListBox1;
        for (int i = 0; i < list->Count(); ++i) list->SetChecked(i, false);
        // The sheets are stored as indexes. The list is filled up with empty entries until the
        // index exists: "7" on an empty list adds 8 entries and checks the last. Text that is no
        // number, and values below 0 or above 10000, are skipped; the upper bound also limits how
        // far the list can grow.
        for (int i = 0; i < p.WorkSheets->Count(); ++i) {
            double v = -1;
            if (!CStrToDouble((*p.WorkSheets)[i].c_str(), v) || v < 0 || v > 10000) continue;
            while (list->Count() <= static_cast<int>(v)) list->AddItem("");
            list->SetChecked(static_cast<int>(v), true);
        }
        // GetReadCsvParam writes the sheets only while this button is enabled, so without this
        // line the stored choice would be lost at the next saving.
        WorkSheetBtn->setEnabled(true);
    }
    // Set through the two setters so that buttons and captions follow. SetOperation uses its
    // argument as an array index, which is why the range is checked here.
    SetPeriodic(periodic_ != 0);
    SetOperation(p.Operation >= 0 && p.Operation <= 6 ? p.Operation : 0);
}

void TReadCsvDlg::GetReadCsvParam(CReadCsvParam* p) {
    p->FileName = GetFileName();
    p->CsvFile.reset();
    p->RuleFolder = folder_;
    p->StartRow = StartLineUd->Position() - 1;
    p->ReadCount = NumLinesUd->Position();
    p->TableName = tableName_;
    // Copied, because GetColumns returns the dialog's own list and refills it at the next call.
    p->Columns.Assign(*GetColumns());
    p->Operation = operation_;
    p->Condition = ToAnsi(CondMemo->toPlainText());
    p->Command = ToAnsi(CmdMemo->toPlainText());
    p->Patterns.SetText(ToAnsi(FilePatMemo->toPlainText()));
    p->Interval = IntervalUd->Position();
    p->JudgeTime = JudgeUd->Position();
    p->PostProcess = PostPlayRg->ItemIndex() == 1 ? 1 : 0;
    p->Kind = KindCombo->currentIndex();
    // A named file decides the directory. Without one, as a continuous import may be, the
    // directory last loaded stays.
    p->FileDir = p->FileName.IsEmpty() ? fileDir_ : ExtractFileDir(p->FileName);
    p->Periodic = periodic_;
    p->EncodeType = EncodeCombo->currentIndex();
    TCheckListBox* list = WorkSheetDlg->CheckListBox1;
    // Written as indexes, so the first and third sheet give "0" and "2". When the file offers no
    // choice of sheets the list is dropped, and null tells this apart from a list with nothing
    // checked.
    if (WorkSheetBtn->isEnabled() && list->Count() > 0) {
        if (!p->WorkSheets) p->WorkSheets = std::make_unique<TStringList>();
        p->WorkSheets->Clear();
        for (int i = 0; i < list->Count(); ++i)
            if (list->Checked(i)) p->WorkSheets->Add(CFormat("%i", i));
    } else {
        p->WorkSheets.reset();
    }
    SetCsvDefList(p->CsvDefList);
}

// The reverse of the mapping in SetItems: kinds 4 and 5 are stored as filters 1 and 2, any other
// kind as 0.
void TReadCsvDlg::GetItems(CRuleFolder* folder) {
    if (!folder) return;
    const int kind = KindCombo->currentIndex();
    folder->SetCsvFilter(kind == 4 || kind == 5 ? kind - 3 : 0);
    folder->SetCsvDir(ExtractFileDir(GetFileName()));
}

AnsiString TReadCsvDlg::GetFileName() const { return FileNameEdit->Text().Trim(); }
void TReadCsvDlg::SetFileName(const AnsiString& name) { FileNameEdit->SetText(name); }
int TReadCsvDlg::GetStartRow() const { return StartLineUd->Position() - 1; }
int TReadCsvDlg::GetReadCount() const { return NumLinesUd->Position(); }

// The object slot holds the field's position as a number, not a pointer: descriptors in columns 0
// and 2 give two names with the values 0 and 2. A null object here therefore means field 0. The
// list returned belongs to the dialog and is valid until the next call.
TStringList* TReadCsvDlg::GetColumns() {
    columns_.Clear();
    for (int c = 0; c < Preview->ColCount(); ++c)
        if (auto* cap = static_cast<CCapInfo*>(Preview->Objects(c, 0)))
            columns_.AddObject(CReadCsvModel::DbNameOf(cap), reinterpret_cast<void*>(static_cast<intptr_t>(c)));
    return &columns_;
}

// The operation must lie between 0 and 6; it is not checked here. The button is checked before
// SetOutlook, which sets the bold type by the checked state.
void TReadCsvDlg::SetOperation(int operation) {
    operation_ = operation;
    OperationBtn[operation]->setChecked(true);
    SetOutlook();
}

void TReadCsvDlg::SetPeriodic(bool continuous) {
    periodic_ = continuous ? 1 : 0;
    PeriodicBtn[periodic_]->setChecked(true);
    SetOutlook();
}

// ---- Preview.

std::unique_ptr<CCsvFile> TReadCsvDlg::GetCsvFile(AnsiString* why) {
    // Opens the file and sets it up for the chosen kind, but leaves the encoding to the caller. An
    // empty name gives null without a reason; a name that matches nothing and a file that cannot
    // be opened also fill why.
    const AnsiString name = GetFileName();
    if (name.IsEmpty()) return nullptr;
    WorkSheetBtn->setEnabled(false);
    // A different file starts with an empty sheet list, so that checks made for the last file do
    // not pass to sheets of the same name.
    if (name != sheetFile_) {
        WorkSheetDlg->CheckListBox1->ClearItems();
        sheetFile_ = name;
    }
    // The name can stand for several files; the first one is opened for the preview.
    TStringList files;
    CCsvFile::GetFiles(name, files);
    if (files.Count() == 0) {
        if (why) *why = "ファイルがありません。";
        return nullptr;
    }
    auto reader = std::make_unique<CCsvFile>();
    if (!reader->Open(files[0], "rb")) {
        if (why) *why = reader->GetOpenErrorText();
        return nullptr;
    }
    const int kind = KindCombo->currentIndex();
    // The automatic kind and the two log kinds pass no separator of their own.
    reader->SetSepChar(kind == 1 ? ',' : kind == 2 ? '\t' : kind == 3 ? ' ' : '\0');
    reader->SetReadMode(kind == 4 ? CCsvFile::ModeMailLog : kind == 5 ? CCsvFile::ModeAccessLog : CCsvFile::ModeText);
    // Sheets are offered only for exactly one file with at least two of them. The checks are
    // collected by sheet name before the list is cleared, so a repeated preview of the same file
    // keeps them.
    if (files.Count() == 1) {
        TStringList sheets;
        reader->GetSubNames(sheets);
        if (sheets.Count() >= 2) {
            TCheckListBox* list = WorkSheetDlg->CheckListBox1;
            const AnsiString selected = list->ItemIndex() >= 0 ? list->Items(list->ItemIndex()) : AnsiString();
            std::vector<bool> checks;
            for (int i = 0; i < sheets.Count(); ++i) {
                bool was = false;
                for (int k = 0; k < list->Count(); ++k)
                    if (list->Items(k) == sheets[i]) was = list->Checked(k);
                checks.push_back(was);
            }
            list->ClearItems();
            for (int i = 0; i < sheets.Count(); ++i) {
                list->AddItem(sheets[i]);
                list->SetChecked(i, checks[static_cast<size_t>(i)]);
            }
            WorkSheetBtn->setEnabled(true);
            // The highlighted sheet is looked up by name, as its position may have changed. When
            // it is gone (-1) or comes first (0), the reader stays as it was opened.
            const int at = sheets.IndexOf(selected);
            if (at > 0) {
                list->SetItemIndex(at);
                reader->SetSubName(at);
            }
        }
    }
    return reader;
}

// Reads the first records into the rows below the headings. Columns are added for long records but
// not taken away, since the table's headings may need them.
void TReadCsvDlg::PreRead() {
    // Noted before the file is opened, so a name that failed is not tried again, with the same
    // message, when the box is left.
    previewed_ = GetFileName();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    AnsiString why;
    std::unique_ptr<CCsvFile> reader = GetCsvFile(&why);
    if (!reader) {
        // Restored before the message, which would otherwise wait for the user under the busy
        // cursor.
        QApplication::restoreOverrideCursor();
        PrintErr("ファイル %s を開けません。%s", GetFileName().c_str(), why.c_str());
        return;
    }
    reader->SetEncodeType(EncodeCombo->currentIndex());
    const int limit = ColumnDefMode ? kColumnDefRows : kCsvPreviewRows;
    // The grid gets its full height once and is cut to the records read afterwards, instead of
    // growing record by record.
    Preview->SetRowCount(limit + 1);
    // widest starts at the present column count, while fields counts the records alone;
    // ApplyHeadings later needs the latter to drop columns that only an earlier table used.
    int rows = 0, widest = Preview->ColCount(), fields = 0;
    TStringList record;
    // An error while reading ends the preview early; the records read until then are still shown.
    try {
        while (rows < limit) {
            record.Clear();
            if (!reader->ReadLine(record)) break;
            ++rows;
            fields = std::max(fields, record.Count());
            if (record.Count() > widest) {
                widest = record.Count();
                Preview->SetColCount(widest);
            }
            // Cells past the end of a short record are emptied, or text of the last preview would
            // remain there: with 8 columns, a record of 3 fields clears 5 cells.
            for (int c = 0; c < Preview->ColCount(); ++c)
                Preview->SetCells(c, rows, c < record.Count() ? record[c] : AnsiString());
        }
    } catch (...) {
    }
    previewFields_ = fields;
    if (rows == 0 && ColumnDefMode) rows = 1;
    // One row always stays below the headings, and without any record its cells are emptied.
    Preview->SetRowCount(std::max(rows, 1) + 1);
    if (rows == 0)
        for (int c = 0; c < Preview->ColCount(); ++c) Preview->SetCells(c, 1, "");
    ResizeDefGrids();
    QApplication::restoreOverrideCursor();
}

// The start row gives the column's name and the rows below it the sample values. Since row 0 holds
// the headings, the start row's number is also its grid row: with 1, the name comes from row 1 and
// the values from row 2 on. Gives null when the start row lies outside the grid.
CCapInfo* TReadCsvDlg::MkCapFromGrid(TStringGrid* grid, int column) {
    const int start = StartLineUd->Position();
    if (!grid || start >= grid->RowCount()) return nullptr;
    std::vector<AnsiString> values;
    for (int r = start + 1; r < grid->RowCount(); ++r) values.push_back(grid->Cells(column, r));
    return CReadCsvModel::GuessColumn(grid->Cells(column, start).Trim(), values, [this](const AnsiString& name) {
        return Ask(CFormat("%s を日付とし、入力指定を'10桁日付'に設定します。よろしいですか？", name.c_str()), "設定の確認",
                   QvMbYesNo) == 6;
    });
}

// ---- Popup of the preview.

void TReadCsvDlg::SkipColumnClick() {
    // Inserts an empty place at the selected column: headings A, B, C with column 1 selected
    // become A, empty, B, C, so field 1 is skipped and B takes field 2. The records do not move.
    const int col = Preview->Selection().Left;
    if (col < 0) return;
    Preview->SetColCount(Preview->ColCount() + 1);
    // Goes from the right end to the left, because each heading is copied from its left neighbour
    // before that one is overwritten.
    for (int c = Preview->ColCount() - 1; c > col; --c) {
        Preview->SetCells(c, 0, Preview->Cells(c - 1, 0));
        Preview->SetObjects(c, 0, Preview->Objects(c - 1, 0));
    }
    Preview->SetCells(col, 0, "");
    Preview->SetObjects(col, 0, nullptr);
    ResizeDefGrids();
}

// Row 0 is the heading row, so grid row 5 is the fifth record and can be used as the start row
// unchanged.
void TReadCsvDlg::StartRowClick() { StartLineUd->SetPosition(Preview->Selection().Top); }

void TReadCsvDlg::DefSetClick() {
    const CImportCells defs = DefCells();
    // Only the definition cells count here; option marks without a definition are not enough for
    // the command.
    if (!CReadCsvModel::HasDefinitions(defs, {})) {
        Ask("取込定義がありません。", "注意", QvMbOk);
        return;
    }
    const AnsiString text = CmdMemo->toPlainText().isEmpty() ? "取込定義を使う処理をセットします。よろしいですか？"
                                                             : "処理を上書きして取込定義を使う処理をセットします。よろしいですか？";
    if (Ask(text, "処理のセットの確認", QvMbOkCancel) != 1) return;
    // References are counted from the first previewed record, which is the first one read from the
    // file whatever the start row says. Start row 1 makes the import begin at that same record.
    StartLineUd->SetPosition(1);
    NumLinesUd->SetPosition(-1);
    SetOperation(CReadCsvParam::OpNone);
    CmdMemo->setPlainText(ToQString(CReadCsvModel::DefCommandText()));
}

// ---- Definition and option grids.

CImportCells TReadCsvDlg::DefCells() const {
    // The heading row is included and the fixed column left out, so column 0 of the result is
    // preview column 0. SetItems relies on the same form when it writes restored cells.
    CImportCells cells;
    for (int r = 0; r < DefGrid->RowCount(); ++r) {
        std::vector<AnsiString> row;
        for (int c = 1; c < DefGrid->ColCount(); ++c) row.push_back(DefGrid->Cells(c, r));
        cells.push_back(std::move(row));
    }
    return cells;
}

// Returns one number for each column after the fixed one: marks in rows 1 and 3 give 1 + 4 = 5.
std::vector<uint32_t> TReadCsvDlg::OptionFlags() const {
    std::vector<uint32_t> flags;
    for (int c = 1; c < OptGrid->ColCount(); ++c) {
        uint32_t f = 0;
        for (int bit = 0; bit < 4; ++bit)
            if (!OptGrid->Cells(c, bit + 1).IsEmpty()) f |= 1u << bit;
        flags.push_back(f);
    }
    return flags;
}

void TReadCsvDlg::SetCsvDefList(TStringList& list) { CReadCsvModel::MakeCsvDefList(DefCells(), OptionFlags(), list); }

// The block is turned into positions counted from 0 by taking off the fixed rows and columns. With
// one heading row, column 2 and grid rows 1 to 3 become column 2 and records 0 to 2;
// FollowReference adds the same amounts back.
void TReadCsvDlg::DefGridDrop(int col, int row) {
    if (col < 1 || row < 1) return;
    const TGridRect s = Frame->Block();
    const int fc = Preview->FixedCols(), fr = Preview->FixedRows();
    DefGrid->SetCells(col, row, CReadCsvModel::CellRef(s.Left - fc, s.Top - fr, s.Right - fc, s.Bottom - fr));
    // Filling the last row adds an empty one below it, until there are 100 rows with the heading.
    if (row == DefGrid->RowCount() - 1 && DefGrid->RowCount() < 100) DefGrid->SetRowCount(DefGrid->RowCount() + 1);
}

// Shows in the preview the block that the selected definition names, and moves the option grid to
// the same column. Text that is no reference gives a negative Left and leaves the preview alone,
// but the rest still happens.
void TReadCsvDlg::FollowReference(int col, int row) {
    const TReadingRect r = TReadingTh::ParseCellRef(DefGrid->Cells(col, row));
    if (r.Left >= 0) {
        const int fc = Preview->FixedCols(), fr = Preview->FixedRows();
        Preview->SetSelection(TGridRect{r.Left + fc, r.Top + fr, r.Right + fc, r.Bottom + fr});
        // Scrolls only when the block's first cell is out of view, and then puts it near the
        // middle: column 20 with 8 columns visible gives a left column of 16. The rows are treated
        // alike.
        if (r.Left + fc < Preview->LeftCol() || r.Left + fc >= Preview->LeftCol() + Preview->VisibleColCount())
            Preview->SetLeftCol(std::max(fc, r.Left + fc - Preview->VisibleColCount() / 2));
        if (r.Top + fr < Preview->TopRow() || r.Top + fr >= Preview->TopRow() + Preview->VisibleRowCount())
            Preview->SetTopRow(std::max(fr, r.Top + fr - Preview->VisibleRowCount() / 2));
    }
    if (row == DefGrid->RowCount() - 1 && DefGrid->RowCount() < 100) DefGrid->SetRowCount(DefGrid->RowCount() + 1);
    if (col < OptGrid->ColCount()) OptGrid->SetSelection(TGridRect{col, OptGrid->Row(), col, OptGrid->Row()});
}

// Keys reach this without the check made for clicks, so fixed cells are turned away here.
void TReadCsvDlg::OptionGridSelect(int col, int row) {
    if (col < 1 || row < 1) return;
    OptGrid->SetCells(col, row, OptGrid->Cells(col, row).IsEmpty() ? kMark : "");
}

// ---- Looks and showing.

void TReadCsvDlg::SetOutlook() {
    // The looks are derived from worker_, periodic_, operation_ and the checked buttons, so this
    // has to run again after a change to any of them.
    const bool running = worker_ != nullptr;
    AnsiString state = running ? "連続取込実行中" : periodic_ ? "連続取込" : "単発取込";
    OKBtn->setEnabled(!running);
    StopBtn->setEnabled(running);
    FileNameLabel->setEnabled(running || !periodic_);
    if (running) FileNameLabel->setEnabled(false);
    for (QPushButton* b : PeriodicBtn) b->setEnabled(!running);
    for (QPushButton* b : OperationBtn) b->setEnabled(!running);
    for (QPushButton* b : OperationBtn) {
        QFont f = b->font();
        f.setBold(b->isChecked());
        b->setFont(f);
    }
    for (QPushButton* b : PeriodicBtn) {
        QFont f = b->font();
        f.setBold(b->isChecked());
        b->setFont(f);
    }
    // The label is enabled only for a single import that is not running, so its state decides
    // here: the two continuous pages show in continuous mode and while a worker runs, but not in
    // column definition mode.
    const bool continuousPages = !FileNameLabel->isEnabled() && !ColumnDefMode;
    Pages[3]->SetTabVisible(continuousPages);
    Pages[4]->SetTabVisible(continuousPages);
    StateLabel->SetCaption(state);
    SetCaption("CSV 取込 - " + state + " : " + GetOperationStr());
}

// Fits the dialog to its use just before it appears, when the caller has set Detail, ColumnDefMode
// and the folder.
void TReadCsvDlg::FormShow() {
    SaveParamBtn->setVisible(!tableName_.IsEmpty());
    // This mode needs only the file page and the preview. It returns before SetOutlook, which
    // would replace the caption set here.
    if (ColumnDefMode) {
        SetCaption("CSV カラム作成");
        for (int i = 1; i < 7; ++i) Pages[i]->SetTabVisible(false);
        DefSetItem->SetVisible(false);
        StopBtn->setVisible(false);
        for (QPushButton* b : PeriodicBtn) b->setVisible(false);
        for (QPushButton* b : OperationBtn) b->setVisible(false);
        return;
    }
    // Removed from the end, so the kinds that stay keep their indexes and the stored Kind still
    // fits.
    if (!Detail)
        while (KindCombo->count() > 4) KindCombo->removeItem(KindCombo->count() - 1);
    // A continuous import needs a table, so without one a stored continuous mode is turned back to
    // single.
    if (tableName_.IsEmpty()) SetPeriodic(false);
    if (!GetFileName().IsEmpty() && tableName_.IsEmpty()) PageControl1->SetActivePage(Pages[1]);
    // A file name the dialog opens with (the last one, or the caller's) is previewed, as one typed in is.
    const AnsiString name = GetFileName();
    if (!name.IsEmpty() && name != previewed_ && FileExists(name)) PreRead();
    SetOutlook();
}

// ---- Starting and stopping.

int TReadCsvDlg::Ask(const AnsiString& text, const AnsiString& caption, int style) {
    return QvMessageBox(text, caption, style, this);
}

void TReadCsvDlg::Refuse(const CReadCsvModel::Check& check) {
    Ask(check.message, check.title, QvMbOk);
    if (check.page >= 0) PageControl1->SetActivePage(Pages[check.page]);
}

// Checks, asks and starts. The single import is not run here: mrOk tells the caller to do it,
// while a continuous one starts at once and leaves the window open.
void TReadCsvDlg::OKBtnClick() {
    const bool continuous = periodic_ != 0;
    // Tested ahead of the full check because column definition mode needs a file too, but neither
    // a table nor any right.
    if (!continuous && GetFileName().IsEmpty()) {
        Refuse(CReadCsvModel::CheckStart(false, "", tableName_, operation_, "", "", [](int) { return true; }));
        return;
    }
    if (ColumnDefMode) {
        SetModalResult(mrOk);
        return;
    }
    const auto allowed = [this](int mask) { return UserAllows(mask); };
    const CReadCsvModel::Check check =
        CReadCsvModel::CheckStart(continuous, GetFileName(), tableName_, operation_, ToAnsi(CondMemo->toPlainText()),
                                  ToAnsi(FilePatMemo->toPlainText()), allowed);
    if (!check.ok) {
        Refuse(check);
        return;
    }
    if (continuous) {
        if (!folder_ || worker_) return;
        if (Ask(CReadCsvModel::ConfirmText(true, operation_), "開始の確認", QvMbOkCancel) != 1) return;
        StartContinuous();
        return;
    }
    const AnsiString confirm = CReadCsvModel::ConfirmText(false, operation_);
    // With several files the question also offers to answer for all of them. When that is not
    // ticked FileCount becomes 0, which the caller can read back after the dialog closes.
    if (FileCount > 1) {
        bool all = false;
        if (QvMessageBox2(confirm, "開始の確認", QvMbOkCancel, all, this) != 1) return;
        if (!all) FileCount = 0;
    } else if (Ask(confirm, "開始の確認", QvMbOkCancel) != 1) {
        return;
    }
    SetModalResult(mrOk);
}

// The texts are compared first, so storing unchanged settings does not count as a change of the
// folder.
void TReadCsvDlg::StoreParamText() {
    CReadCsvParam p;
    GetReadCsvParam(&p);
    const AnsiString text = p.ToStr();
    if (folder_ && text != folder_->CsvParam) {
        folder_->CsvParam = text;
        folder_->ModCountPlus(1);
    }
}

void TReadCsvDlg::StartContinuous() {
    worker_ = std::make_unique<TPdReadingTh>(true);
    // The worker gets its own copy of the settings at the start; what is edited in the window
    // later does not reach it.
    GetReadCsvParam(worker_->Param.get());
    worker_->KeepStored = KeepStoredCheck->Checked() ? 1 : 0;
    logLines_.Clear();
    // The worker keeps a pointer to this list, which is therefore a member and must outlive the
    // worker.
    worker_->LogMemo = &logLines_;
    worker_->OnMemoChanged = [this] {
        LogRich->Clear();
        for (int i = 0; i < logLines_.Count(); ++i) LogRich->AddLine(logLines_[i]);
        LogRich->MoveCaretToEnd();
    };
    // Makes room for the heading and 20 records, then cuts the grid to the rows received.
    // previewFields_ is counted anew, so it describes these records and no longer those of
    // PreRead.
    worker_->OnPreview = [this](CStringsList& rows) {
        Preview->SetRowCount(21);
        previewFields_ = 0;
        int n = 0;
        for (; n < rows.Count(); ++n) {
            TStringList* row = rows.Get(n);
            previewFields_ = std::max(previewFields_, row->Count());
            if (row->Count() > Preview->ColCount()) Preview->SetColCount(row->Count());
            for (int c = 0; c < Preview->ColCount(); ++c) Preview->SetCells(c, n + 1, c < row->Count() ? (*row)[c] : AnsiString());
        }
        Preview->SetRowCount(std::max(n, 1) + 1);
    };
    worker_->OnTerminate = [this](TThread*) {
        // The worker's thread is still ending here: it is freed from the message loop.
        QMetaObject::invokeMethod(this, [this] { ThreadDone(); }, Qt::QueuedConnection);
    };
    StoreParamText();
    // The timer runs CheckSynchronize every 20 ms, so calls the worker hands to the main thread
    // are carried out there. It is made once, started before the worker so that its first call is
    // served, and stopped in ThreadDone.
    if (!serve_) {
        serve_ = new QTimer(this);
        serve_->setInterval(20);
        QObject::connect(serve_, &QTimer::timeout, [] { CheckSynchronize(); });
    }
    serve_->start();
    worker_->Start();
    SetOutlook();
}

// Runs from the message loop after the worker's last callback. WaitFor lets the thread finish
// before its object is freed, and SetOutlook comes after the reset because a worker that still
// exists counts as running.
void TReadCsvDlg::ThreadDone() {
    if (!worker_) return;
    worker_->WaitFor();
    worker_.reset();
    if (serve_) serve_->stop();
    SetOutlook();
    // Close asks FormCloseQuery again, which now agrees since worker_ is null. The flag is cleared
    // first so that it holds for one closing only.
    if (closeWanted_) {
        closeWanted_ = false;
        Close();
    }
}

// Only asks the worker to stop; the buttons change back in ThreadDone, once its thread has ended.
void TReadCsvDlg::StopBtnClick() {
    if (worker_) worker_->Stop();
}

// While a worker runs the window refuses to close, even when the user agrees: the wish is noted in
// closeWanted_ and ThreadDone closes the window later.
bool TReadCsvDlg::FormCloseQuery() {
    if (!worker_) return true;
    if (Ask("連続取込中です。中止しますか？", "中止の確認", QvMbOkCancel) == 1) {
        closeWanted_ = true;
        worker_->Stop();
    }
    return false;  // closes once the worker has ended
}

// ---- Other handlers.

void TReadCsvDlg::dragEnterEvent(QDragEnterEvent* e) {
    if (e->mimeData()->hasUrls()) e->acceptProposedAction();
}

void TReadCsvDlg::dropEvent(QDropEvent* e) {
    const QList<QUrl> urls = e->mimeData()->urls();
    // Only the first of several dropped items is taken, and only if it is a local file.
    if (urls.isEmpty() || !urls.first().isLocalFile()) return;
    SetFileName(ToAnsi(urls.first().toLocalFile()));
    PreRead();
    e->acceptProposedAction();
}

void TReadCsvDlg::SaveParamBtnClick() {
    if (!folder_) return;
    // The settings are part of the folder's definition: storing them needs the right to change the folder.
    if (!UserAllows(AccEditFolder)) {
        Ask("変更するアクセス権がありません。", "アクセス権なし", QvMbOk);
        return;
    }
    StoreParamText();
    // Stores where each heading now stands, including the places moved by skipped columns, in the
    // column's descriptor.
    for (int c = 0; c < Preview->ColCount(); ++c)
        if (auto* cap = static_cast<CCapInfo*>(Preview->Objects(c, 0))) CReadCsvModel::SetStoredPosition(*cap, c);
    // Counted even when the parameter text is the same, because the positions and definitions are
    // stored without comparing them.
    folder_->ModCountPlus(1);
    const CImportCells defs = DefCells();
    const std::vector<uint32_t> flags = OptionFlags();
    // With neither definitions nor marks the folder's list is removed, not left behind empty.
    if (CReadCsvModel::HasDefinitions(defs, flags)) {
        if (!folder_->CsvDefList) folder_->CsvDefList = std::make_unique<TStringList>();
        CReadCsvModel::MakeCsvDefList(defs, flags, *folder_->CsvDefList);
    } else {
        folder_->CsvDefList.reset();
    }
}

// Rights are checked for the folder now bound, so choosing another table can change the answer.
// Where the user model is no CQvUser there are no rights to ask for, and everything is allowed.
bool TReadCsvDlg::UserAllows(int mask) const {
    auto* user = dynamic_cast<CQvUser*>(GetDbUserModel());
    return !user || user->CheckAccess(folder_, mask);
}

void TReadCsvDlg::SelectTabBtnClick() {
    if (!root_) return;
    TSelectFolderDlg dialog(this);
    dialog.SetRuleFolder(root_);
    if (dialog.ShowModal() != mrOk) return;
    // Choosing a table loads that folder's stored settings through SetItems, which replaces the
    // conditions, commands and numbers entered so far; the file name stays.
    if (CRuleFolder* chosen = dialog.GetRuleFolder()) SetItems(chosen);
}

void TReadCsvDlg::EditMemoFormula(TRichEdit* memo) {
    TEditFormulaDlg* editor = New_TEditFormulaDlg(this);
    // Commands are offered only for the processing memo, not for the condition. The two editors
    // below make the same distinction.
    editor->AllowCommands = memo == CmdMemo;
    editor->SetRuleFolder(folder_);
    editor->SetEditMemo(memo);
    editor->ShowModal();
    Delete_TEditFormulaDlg(editor);
}

void TReadCsvDlg::EditMemoFunction(TRichEdit* memo) {
    TEditFuncDlg* picker = New_TEditFuncDlg(this);
    picker->ShowCommands = memo == CmdMemo;
    picker->SetRuleFolder(folder_);
    picker->SetEditMemo(memo);
    picker->ShowModal();
    Delete_TEditFuncDlg(picker);
}

void TReadCsvDlg::EditMemoCondition(TRichEdit* memo) {
    TEditCondDlg editor(this);
    editor.AllowCommands = memo == CmdMemo;
    editor.SetRuleFolder(folder_);
    editor.SetEditMemo(memo);
    editor.ShowModal();
}

void TReadCsvDlg::WorkSheetBtnClick() {
    if (WorkSheetDlg->CheckListBox1->Count() == 0) return;
    // Read again because GetCsvFile takes the sheet highlighted in the list for the preview.
    if (WorkSheetDlg->ShowModal() == mrOk) PreRead();
}
