// The main window's commands: every command is an action of ActionList1 (the catalogue below, by
// category), and the two menu layouts, the cool bar's tool bars and the pop-up menus only point to actions.
// Actions whose commands are not part of this window yet are listed all the same, so that the menus are
// complete; without a handler they stay disabled (see SetOpeEnabled).
#include "app/main/MainForm.h"

#include <utility>

#include "app/assist/FolAssist.h"
#include "folders/defs/RuleFolder.h"
#include "rtl/CFormat.h"
#include "vcl/Menus.h"
#include "vcl/controls/ActionList.h"
#include "vcl/controls/MainMenu.h"
#include "vcl/controls/ToolBar.h"

namespace {
enum : unsigned { kDisabled = 1, kHidden = 2, kCheck = 4 };

struct TActionDef {
    TAction* TFormMain::*Field;
    const char* Name;
    const char* Category;
    const char* Caption;
    const char* Hint;
    const char* ShortCut;
    unsigned Start;
};

#define ACT(name) &TFormMain::name, #name
const TActionDef kActions[] = {
    // Data and view operations.
    {ACT(OpeEdit), "操作", "編集(&E)", "データの編集", "Ctrl+E", kDisabled},
    {ACT(OpeAdd), "操作", "追加(&A)", "データの追加", "Ctrl+T", kDisabled},
    {ACT(OpeDelete), "操作", "削除(&D)", "データの削除", "Del", kDisabled},
    {ACT(OpeCsv), "操作", "CSV出力", "CSV出力", "", kDisabled},
    {ACT(OpeCsvGet), "操作", "CSV取込", "CSV取込", "", 0},
    {ACT(OpeContinue), "操作", "続き", "続きを検索", "", kDisabled},
    {ACT(OpeRefresh), "操作", "再検索(&S)", "", "", 0},
    {ACT(OpeFixCol), "操作", "列固定", "列を固定します", "", kCheck},
    {ACT(OpeFixRow), "操作", "行固定", "行を固定します", "", kCheck},
    {ACT(OpeExchColRow), "操作", "転置表示(&T)", "", "", kCheck},
    {ACT(OpeGridNum), "操作", "行番号表示(&N)", "", "", kCheck},
    {ACT(OpeWriteHtml), "操作", "HTML出力(&H)", "", "Ctrl+H", kDisabled},
    {ACT(OpeCmpSum), "操作", "集計表比較", "", "", kCheck},
    {ACT(OpeOpenDoc), "操作", "関連文書を開く(&O)", "", "", 0},
    {ACT(OpeRatio), "操作", "比率表示", "集計を比率で表示", "", kCheck},
    {ACT(OpeRatioMenu), "操作", "比率表示(&R)", "集計を比率で表示", "", kCheck},
    {ACT(OpeCrossMenu), "操作", "クロス集計A(&X)", "クロス集計", "Ctrl+K", kCheck},
    {ACT(OpeCrossRevMenu), "操作", "クロス集計B(&Y)", "クロス集計", "Ctrl+L", kCheck},
    {ACT(OpeCard), "操作", "カード表示(&C)", "カード表示", "Ctrl+W", kDisabled},
    {ACT(OpeCross), "操作", "クロス集計A(&X)", "クロス集計", "", kCheck},
    {ACT(OpeCrossRev), "操作", "クロス集計B(&Y)", "クロス集計", "", kCheck},
    {ACT(OpeMultiForm), "操作", "ボード表示(&B)", "", "", 0},
    {ACT(OpeCrossInc), "操作", "クロスカラムの増加(&I)", "", "Ctrl+I", 0},
    {ACT(OpeCrossDec), "操作", "クロスカラムの減少(&D)", "", "Ctrl+O", 0},
    {ACT(OpeArrangeSumCol), "操作", "集計方法の列表示", "集計方法の列表示", "", kCheck},
    {ACT(OpeArrangeSumWay), "操作", "集計カラムの列表示", "集計カラムの列表示", "", kCheck},
    {ACT(OpeBasket), "操作", "バスケット分析(&B)", "", "", kHidden},
    {ACT(OpeColToSiten), "操作", "カラムを集計表に追加", "", "", 0},
    {ACT(OpeColToFol), "操作", "カラムの値を検索条件にする", "", "", 0},
    {ACT(OpeColToEnumFol), "操作", "カラムの列挙フォルダを作成", "", "", 0},
    {ACT(OpeColHide), "操作", "カラムを隠す", "", "", 0},
    {ACT(OpeColToYear), "操作", "「年」カラムを追加", "", "", 0},
    {ACT(OpeColToMonth), "操作", "「月」カラムを追加", "", "", 0},
    {ACT(OpeColToDay), "操作", "「日」カラムを追加", "", "", 0},
    {ACT(OpeColToWeekDay), "操作", "「曜日」カラムを追加", "", "", 0},
    {ACT(OpeColToYearMonth), "操作", "「年月」カラムを追加", "", "", 0},
    {ACT(OpeColToBusiYear), "操作", "「年度」カラムを追加", "", "", 0},
    {ACT(OpeColToQuarter), "操作", "「四半期」カラムを追加", "", "", 0},
    {ACT(OpeFind), "操作", "結果の検索(&F)", "", "Ctrl+F", 0},
    // Summary columns.
    {ACT(SCapEdit), "集計", "カラム編集(&E)", "", "", 0},
    {ACT(SCapIns), "集計", "カラム挿入(&I)", "", "", 0},
    {ACT(SCapDelete), "集計", "カラム削除(&D)", "", "", 0},
    {ACT(SCapAddNum), "集計", "件数", "", "", 0},
    {ACT(SCapAddMin), "集計", "最小", "", "", 0},
    {ACT(SCapAddMax), "集計", "最大", "", "", 0},
    {ACT(SCapAddRange), "集計", "範囲", "", "", 0},
    {ACT(SCapAddSum), "集計", "合計", "", "", 0},
    {ACT(SCapAddAve), "集計", "平均", "", "", 0},
    {ACT(SCapAddVariance), "集計", "分散", "", "", 0},
    {ACT(SCapAddStdDevi), "集計", "標準偏差", "", "", 0},
    {ACT(SCapAddRank), "集計", "順位", "", "", 0},
    {ACT(SCapAddAccumulated), "集計", "累計", "", "", 0},
    {ACT(SCapAddAccRate), "集計", "累計比", "", "", 0},
    {ACT(SCapAddRate), "集計", "構成比", "", "", 0},
    {ACT(SCapAddZougenH), "集計", "増減比率", "", "", 0},
    {ACT(SCapAddZougenK), "集計", "増減回数", "", "", 0},
    {ACT(SCapCopy), "集計", "カラムコピー(&C)", "", "", 0},
    {ACT(SCapPaste), "集計", "カラム貼付け(&P)", "", "", 0},
    {ACT(SCapHide), "集計", "カラムを隠す(&H)", "", "", 0},
    {ACT(SCapSelect), "集計", "カラムの表示／非表示", "", "", 0},
    {ACT(SCapAddSubRows), "集計", "小計行有無切替(&G)", "", "", kCheck},
    {ACT(SCapExpand), "集計", "列を伸張", "", "", 0},
    {ACT(SCapShut), "集計", "列を縮約", "", "", 0},
    {ACT(SCapResetSort), "集計", "ソートリセット", "", "", 0},
    {ACT(SCapCancelPlural), "集計", "複数集計解除", "", "", 0},
    {ACT(SCapSaveSum), "集計", "集計結果の保存", "", "", 0},
    {ACT(SCapView), "集計", "変化の集計(&T)", "", "", 0},
    {ACT(SCapFilter), "集計", "集計行の選別(&S)", "", "", 0},
    {ACT(SCapFilterBack), "集計", "集計行の選別を戻す(&B)", "", "", 0},
    {ACT(SCapFilterClear), "集計", "集計行の選別解除(&R)", "", "", 0},
    {ACT(SCapMark), "集計", "集計のマーク(&M)", "", "", 0},
    {ACT(SCapYosoku), "集計", "シミュレーション", "", "", kHidden},
    {ACT(SCapAddFol), "集計", "カラムの値を検索条件にする(&F)", "", "", 0},
    {ACT(SCapAddEnumFol), "集計", "カラムの列挙フォルダ作成(&J)", "", "", 0},
    // Chart.
    // The chart commands follow the chart view, which is not shown at start.
    {ACT(SetChartAttr), "グラフ", "設定", "", "", kDisabled},
    {ACT(SaveChartInfo), "グラフ", "設定を保存", "", "", kDisabled},
    {ACT(FileSaveChart), "グラフ", "グラフのファイル出力", "", "", kDisabled},
    // Folders.
    {ACT(FolEdit), "フォルダ", "編集(&E)", "", "", 0},
    {ACT(FolDelete), "フォルダ", "削除(&D)", "", "", 0},
    {ACT(FolCut), "フォルダ", "切り取り(&X)", "", "", 0},
    {ACT(FolCopy), "フォルダ", "コピー(&C)", "", "", 0},
    {ACT(FolPaste), "フォルダ", "貼り付け(&P)", "", "", 0},
    {ACT(FolEditCapInfo), "フォルダ", "表示書式設定(&F)", "", "", 0},
    {ACT(FolDelCapInfo), "フォルダ", "表示書式削除", "", "", 0},
    {ACT(FolFast), "フォルダ", "列挙の高速化", "", "", kDisabled},
    {ACT(FolCreate), "フォルダ", "見出し", "", "", 0},
    {ACT(FolCreate1), "フォルダ", "見出し", "", "", 0},
    {ACT(FolCreate2), "フォルダ", "条件", "", "", 0},
    {ACT(FolCreate3), "フォルダ", "列挙", "", "", 0},
    {ACT(FolCreate4), "フォルダ", "期間仕分", "", "", 0},
    {ACT(FolCreate5), "フォルダ", "ショートカット", "", "", 0},
    {ACT(FolCreate6), "フォルダ", "リスト条件", "", "", 0},
    {ACT(FolCreate7), "フォルダ", "過去年検索", "", "", 0},
    {ACT(FolFolWrite), "フォルダ", "定義の書き出し", "", "", 0},
    {ACT(FolFolRead), "フォルダ", "定義の読み込み", "", "", 0},
    {ACT(FolRelKensa), "フォルダ", "関連付け検査", "", "", 0},
    {ACT(FolChkDat), "フォルダ", "データ検査", "", "", 0},
    {ACT(FolDoCmd), "フォルダ", "処理の実行(&G)", "処理の実行", "", kDisabled},
    {ACT(FolEditSiki), "フォルダ", "式まとめて編集", "", "", 0},
    {ACT(FolAssist), "フォルダ", "よくある設定", "", "", 0},
    {ACT(FolBack), "フォルダ", "戻る", "前のフォルダに戻る", "Backspace", 0},
    {ACT(FolForward), "フォルダ", "進む", "次のフォルダに進む", "Shift+Backspace", 0},
    {ACT(FolUpward), "フォルダ", "上へ", "上のフォルダに移動", "Alt+Up", 0},
    // Files, tables and users.
    {ACT(FileTblList), "ファイル", "表一覧(&T)", "", "", 0},
    {ACT(FileTblCreate), "ファイル", "表作成(&C)", "表作成", "", 0},
    {ACT(FileTblUpdate), "ファイル", "表示を基に表更新(&U)", "", "", 0},
    {ACT(FileTblWrite), "ファイル", "表定義の書き出し(&W)", "表定義の書き出し", "", 0},
    {ACT(FileTblRead), "ファイル", "表定義の読み込み(&R)", "表定義の読み込み", "", 0},
    {ACT(FilePrint), "ファイル", "リストの印刷(&P)", "リストの印刷", "", 0},
    {ACT(FilePreview), "ファイル", "リストの印刷プレビュー(&V)", "", "Ctrl+P", 0},
    {ACT(FileSaveFol), "ファイル", "フォルダ情報の保存(&S)", "", "Ctrl+S", kDisabled},
    {ACT(FileExit), "ファイル", "終了(&X)", "タルベノールの終了", "Ctrl+Q", 0},
    {ACT(FileLog), "ファイル", "ログ表示", "ログ表示", "", kHidden},
    {ACT(FileEditUser), "ファイル", "ユーザ情報の編集", "", "", 0},
    {ACT(FileEditGroup), "ファイル", "グループ情報の編集", "", "", 0},
    {ACT(FileAssist), "ファイル", "よくある設定(&F)", "", "", 0},
    // Window settings.
    {ACT(FlipFlowBox), "設定", "検索条件図(&O)", "検索条件図の表示", "", kCheck},
    {ACT(SplitTreeView), "設定", "フォルダ表示の分割(&S)", "", "", 0},
    {ACT(ShowTreeView), "設定", "フォルダ表示(&F)", "フォルダツリーの表示", "", kCheck},
    {ACT(ShowRefGrid), "設定", "参照グリッド(&G)", "参照用グリッドの表示", "", kCheck},
    {ACT(SetLooks), "設定", "外見の設定(&L)", "", "", 0},
    // Condition diagram.
    {ACT(FlowEdit), "FlowBox", "編集", "編集", "", 0},
    {ACT(FlowAnd), "FlowBox", "AND条件追加", "AND条件追加", "", 0},
    {ACT(FlowOr), "FlowBox", "OR条件追加", "OR条件追加", "", 0},
    {ACT(FlowDel), "FlowBox", "削除", "削除", "", 0},
    {ACT(FlowRev), "FlowBox", "全体条件の反転", "反転", "", 0},
    {ACT(FlowCopy), "FlowBox", "全体条件のコピー", "コピー", "", 0},
    // Help.
    {ACT(HelpHelp), "ヘルプ", "Talvenorヘルプ", "", "", kHidden},
    {ACT(HelpAbout), "ヘルプ", "バージョン情報(&V)", "バージョン情報の表示", "", 0},
};
#undef ACT

// A menu in the making: items are actions (null: a separator), captioned sub-menus, or plain items.
struct TMenuBuild {
    TMenuItem* Item;
    TMenuBuild& operator<<(TAction* action) {
        auto* it = new TMenuItem;
        if (action) it->SetAction(action);
        else it->SetCaption("-");
        Item->Add(it);
        return *this;
    }
    // An action shown under a caption of its own.
    TMenuBuild& As(TAction* action, const char* caption, TMenuItem** out = nullptr) {
        auto* it = new TMenuItem;
        it->SetAction(action, caption);
        Item->Add(it);
        if (out) *out = it;
        return *this;
    }
    TMenuItem* Sub(const char* caption) {
        auto* it = new TMenuItem;
        it->SetCaption(caption);
        Item->Add(it);
        return it;
    }
    TMenuItem* Plain(const char* caption) { return Sub(caption); }
};
TMenuBuild Into(TMenuItem* item) { return TMenuBuild{item}; }

// The setting groups of "部分貼り付け" and "設定のクリア" in menu order, each with the tag its item carries.
struct TPartItem {
    const char* Caption;
    int Tag;
};
const TPartItem kPartItems[] = {{"検索・列挙条件", 8}, {"表示書式", 1},         {"集計書式", 2},
                                {"カード書式", 3},     {"集計カード書式", 4},   {"グラフカード書式", 10},
                                {"グラフスタイル", 9}, {"HTML出力形式", 11},    {"ボード表示形式", 12},
                                {"検索時処理", 5},     {"集計時処理", 6},       {"アクセス制御", 7}};
constexpr int kBoardPartTag = 12;
// A plain item whose click handler the folder commands install (disabled until the pop-up enables it).
TMenuItem* PlainItem(const char* caption, int tag) {
    auto* it = new TMenuItem;
    it->SetCaption(caption);
    it->Tag = tag;
    it->SetEnabled(false);
    return it;
}

// The "部分貼り付け" and "設定のクリア" sub-menus: the twelve groups, the clear menu without the last one,
// "アクセス制御", whose paste item is handed back.
void PartMenus(TMenuItem* paste, TMenuItem* clear, TMenuItem** accessItem) {
    for (int i = 0; i < 12; ++i) {
        paste->Add(PlainItem(kPartItems[i].Caption, kPartItems[i].Tag));
        if (i < 11) clear->Add(PlainItem(kPartItems[i].Caption, kPartItems[i].Tag));
    }
    *accessItem = paste->Items(11);
}
}  // namespace

