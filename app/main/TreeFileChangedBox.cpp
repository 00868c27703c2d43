// The tree file's change question: the system's message box with the three answers as its buttons.
#include "app/main/TreeFileChangedBox.h"

#include "app/boxes/QvMessageBox.h"
#include "app/boxes/QvMessageDlg.h"
#include "rtl/CFormat.h"
#include "rtl/Files.h"

namespace {
// "<base>_別名.fld", or with a number when taken.
AnsiString FreeOtherName(const AnsiString& treeFile) {
    const AnsiString base = ChangeFileExt(treeFile, "");
    AnsiString name = base + "_別名.fld";
    for (int n = 2; FileExists(name); ++n) name = CFormat("%s_別名%d.fld", base.c_str(), n);
    return name;
}
}  // namespace

CTopRuleFolder::FileChangedChoice AskTreeFileChanged(QWidget* owner, const AnsiString& treeFile, AnsiString& other) {
    // The other file is named in the question, so that the answer says where the changes go.
    const AnsiString otherName = FreeOtherName(treeFile);
    const AnsiString text = CFormat(
        "フォルダ情報ファイル %s は、読み込んだ後にほかで保存されています。\n"
        "このまま保存すると、ほかでの変更は失われます。\n"
        "読み直す：ほかで保存された内容を読み込みます（ここでの変更は失われます）。\n"
        "別名で保存：ここでの変更を別のファイル %s に保存します。\n"
        "保存しない：ほかで保存された内容をそのまま残します。",
        ExtractFileName(treeFile).c_str(), otherName.c_str());
    // The style's three buttons (はい, いいえ, キャンセル) take the three answers; leaving theirs in place is
    // the default, and Escape's.
    const int result = QvMessageBoxChoice(text, "保存の確認", QvMbYesNoCancel,
                                          {"読み直す(&R)", "別名で保存(&A)", "保存しない(&K)"}, 2, owner);
    if (result == mrYes) return CTopRuleFolder::FileChangedChoice::Reload;
    if (result != mrNo) return CTopRuleFolder::FileChangedChoice::KeepTheirs;
    other = otherName;
    return CTopRuleFolder::FileChangedChoice::SaveAs;
}
