// Rule folder: folder definition files (".flx"). A file holds the definition stream's entry of one folder
// subtree with its table name replaced by a placeholder, so that it can be read under a folder of any table.
#include <memory>

#include "folders/defs/FolderHooks.h"
#include "folders/defs/RuleFolder.h"
#include "rtl/ErrorReport.h"
#include "rtl/FileContents.h"
#include "rtl/Stream.h"

namespace {

const char* const NoTableMessage = "表名がありません。";

}  // namespace

bool CRuleFolder::WriteFile(AnsiString path) {
    const AnsiString table = GetTableName(0);
    if (table.IsEmpty()) {
        QvMessageBox(NoTableMessage, "確認", MB_OK);
        return false;
    }
    if (path.IsEmpty() && !FolderFileDialog(true, "フォルダ「" + Name + "」の書き出し", Name, DefinitionFileFilter, path)) return false;

    // A copy without parent takes the placeholder; the tree itself stays as it is. A table folder is written
    // as the plain folder entry of its subtree (without its table part and data handle), which any folder
    // can read back.
    std::unique_ptr<CRuleFolder> copy(Clone(nullptr));
    copy->ExchangeTableName(table, DefinitionTablePlaceholder);
    copy->DbHandle.reset();
    TMemoryStream stream;
    bool written = false;
    try {
        written = copy->CRuleFolder::WriteStream(&stream) &&
                  ReplaceFileContents(FileSystem::Default(), path, stream.Bytes());
    } catch (const std::exception&) {
        written = false;
    }
    if (!written) {
        PrintErr("フォルダ %s の書き出しに失敗しました。", Name.c_str());
        return false;
    }
    AnsiString text;
    text.sprintf("フォルダ %s をファイル %s に書き出し。", Name.c_str(), path.c_str());
    FolderOperationLog("ログ", table, "フォルダ定義の書き出し", text);
    return true;
}

CRuleFolder* CRuleFolder::ReadFile(AnsiString path) {
    const AnsiString table = GetTableName(0);
    if (table.IsEmpty()) {
        QvMessageBox(NoTableMessage, "確認", MB_OK);
        return nullptr;
    }
    if (path.IsEmpty() && !FolderFileDialog(false, "フォルダ「" + Name + "」に読み込み", AnsiString(), DefinitionFileFilter,
                                            path))
        return nullptr;

    auto folder = std::make_unique<CRuleFolder>(this);
    bool read = false;
    try {
        TMemoryStream stream;
        // A damaged file is refused as a whole rather than read in part.
        read = ReadFileContents(FileSystem::Default(), path, stream.Bytes()) && folder->ReadStream(&stream) &&
               folder->ReadFaults == 0 && stream.Position() == stream.Size();
    } catch (const std::exception&) {
        read = false;
    }
    if (!read) {
        PrintErr("フォルダ定義 %s の読み込みに失敗しました。", path.c_str());
        return nullptr;
    }
    folder->ExchangeTableName(DefinitionTablePlaceholder, table);
    folder->UpdateCapInfoListCom(true);
    AnsiString text;
    text.sprintf("フォルダ定義を読み込み、フォルダ %s を作成。", folder->Name.c_str());
    FolderOperationLog("ログ", table, "フォルダ作成", text);
    return folder.release();
}
