// The start-up's words about the folder tree file.
#include "app/main/TreeFileReport.h"

#include "folders/defs/TopRuleFolder.h"
#include "rtl/CFormat.h"
#include "rtl/FileSystem.h"
#include "rtl/StringList.h"

// Chooses the message by elimination: a missing file first, then a complete load, which gives an
// empty text, then a failed read, and last a partial load with the tables it kept.
AnsiString TreeFileReport(CTopRuleFolder& top, bool read, const AnsiString& file) {
    if (!FileSystem::Default().Exists(file))
        return CFormat("フォルダ情報ファイル %s がありません。\r\nフォルダのない状態で始めます。", file.c_str());
    if (!top.IsLoadIncomplete()) return AnsiString();
    const char* const protectedNote = "保存するときは、上書きしてよいか確認します。";
    // The error text is quoted only when there is a code; a failed read with code 0 falls to the
    // next message, without the parentheses.
    if (!read && top.ReadError() != 0)
        return CFormat("フォルダ情報ファイル %s を読み込めません (%s)。\r\nフォルダのない状態で始めます。%s", file.c_str(),
                       FileErrorText(top.ReadError()).c_str(), protectedNote);
    if (!read)
        return CFormat("フォルダ情報ファイル %s を読み込めません。\r\nフォルダのない状態で始めます。%s", file.c_str(),
                       protectedNote);
    TStringList tables;
    top.GetTableNameList(&tables);
    AnsiString kept;
    for (int i = 0; i < tables.Count(); ++i) {
        bool seen = false;
        // Looks back over the earlier entries so that each name is listed once: A, B, A becomes
        // "A、B".
        for (int j = 0; j < i && !seen; ++j) seen = tables[j] == tables[i];
        if (seen || tables[i].IsEmpty()) continue;
        kept += (kept.IsEmpty() ? "" : "、") + tables[i];
    }
    if (kept.IsEmpty()) kept = "なし";
    return CFormat("フォルダ情報ファイル %s は一部しか読み込めませんでした。\r\n読み込めたテーブル：%s\r\n%s", file.c_str(),
                   kept.c_str(), protectedNote);
}