void TFormMain::BuildActions() {
    ActionList1 = std::make_unique<TActionList>();
    for (const TActionDef& d : kActions) {
        TAction* a = ActionList1->Add(d.Name, d.Caption);
        a->Category = d.Category;
        a->SetHint(d.Hint);
        if (*d.ShortCut) a->SetShortCut(d.ShortCut);
        if (d.Start & kDisabled) a->SetEnabled(false);
        if (d.Start & kHidden) a->SetVisible(false);
        if (d.Start & kCheck) a->SetCheckable(true);
        this->*d.Field = a;
    }
    ActionList1->BindShortCuts(this);
    // The commands of the window itself; the other parts install theirs where they are built.
    FileSaveFol->OnExecute = [this](TObject*) { FileSaveFolExecute(); };
    FileExit->OnExecute = [this](TObject*) { FileExitExecute(); };
    FileLog->OnExecute = [this](TObject*) { FileLogExecute(); };
    HelpAbout->OnExecute = [this](TObject*) { HelpAboutExecute(); };
    SetLooks->OnExecute = [this](TObject*) { SetLooksExecute(); };
    // The folders the assistant made are a change of their parent: counted, so that the tree is offered for
    // saving and its working copy written, and shown by rebuilding the parent's node.
    auto assistMade = [this](CRuleFolder* made) {
        if (made->Parent) made->Parent->ModCountPlus(1);
        RuleFolderChange(made);
    };
    FolAssist->OnExecute = [this, assistMade](TObject* sender) {
        // From the main menu the listed folder (FindActionFolder), from the tree's pop-up its folder.
        CDbFolder* folder = CommandFolder(sender);
        PopupFolder = nullptr;
        FolAssistExecute(TreeView1, folder, this, assistMade);
    };
    FileAssist->OnExecute = [this, assistMade](TObject*) {
        FolAssistExecute(TreeView1, PopupFolder = nullptr, this, assistMade);
    };
    BuildMenus();
    BuildToolBars();
    BuildPopupMenus();
}

