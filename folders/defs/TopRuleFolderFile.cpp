// Root folder: the folder tree file, its backups and its working copy. All file access goes through the
// FileSystem interface, so tests can make writes, renames or the disk fail.
#include <string>

#include "folders/defs/TopRuleFolder.h"

#include "folders/runtime/DbFolder.h"
#include "rtl/CFormat.h"
#include "rtl/ErrorReport.h"
#include "rtl/FileContents.h"
#include "rtl/FileReplacement.h"
#include "rtl/Files.h"

namespace {

AnsiString BaseName(const AnsiString& fileName) { return ChangeFileExt(fileName, ""); }

}  // namespace

AnsiString CTopRuleFolder::BackupFileName(int k) const {
    return CFormat("%s_%d.fld", BaseName(WriteFileName).c_str(), k);
}

AnsiString CTopRuleFolder::CurrentFileName() const { return BaseName(WriteFileName) + "__.fld"; }

bool CTopRuleFolder::FileBackup(int n) {
    if (WriteFileName.IsEmpty()) return false;
    FileSystem& fs = FileSystem::Default();
    for (int k = n - 1; k >= 0; --k) {
        const AnsiString target = BackupFileName(k + 1);
        if (fs.Exists(target) && !fs.Remove(target)) return false;
        if (k > 0) {
            const AnsiString source = BackupFileName(k);
            if (fs.Exists(source) && !fs.Rename(source, target)) return false;
            continue;
        }
        // The tree file itself is copied, not moved: it stays in place until the new tree replaces it.
        const AnsiString tree = BaseName(WriteFileName) + ".fld";
        if (!fs.Exists(tree)) continue;
        std::string bytes;
        if (!ReadFileContents(fs, tree, bytes) || !ReplaceFileContents(fs, target, bytes)) return false;
    }
    return true;
}

bool CTopRuleFolder::WriteToFile() {
    if (WriteFileName.IsEmpty()) return false;
    if (loadIncomplete_) {
        const AnsiString question = CFormat(
            "フォルダ情報ファイル %s は一部しか読み込めていません。\n"
            "保存すると、読み込めなかった部分は失われます（元のファイルは %s に残ります）。\n保存しますか？",
            WriteFileName.c_str(), BackupFileName(1).c_str());
        if (QvMessageBox(question, "保存の確認", MB_YESNO) != IDYES) return false;
    }
    TMemoryStream tree;
    if (!WriteStream(&tree)) {
        PrintErr("フォルダ情報を書き出せません。");
        return false;
    }
    // The new tree waits in a temporary of its own (removed on every failure) until the backups are made.
    FileReplacement replacement(FileSystem::Default(), WriteFileName);
    if (!replacement.Create() || !replacement.Write(tree.Bytes())) {
        PrintErr("フォルダ情報ファイル %s を保存できません。", WriteFileName.c_str());
        return false;
    }
    if (!FileBackup(BackupCount)) {
        PrintErr("フォルダ情報ファイル %s のバックアップが作れないため、保存しません。", WriteFileName.c_str());
        return false;
    }
    if (!replacement.Commit()) {
        // Only a flushed folder keeps the rename through a power loss.
        PrintErr(replacement.Renamed() ? "フォルダ情報ファイル %s をディスクに書き込めません。"
                                       : "フォルダ情報ファイル %s を保存できません。",
                 WriteFileName.c_str());
        return false;
    }
    loadIncomplete_ = false;
    return true;
}

bool CTopRuleFolder::ReadFromFile() {
    FileSystem& fs = FileSystem::Default();
    TMemoryStream tree;
    if (!ReadFileContents(fs, ReadFileName, tree.Bytes())) {
        // A file that is there but cannot be read must not be replaced by the tree in memory unasked.
        loadIncomplete_ = fs.Exists(ReadFileName);
        return false;
    }
    const bool read = ReadStream(&tree);
    RootNode->Name = Name;
    if (read && ActionFlags == 0xFFFFFFFFu) ActionFlags = 0;
    loadIncomplete_ = tree.Size() > 0 && (!read || ReadFaults > 0 || tree.Position() != tree.Size());
    return read;
}

void CTopRuleFolder::WriteCurrent() {
    if (WriteFileName.IsEmpty()) return;
    TMemoryStream tree;
    if (!WriteStream(&tree)) return;
    ReplaceFileContents(FileSystem::Default(), CurrentFileName(), tree.Bytes());
}
