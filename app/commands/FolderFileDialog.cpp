// The folder layer's file dialog over the program's open and save choosers.
#include "app/commands/FolderFileDialog.h"

#include "folders/defs/FolderHooks.h"
#include "folders/workers/WorkerFlags.h"
#include "rtl/Files.h"
#include "vcl/OpenDialog.h"
#include "vcl/SaveDialog.h"

namespace {
// The extension of a filter's first pattern ("名前 (*.flx)|*.flx" gives "flx"); empty when it has none.
AnsiString FirstExtension(const AnsiString& filter) {
    const std::string text = filter.str();
    const size_t bar = text.find('|');
    if (bar == std::string::npos) return AnsiString();
    std::string pattern = text.substr(bar + 1);
    pattern = pattern.substr(0, pattern.find_first_of("|;"));
    const size_t dot = pattern.rfind("*.");
    if (dot != 0 || pattern.find_first_of("*?", 2) != std::string::npos) return AnsiString();
    return AnsiString(pattern.substr(2));
}

// The filter with each name's own "(patterns)" left out, since the chooser shows the patterns after the
// name itself: "名前 (*.flx)|*.flx" becomes "名前|*.flx".
AnsiString ChooserFilter(const AnsiString& filter) {
    std::string text = filter.str();
    std::string out;
    size_t start = 0;
    for (int part = 0; start <= text.size(); ++part) {
        size_t bar = text.find('|', start);
        if (bar == std::string::npos) bar = text.size();
        std::string item = text.substr(start, bar - start);
        const size_t open = item.rfind(" (");
        if (part % 2 == 0 && open != std::string::npos && !item.empty() && item.back() == ')') item.erase(open);
        if (part > 0) out += '|';
        out += item;
        start = bar + 1;
    }
    return AnsiString(out);
}
}  // namespace

void InstallFolderFileDialog(QWidget* parent) {
    if (!parent) {
        FolderHooks().FileDialog = nullptr;
        return;
    }
    FolderHooks().FileDialog = [parent](bool save, const AnsiString& title, const AnsiString& proposed,
                                        const AnsiString& filter, AnsiString& path) {
        if (CommandMode) return false;
        if (save) {
            TSaveDialog dialog(parent);
            dialog.Title = title;
            dialog.Filter = ChooserFilter(filter);
            dialog.DefaultExt = FirstExtension(filter);
            dialog.InitialDir = GetCurrentDir();
            dialog.FileName = proposed;
            if (!dialog.Execute()) return false;
            path = dialog.FileName;
            return true;
        }
        TOpenDialog dialog(parent);
        dialog.Title = title;
        dialog.Filter = ChooserFilter(filter);
        dialog.InitialDir = GetCurrentDir();
        dialog.FileName = proposed;
        if (!dialog.Execute()) return false;
        path = dialog.FileName;
        return true;
    };
}