void TFormMain::BuildMenus() {
    auto top = [](TMainMenu* menu, const char* caption) {
        auto* it = new TMenuItem;
        it->SetCaption(caption);
        menu->Items()->Add(it);
        return Into(it);
    };
    // MainMenu2: the window's menu bar.
    top(MainMenu2, "ファイル") << FileSaveFol << SetLooks << nullptr << FilePreview << FilePrint << nullptr
                               << FileEditUser << FileEditGroup << nullptr << FileExit;
    TableMM2 = top(MainMenu2, "表").Item;
    Into(TableMM2) << FileTblList << FileTblCreate << FolEdit << FileTblUpdate << nullptr << FolEditSiki
                         << FolRelKensa << FolChkDat << nullptr << FolDelete << nullptr << FileTblWrite
                         << FileTblRead;
    {
        TMenuBuild m = top(MainMenu2, "フォルダ");
        m << FolBack << FolForward << FolUpward << nullptr;
        Into(m.Sub("フォルダ作成(&F)")) << FolCreate1 << FolCreate2 << FolCreate3 << FolCreate4 << FolCreate5
                                        << FolCreate6 << FolCreate7;
        m << FolEdit << nullptr << FolCut << FolCopy << FolPaste;
        Paste2MM2 = m.Sub("部分貼り付け");
        Clear1MM2 = m.Sub("設定のクリア");
        PartMenus(Paste2MM2, Clear1MM2, &Paste27MM2);
        m << nullptr << FolAssist << nullptr << FolDelete << nullptr << FolFolWrite << FolFolRead;
    }
    {
        TMenuBuild m = top(MainMenu2, "データ");
        m.As(FolEditCapInfo, "表示書式編集(&F)");
        m << nullptr << OpeEdit << OpeAdd << nullptr << OpeFind << OpeRefresh << nullptr;
        m.As(FolDoCmd, "", &FolDoCmdDataMM2);
        m << nullptr << OpeCsvGet << OpeCsv << nullptr << OpeDelete << nullptr << OpeContinue;
    }
    {
        TMenuBuild m = top(MainMenu2, "集計");
        m.As(SCapEdit, "集計書式編集(&F)");
        m << nullptr << OpeCrossMenu << OpeCrossRevMenu << OpeCrossInc << OpeCrossDec << OpeArrangeSumWay
          << OpeArrangeSumCol << nullptr << OpeRatioMenu << SCapSelect << SCapYosoku << SCapView << SCapMark
          << nullptr << SCapFilter << SCapFilterBack << SCapFilterClear << nullptr;
        m.As(FolDoCmd, "", &FolDoCmdSumMM2);
        m << SCapCancelPlural << SCapResetSort << OpeCmpSum << SCapSaveSum;
    }
    {
        TMenuBuild m = top(MainMenu2, "グラフ");
        m << SetChartAttr << SaveChartInfo;
        m.As(FileSaveChart, "ファイル出力");
        m << nullptr;
        const char* kinds[] = {"棒（縦）", "棒（横）", "折れ線", "円", "面", "積重ね 100%", "横並び 100%", "パレート図", "散布図", "棒＆折れ線"};
        for (int i = 0; i < 10; ++i) {
            TMenuItem* it = m.Plain(kinds[i]);
            it->Name = CFormat("ChartKind%d", i + 1);
            it->RadioItem = true;
            it->GroupIndex = 1;
            it->Tag = i + 1;
            // The chart panel's kind choice is not part of this window yet.
            it->SetEnabled(false);
            ChartKindItems[i] = it;
        }
    }
    {
        TMenuBuild m = top(MainMenu2, "表示");
        const char* tabs[] = {"検索タブ", "集計タブ", "伸縮タブ", "グラフタブ"};
        for (int i = 0; i < 4; ++i) {
            TMenuItem* it = m.Plain(tabs[i]);
            it->Name = CFormat("ShowTab%d", i + 1);
            it->RadioItem = true;
            it->GroupIndex = 2;
            it->Tag = i + 1;
            it->OnClick = [this](TObject* s) { ShowTabClick(s); };
            ShowTabItems[i] = it;
        }
        ShowTabItems[0]->SetChecked(true);
        m << nullptr << OpeCard << OpeWriteHtml << OpeMultiForm << FileLog << nullptr << FlipFlowBox
          << ShowTreeView << ShowRefGrid << OpeGridNum << OpeExchColRow << SplitTreeView;
    }
    top(MainMenu2, "ヘルプ") << HelpHelp << nullptr << HelpAbout;
    MainMenu2->Rebuild();

    // MainMenu1: the classic layout, shown as buttons of the tool bar MenuBar1.
    top(MainMenu1, "ファイル") << FileTblList << FileTblCreate << nullptr << FileTblWrite << FileTblRead << nullptr
                               << FileAssist << FlipFlowBox << SplitTreeView << FileLog << nullptr << SetLooks
                               << nullptr << FilePreview << FilePrint << FileSaveChart << nullptr << FileSaveFol
                               << nullptr << FileEditUser << FileEditGroup << nullptr << FileExit;
    top(MainMenu1, "データ操作") << OpeCrossMenu << OpeCrossRevMenu << OpeArrangeSumWay << OpeArrangeSumCol
                                 << OpeRatioMenu << nullptr << OpeMultiForm << OpeCard << OpeWriteHtml << nullptr
                                 << OpeEdit << OpeAdd << OpeFind << OpeRefresh << nullptr << FolDoCmd << nullptr
                                 << OpeCsvGet << OpeCsv << nullptr << OpeDelete << nullptr << OpeContinue;
    top(MainMenu1, "ヘルプ") << HelpHelp << nullptr << HelpAbout;
}

