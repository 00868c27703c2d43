// Root folder: the folder tree file, its backups and its working copy. All file access goes through the
// FileSystem interface, so tests can make writes, renames or the disk fail.
#include <cerrno>
#include <functional>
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

// The size and a hash of a tree file's bytes: enough to tell another copy's save from the file as it was.
std::string DigestOf(const std::string& bytes) {
    return std::to_string(bytes.size()) + ":" + std::to_string(std::hash<std::string>()(bytes));
}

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

bool CTopRuleFolder::FileDigest(const AnsiString& name, std::string& digest) {
    FileSystem& fs = FileSystem::Default();
    digest.clear();
    if (!fs.Exists(name)) return true;
    std::string bytes;
    if (!ReadFileContents(fs, name, bytes)) return false;
    digest = DigestOf(bytes);
    return true;
}

bool CTopRuleFolder::FileChangedOnDisk() {
    if (!digestKnown_ || WriteFileName.IsEmpty()) return false;
    std::string now;
    return FileDigest(WriteFileName, now) && now != fileDigest_;
}

bool CTopRuleFolder::WriteToFile() {
    if (WriteFileName.IsEmpty()) return false;
    reloadAsked_ = false;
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
    // Another copy of the program saved the tree file since this tree read it: its change is not written
    // over unasked.
    if (FileChangedOnDisk()) {
        AnsiString other;
        const FileChangedChoice choice = OnFileChanged ? OnFileChanged(other) : FileChangedChoice::KeepTheirs;
        if (choice == FileChangedChoice::SaveAs && !other.IsEmpty() && other != WriteFileName) {
            if (!WriteTreeTo(other, tree.Bytes())) return false;
            // The tree file still holds the other's tree: a later save asks again.
            loadIncomplete_ = false;
            return true;
        }
        reloadAsked_ = choice == FileChangedChoice::Reload;
        if (!OnFileChanged)
            PrintErr("フォルダ情報ファイル %s は読み込んだ後にほかで変更されているため、保存しません。",
                     WriteFileName.c_str());
        return false;
    }
    if (!WriteTreeTo(WriteFileName, tree.Bytes())) return false;
    fileDigest_ = DigestOf(tree.Bytes());
    digestKnown_ = true;
    loadIncomplete_ = false;
    return true;
}

bool CTopRuleFolder::WriteTreeTo(const AnsiString& name, const std::string& bytes) {
    // The new tree waits in a temporary of its own (removed on every failure) until the backups are made.
    FileReplacement replacement(FileSystem::Default(), name);
    if (!replacement.Create() || !replacement.Write(bytes)) {
        PrintErr("フォルダ情報ファイル %s を保存できません。", name.c_str());
        return false;
    }
    if (name == WriteFileName && !FileBackup(BackupCount)) {
        PrintErr("フォルダ情報ファイル %s のバックアップが作れないため、保存しません。", name.c_str());
        return false;
    }
    if (!replacement.Commit()) {
        // Only a flushed folder keeps the rename through a power loss.
        PrintErr(replacement.Renamed() ? "フォルダ情報ファイル %s をディスクに書き込めません。"
                                       : "フォルダ情報ファイル %s を保存できません。",
                 name.c_str());
        return false;
    }
    return true;
}

bool CTopRuleFolder::ReadFromFile() {
    FileSystem& fs = FileSystem::Default();
    TMemoryStream tree;
    readError_ = 0;
    if (!ReadFileContents(fs, ReadFileName, tree.Bytes())) {
        readError_ = errno;
        // A file that is there but cannot be read must not be replaced by the tree in memory unasked.
        loadIncomplete_ = fs.Exists(ReadFileName);
        return false;
    }
    const bool read = ReadStream(&tree);
    RootNode->Name = Name;
    if (read && ActionFlags == 0xFFFFFFFFu) ActionFlags = 0;
    loadIncomplete_ = tree.Size() > 0 && (!read || ReadFaults > 0 || tree.Position() != tree.Size());
    // The tree file as it is now (the tree may come from its working copy): what a save compares with.
    digestKnown_ = !WriteFileName.IsEmpty() && FileDigest(WriteFileName, fileDigest_);
    return read;
}

void CTopRuleFolder::WriteCurrent() {
    if (WriteFileName.IsEmpty()) return;
    TMemoryStream tree;
    if (!WriteStream(&tree)) return;
    ReplaceFileContents(FileSystem::Default(), CurrentFileName(), tree.Bytes());
}
