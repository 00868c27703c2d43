// Drawing of folder nodes.
#include "app/tree/FolderNodeDraw.h"

#include "folders/defs/RuleFolder.h"

void DrawFolderNode(TTreeView* view, CRuleFolder* folder, TCustomDrawState state) {
    if (!view || !folder) return;
    TCanvas& canvas = view->Canvas();
    if (folder->GetClassNameW() == "table") {
        canvas.Font().SetStyle(view->Font().Style() + TFontStyles{fsBold});
        if (state.Contains(cdsSelected)) canvas.Font().SetColor(clWindowText);
    }
    // The folder's own colour is applied after the table rule, so it replaces clWindowText even on
    // a selected table node; clNone means the definition has no colour of its own.
    if (folder->FontColor != clNone) canvas.Font().SetColor(folder->FontColor);
    if (folder->BackColor != clNone) canvas.Brush().Color = folder->BackColor;
}