void TFormMain::BuildToolBars() {
    for (int i = 0; i < MainMenu1->Items()->Count(); ++i) MenuBar1->AddMenuButton(MainMenu1->Items()->Items(i));
    ToolBar1->AddButton(FileExit);
    ToolBar1->AddSeparator();
    for (TAction* a : {FlipFlowBox, ShowTreeView, ShowRefGrid}) ToolBar1->AddButton(a);
    ToolBar1->AddSeparator();
    for (TAction* a : {FolBack, FolForward, FolUpward}) ToolBar1->AddButton(a);
    for (TAction* a : {OpeEdit, OpeAdd, OpeDelete}) ToolBar4->AddButton(a);
    ToolBar4->AddSeparator();
    for (TAction* a : {OpeCsvGet, OpeCsv}) ToolBar4->AddButton(a);
    ToolBar4->AddSeparator();
    for (TAction* a : {OpeCard, OpeWriteHtml}) ToolBar4->AddButton(a);
    ToolBar4->AddSeparator();
    // CrossSumTbtn, CrossRevSumTbtn, ArrangeSumWayTbtn, ArrangeSumColTbtn, DspRatioTbtn: check buttons that
    // show their actions' checked state as pressed.
    for (TAction* a : {OpeCross, OpeCrossRev, OpeArrangeSumWay, OpeArrangeSumCol, OpeRatio}) ToolBar4->AddButton(a);
    ToolBar4->AddSeparator();
    ToolBar4->AddButton(OpeContinue);
    ToolBar5->AddButton(FolDoCmd);
    ToolBar5->SetButtonWidth(104);
    ToolBar3->AddButton(HelpAbout);
    // Every bar is laid out once while all show, so that the hidden ones keep the widths the settings save
    // for them. The menu bar is the window's own; the menu as a tool bar and the classic layout's help bar
    // stay hidden until the settings choose the classic layout.
    CoolBar1->AddBands({MenuBar1, ToolBar1, ToolBar4, ToolBar5, ToolBar3});
    MenuBar1->Hide();
    ToolBar3->Hide();
    CoolBar1->ArrangeBands();
}

