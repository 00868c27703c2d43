// Files dropped on the main window from the desktop: table definition files (".tld") are read as new
// tables, in order, until one cannot be read; the other files go to the import of the selected folder,
// through one import dialog.
// When something was added the tree is rebuilt.
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include "app/main/MainForm.h"
#include "app/tree/EventTap.h"
#include "app/tree/TreeNodeData.h"
#include "folders/defs/RuleFolder.h"
#include "folders/runtime/DbFolder.h"
#include "rtl/CFormat.h"
#include "rtl/CodePage.h"
#include "rtl/ErrorReport.h"
#include "rtl/Files.h"
#include "vcl/QtText.h"
#include "vcl/controls/TreeView.h"

namespace {
// The local files a drop carries.
std::vector<AnsiString> DroppedFiles(const QMimeData* data) {
    std::vector<AnsiString> files;
    if (!data) return files;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) files.push_back(ToAnsi(url.toLocalFile()));
    return files;
}
}  // namespace

void TFormMain::BindFileDrops() {
    setAcceptDrops(true);
    auto* drops = new CEventTap(this, [this](QObject* watched, QEvent* event) {
        if (watched != this) return false;
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            auto* drag = static_cast<QDropEvent*>(event);
            if (DroppedFiles(drag->mimeData()).empty()) return false;
            drag->acceptProposedAction();
            return true;
        }
        if (event->type() != QEvent::Drop) return false;
        auto* drop = static_cast<QDropEvent*>(event);
        const std::vector<AnsiString> files = DroppedFiles(drop->mimeData());
        if (files.empty()) return false;
        drop->acceptProposedAction();
        WMDropFiles(files);
        return true;
    });
    drops->Watch(this);
}

void TFormMain::WMDropFiles(const std::vector<AnsiString>& Files) {
    int count = 0;
    std::vector<AnsiString> others;
    for (const AnsiString& file : Files) {
        if (ExtractFileExt(file).UpperCase() != ".TLD") {
            others.push_back(file);
            continue;
        }
        int read = 0;
        if (TreeDrops.TableRead) read = TreeDrops.TableRead(file);
        else PrintErr("テーブル定義ファイル %s を読み込めません。", file.c_str());
        if (read <= 0) break;
        count += read;
    }
    if (!others.empty()) {
        CDbFolder* node = NodeFolder(TreeView1->Selected());
        CDbFolder* folder = node ? node->GetDbFolder() : nullptr;
        TStringList files;
        for (const AnsiString& file : others) files.Add(file);
        int imported = 0;
        // One import dialog for all the files (CDbFolder::ReadCsv).
        if (folder && folder->ReadCsv(imported, files, nullptr))
            count += imported;
        else
            PrintErr("選択中のフォルダには取りこめません。");
    }
    if (count > 0) RefreshTreeView(nullptr);
}
