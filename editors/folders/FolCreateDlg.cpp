// The folder creation dialog: the edit frame in create mode and the 作成 checks.
#include "editors/folders/FolCreateDlg.h"

#include <QApplication>
#include <QVBoxLayout>
#include <QHBoxLayout>

#include "editors/folders/FolEditFrame.h"
#include "folders/defs/FolderHooks.h"
#include "folders/defs/RuleFolder.h"
#include "rtl/ErrorReport.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/CheckBox.h"
#include "vcl/controls/ComboBox.h"
#include "vcl/controls/Edit.h"
#include "vcl/controls/Label.h"

// Creates a child folder through a modal form. RunFolderCreateDlg, reached through the hook that
// InstallFolCreateHook sets, turns a tag into a kind, fills the form and shows it; CreateBtnClick
// checks the input, creates the folder and copies the frame's values into it. The kind must be set
// before SetItems, which takes the caption, the frame's type and the defaults from it.
// NoSearchRefresh lives outside the dialog, so the check box keeps its state from one dialog to
// the next.
bool NoSearchRefresh = false;

namespace {
const char* CaptionOf(int kind) {
    switch (kind) {
        case 0: return "条件フォルダの作成";
        case 1: return "列挙フォルダの作成";
        case 2: return "期間仕分フォルダの作成";
        case 3: return "ショートカットフォルダの作成";
        case 4: return "リスト条件フォルダの作成";
        case 5: return "過去年検索フォルダの作成";
        default: return "見出しフォルダの作成";
    }
}

// Covers the same kinds as the default branch of CaptionOf, so the two ranges must stay in step.
bool IsHeading(int kind) { return kind < 0 || kind > 5; }
}  // namespace

TFolCreateDlg::TFolCreateDlg(QWidget* owner) : TForm(owner) {
    SetCaption("フォルダ作成");
    setMinimumSize(474, 450);
    resize(640, 560);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    Frame = new TFolEditFrame(this);
    layout->addWidget(Frame, 1);
    auto* buttons = new QHBoxLayout;
    NoSearchBox = new TCheckBox(this);
    NoSearchBox->SetCaption("検索しないで更新");
    NoSearchBox->SetChecked(NoSearchRefresh);
    // Stored on each click, so the choice remains even when the dialog is closed without creating
    // a folder.
    NoSearchBox->OnClick = [this](TObject*) { NoSearchRefresh = NoSearchBox->Checked(); };
    CreateBtn = new TButton(this);
    CreateBtn->SetCaption("作成");
    CreateBtn->SetDefault(true);
    // This button gets no ModalResult, unlike 閉じる: a failed check must leave the dialog open, and
    // CreateBtnClick sets the result itself.
    CreateBtn->OnClick = [this](TObject*) {
        CreateBtnClick();
    };
    CloseBtn = new TButton(this);
    CloseBtn->SetCaption("閉じる");
    CloseBtn->SetCancel(true);
    CloseBtn->ModalResult = mrCancel;
    buttons->addWidget(NoSearchBox);
    buttons->addStretch(1);
    buttons->addWidget(CreateBtn);
    buttons->addWidget(CloseBtn);
    layout->addLayout(buttons);
}

void TFolCreateDlg::SetItems(CRuleFolder* parent) {
    Parent = parent;
    Frame->SetMode(0);
    Frame->SetItems(parent, IsHeading(Kind) ? CRuleFolder::TypeHeading : Kind);
    SetCaption(CaptionOf(Kind));
    // The design defaults a new folder starts from.
    Frame->EditName->SetText("名前なし");
    Frame->EditMaxSearch->SetText(IsHeading(Kind) ? "0" : "-1");
    if (!Frame->StageBoxes.empty()) Frame->StageBoxes[0]->SetChecked(true);
}

void TFolCreateDlg::GetItems(CRuleFolder* target) { Frame->GetItems(target); }

// Returns true only when a folder was created. A failed check returns false with the dialog still
// open.
bool TFolCreateDlg::CreateBtnClick() {
    if (Frame->EditName->Text().IsEmpty()) {
        QvMessageBox("フォルダ名がありません。", "注意", 0);
        return false;
    }
    // The column is demanded only where its box is in use. isHidden reports an explicit hide,
    // whereas isVisible would also be false while the dialog itself is not shown.
    if (!Frame->ComboBox1->isHidden() && Frame->ComboBox1->Text().IsEmpty()) {
        QvMessageBox(Frame->LabelColumn->Caption() + "が指定されていません。", "注意", 0);
        return false;
    }
    if (!Frame->TextsEncodable() || !Frame->InputsValid()) return false;
    CRuleFolder* receiver = Parent;
    // Shortcuts live directly below the top folder.
    if (receiver && Kind == CRuleFolder::TypeLink)
        while (receiver->Parent) receiver = receiver->Parent;
    // Without a receiver, or when CreateChild gives null, the dialog closes with mrCancel and
    // ModCount is left alone.
    CRuleFolder* child = receiver ? receiver->CreateChild() : nullptr;
    if (child) {
        GetItems(child);
        // The name is checked after GetItems has filled the child, and against the parent the
        // child really has, which for a shortcut is the top folder.
        if (child->Parent) {
            child->CheckName();
            child->Name = child->Parent->CheckedName(child, child->Name);
        }
        NewFolder = child;
        ModCount = 1;
    }
    SetModalResult(child ? mrOk : mrCancel);
    return child != nullptr;
}

int RunFolderCreateDlg(CRuleFolder* parent, int tag, const AnsiString& presetName, const AnsiString& presetPath,
                       QWidget* owner, TImageList* icons) {
    if (!parent) return -1;
    TFolCreateDlg dialog(owner);
    dialog.Frame->SetIconList(icons);
    // Tags 2 to 7 become kinds 0 to 5, so tag 5 is kind 3, the shortcut. Other tags, such as 1 or
    // 8, give -1, a heading.
    dialog.SetType(tag >= 2 && tag <= 7 ? tag - 2 : -1);
    dialog.SetItems(parent);
    // The presets must follow SetItems, which would otherwise put the default name back over them.
    if (tag == 5 && !presetPath.IsEmpty()) {
        dialog.Frame->EditName->SetText(presetName + "のショートカット");
        dialog.Frame->Edit50->SetText(presetPath);
    }
    dialog.ShowModal();
    return dialog.GetModCount();
}

void InstallFolCreateHook(bool on, TImageList* icons) {
    if (!on) {
        FolderHooks().CreateDialog = nullptr;
        return;
    }
    // The icon list is captured as a pointer and must outlive the hook. The owner window is looked
    // up at each call, not when the hook is installed.
    FolderHooks().CreateDialog = [icons](CRuleFolder* parent, int tag, const AnsiString& presetName,
                                         const AnsiString& presetPath) {
        return RunFolderCreateDlg(parent, tag, presetName, presetPath, QApplication::activeWindow(), icons);
    };
}