void TFormMain::BuildPopupMenus() {
    for (auto* p : {&PopupMenu1, &PopupMenuFix1, &PopupMenuSum, &PopupMenuFixSum, &PopupMenuTotal, &PopupMenuTV,
                    &PopupMenuTV1, &PopupMenuTV2, &PopupMenuTV3, &PopupMenuTV3a, &PopupMenu3})
        *p = std::make_unique<TPopupMenu>();
    auto colItems = [this](TMenuBuild m) {
        m << OpeColToFol << OpeColToSiten << OpeColToEnumFol << OpeColHide << nullptr << OpeColToYear
          << OpeColToMonth << OpeColToDay << OpeColToWeekDay << OpeColToYearMonth << OpeColToBusiYear
          << OpeColToQuarter;
    };
    {
        TMenuBuild m = Into(PopupMenu1->Items());
        m.As(FolEdit, "フォルダ編集(&L)");
        m << OpeBasket << FolEditCapInfo;
        OpeColMI = m.Sub("カラム操作");
        colItems(Into(OpeColMI));
        m << nullptr;
        Into(m.Sub("固定(&K)")) << OpeFixCol << OpeFixRow;
        Into(m.Sub("表示(&H)")) << OpeGridNum << OpeExchColRow;
        m << nullptr << OpeCard << OpeEdit << OpeAdd << OpeOpenDoc << nullptr << OpeCmpSum << nullptr << FolDoCmd
          << nullptr << OpeCsv << nullptr << OpeDelete << nullptr << FileTblUpdate;
    }
    {
        TMenuBuild m = Into(PopupMenuFix1->Items());
        colItems(m);
        m << nullptr << OpeFixCol;
    }
    auto addSum = [this](TMenuItem* sub) {
        Into(sub) << SCapAddNum << SCapAddMin << SCapAddMax << SCapAddRange << SCapAddSum << SCapAddAve
                  << SCapAddVariance << SCapAddStdDevi << nullptr << SCapAddRank << SCapAddAccumulated
                  << SCapAddAccRate << SCapAddRate << SCapAddZougenH << SCapAddZougenK;
    };
    {
        TMenuBuild m = Into(PopupMenuSum->Items());
        m.As(FolEdit, "フォルダ編集(&L)");
        m << SCapYosoku << SCapView << SCapMark;
        Into(m.Sub("集計行の選別(&S)")) << SCapFilter << SCapFilterBack << SCapFilterClear;
        SCapOpeMI = m.Sub("カラムの操作(&B)");
        Into(SCapOpeMI) << SCapCopy << SCapPaste << SCapHide << nullptr << SCapAddSubRows << SCapAddFol
                        << SCapAddEnumFol;
        Into(m.Sub("固定(&K)")) << OpeFixCol << OpeFixRow;
        Into(m.Sub("表示(&H)")) << OpeCrossMenu << OpeCrossRevMenu << OpeCrossInc << OpeCrossDec << nullptr
                                << OpeArrangeSumWay << OpeArrangeSumCol << OpeExchColRow << OpeRatioMenu
                                << ShowRefGrid << OpeGridNum << SCapSelect;
        m << nullptr;
        MiAddSCap = m.Sub("集計追加(&A)");
        addSum(MiAddSCap);
        m << SCapEdit << SCapIns << nullptr;
        Into(m.Sub("その他(&O)")) << FolDoCmd << SCapCancelPlural << SCapResetSort << OpeCmpSum << SCapSaveSum;
        m << nullptr << SCapDelete;
    }
    {
        TMenuBuild m = Into(PopupMenuFixSum->Items());
        m << SCapEdit << SCapIns;
        SCapAdd = m.Sub("集計追加(&A)");
        addSum(SCapAdd);
        m << nullptr << SCapCopy << SCapPaste << SCapDelete << nullptr << SCapHide << SCapAddSubRows << SCapAddFol
          << SCapAddEnumFol << nullptr << OpeFixCol;
    }
    {
        TMenuBuild m = Into(PopupMenuTotal->Items());
        m.As(FolEdit, "フォルダ編集(&L)");
        m << SCapYosoku << SCapFilter << SCapFilterBack << SCapFilterClear << nullptr << OpeFixCol << OpeFixRow
          << nullptr << SCapExpand << SCapShut << nullptr << ShowRefGrid;
    }
    auto create = [this](TMenuBuild m, bool all) {
        TMenuBuild sub = Into(m.Sub("フォルダ作成(&F)"));
        if (all) sub << FolCreate1 << FolCreate2 << FolCreate3 << FolCreate4 << FolCreate5 << FolCreate6 << FolCreate7;
        else sub << FolCreate1 << FolCreate5;
    };
    {
        TMenuBuild m = Into(PopupMenuTV2->Items());
        m << FolEditCapInfo << FolDelCapInfo << nullptr;
        create(m, true);
        m << FolEdit << nullptr;
        PartitionMI = m.Item->Items(m.Item->Count() - 1);
        m << OpeMultiForm << FolAssist << FolEditSiki << FolRelKensa << FolChkDat << nullptr << FolCut << FolCopy
          << FolPaste;
        Paste2 = m.Sub("部分貼り付け");
        Clear1 = m.Sub("設定のクリア");
        PartMenus(Paste2, Clear1, &Paste27);
        m << nullptr;
        PartitionMI2 = m.Item->Items(m.Item->Count() - 1);
        m << FolFolWrite << FolFolRead << nullptr << FolDelete;
    }
    {
        TMenuBuild m = Into(PopupMenuTV1->Items());
        m.Item->Add(PlainItem("表作成(&C)", 1));
        create(m, false);
        m << FolEdit << nullptr << FolPaste << nullptr;
        m.Item->Add(PlainItem("表定義の書き出し(&W)", 4));
        m.Item->Add(PlainItem("表定義の読み込み(&R)", 3));
    }
    {
        TMenuBuild m = Into(PopupMenuTV3->Items());
        create(m, false);
        m << FolEdit << nullptr << OpeMultiForm << nullptr << FolCut << FolCopy << FolPaste;
        Paste4 = m.Sub("部分貼り付け");
        Paste4->Add(PlainItem("ボード表示形式", kBoardPartTag));
        Clear4 = m.Sub("設定のクリア");
        Clear4->Add(PlainItem("ボード表示形式", kBoardPartTag));
        m << nullptr << FolDelete;
    }
    Into(PopupMenuTV3a->Items()) << FolEdit << nullptr << FolCut << FolCopy << nullptr << FolDelete;
    Into(PopupMenu3->Items()) << FlowEdit << FlowAnd << FlowOr << FlowDel << nullptr << FlowRev << FlowCopy;
}
