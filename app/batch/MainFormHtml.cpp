// The main window's HTML page of the listed folder: the folder's HTML layout (HtmlInfoList) turned into
// page elements over the window's summary and the summaries of its folder paths, charts and balloons
// drawn through the picture hooks the window layer installed, and written by the page writer, with the right and the log row.
// Batch HTML出力 runs it with -o as the page and -h as its title, adding a region ("内容を追加"). A folder
// whose layout holds no element gets one summary table, as "集計表の追加" would place it.
#include <cstdlib>
#include <memory>
#include <vector>

#include "app/boxes/QvMessageBox.h"
#include "app/main/MainForm.h"
#include "app/main/UserHooks.h"
#include "cards/html/HtmlLayoutElements.h"
#include "cards/html/HtmlLayoutText.h"
#include "cards/html/HtmlPageWriter.h"
#include "cards/html/HtmlSummaries.h"
#include "folders/defs/RuleFolder.h"
#include "folders/runtime/DbFolder.h"
#include "rtl/Files.h"
#include "summary/SumMacro.h"
#include "summary/SummaryMod.h"
#include "users/AccessRights.h"
#include "users/QvLog.h"
#include "users/QvUser.h"
#include "views/StringGridEx.h"

using namespace HtmlPage;

bool TFormMain::HtmlOutputAllowed(bool batch) {
    CDbFolder* folder = ListedFolder();
    CRuleFolder* def = folder ? folder->RuleFolder : nullptr;
    if (!def) return false;
    if (QvUser->CheckAccess(def, AccPrintOutput)) return true;
    if (batch) CommandFailure("外部出力のアクセス権がありません。");
    else QvMessageBox("外部出力のアクセス権がありません。", "アクセス権なし", 0, this);
    return false;
}

bool TFormMain::HtmlOutputRun(const AnsiString& file, const AnsiString& title, int mode, bool batch) {
    if (!HtmlOutputAllowed(batch)) return false;
    CDbFolder* folder = ListedFolder();
    CRuleFolder* def = folder->RuleFolder;
    // The summary as the window shows it, sorted, when the folder has one.
    CSummaryMod* sum = SumMod.get();
    if (sum && sum->GetCaps()) RemakeSumData(nullptr);
    const bool hasSummary = sum && sum->GetCaps();

    // The summaries of the layout's folder paths; a cross table is shown flat, the window's own untouched.
    THtmlSummaries summaries(hasSummary ? sum : nullptr, folder->GetTopFolder());
    std::unique_ptr<CSumMacro> macro;
    if (hasSummary) {
        macro = std::make_unique<CSumMacro>(summaries.Own());
        macro->SetSmCaps(summaries.Own()->GetDispCaps());
    }
    TStringGridEx* grid = StringGridEx1;
    THtmlFont gridFont;
    gridFont.Name = grid->Font().Name();
    gridFont.Px = std::abs(grid->Font().Height());
    if (gridFont.Px == 0 && grid->Font().Size() > 0) gridFont.Px = (grid->Font().Size() * 96 + 36) / 72;
    if (gridFont.Px == 0) gridFont.Px = 12;
    THtmlLayoutItem form;
    TStringList* layout = def->SearchHtmlInfoList();
    const std::vector<THtmlLayoutItem> items = layout ? ReadHtmlLayout(*layout, form) : std::vector<THtmlLayoutItem>();
    std::vector<THtmlElement> elements = LayoutElements(items, summaries, macro ? macro->GetQvStrMacro() : nullptr);
    if (elements.empty() && hasSummary) {
        THtmlElement table;
        table.Kind = ekTable;
        table.Flags = tkSummary | (GridExchanged ? tfTransposed | tfHideHeading : 0);
        table.Left = kStarterTableLeft;
        table.Top = kStarterTableTop;
        table.Width = kStarterTableWidth;
        table.Height = kStarterTableHeight;
        table.Font = gridFont;
        table.Color = grid->Color();
        table.StripeColor = grid->StripeColor();
        table.FixedColor = grid->FixedColor();
        table.Summary = summaries.Own();
        elements.push_back(table);
    }
    if (elements.empty()) {
        const AnsiString text = "フォルダー " + folder->GetFullName() + " には HTML出力の要素も集計もありません。";
        if (batch) CommandFailure(text);
        else QvMessageBox(text, "HTML出力", 0, this);
        return false;
    }
    TPageSettings settings;
    settings.FileName = file;
    settings.Title = title;
    settings.MakeMode = mode;
    settings.NameAsGiven = batch;
    settings.Embed = (form.Flags & 2) != 0;
    settings.Grid.FontName = gridFont.Name;
    settings.Grid.FontPx = gridFont.Px;
    settings.Grid.Color = grid->Color();
    settings.Grid.FixedColor = grid->FixedColor();
    settings.Grid.StripeColor = grid->StripeColor();
    THtmlPageWriter writer(settings);
    if (!writer.Write(elements)) {
        if (batch) CommandFailure(writer.Error);
        else QvMessageBox(writer.Error, "HTML出力", 0, this);
        return false;
    }
    QvLog->Print("ログ", def->GetTableName().c_str(), "HTML出力", "フォルダー %s からHTML出力。",
                 folder->GetFullName().c_str());
    return true;
}
