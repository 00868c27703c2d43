// The main window's HTML page of the listed folder: the folder's HTML layout (HtmlInfoList) turned into
// page elements over the window's summary and written by the page writer, with the right and the log row.
// Batch HTML出力 runs it with -o as the page and -h as its title, adding a region ("内容を追加"). A folder
// whose layout holds no element gets one summary table, as "集計表の追加" would place it.
#include <cstdlib>
#include <memory>
#include <vector>

#include "app/boxes/QvMessageBox.h"
#include "app/main/MainForm.h"
#include "app/main/UserHooks.h"
#include "cards/html/HtmlLayoutText.h"
#include "cards/html/HtmlPageWriter.h"
#include "folders/defs/RuleFolder.h"
#include "folders/runtime/DbFolder.h"
#include "recfile/values/CardLayoutLine.h"
#include "recfile/values/FontText.h"
#include "rtl/Files.h"
#include "summary/SumMacro.h"
#include "summary/SummaryMod.h"
#include "users/AccessRights.h"
#include "users/QvLog.h"
#include "users/QvUser.h"
#include "views/StringGridEx.h"

namespace {
using namespace HtmlPage;

// A layout line's font text as the page writes it; empty: the page's default font.
THtmlFont FontOf(const AnsiString& text) {
    THtmlFont font;
    TFontTextValues values;
    if (text.IsEmpty() || ReadFontText(text, values) == 0) return font;
    if (!values.Name.IsEmpty()) font.Name = values.Name;
    if (values.Size > 0) font.Px = (values.Size * 96 + 36) / 72;
    font.Bold = (values.Style & 1) != 0;
    font.Italic = (values.Style & 2) != 0;
    font.Color = static_cast<TColor>(static_cast<uint32_t>(values.Color));
    return font;
}

// The page's elements and what they need while the page is written: the summaries and the macro context.
struct TPageParts {
    std::vector<THtmlElement> Elements;
    std::vector<std::unique_ptr<CSummaryMod>> Summaries;  // empty tables of folder paths naming no summary
    std::unique_ptr<CSumMacro> Macro;
};
}  // namespace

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

    TPageParts parts;
    if (hasSummary) {
        parts.Macro = std::make_unique<CSumMacro>(sum);
        parts.Macro->SetSmCaps(sum->GetDispCaps());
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
    // The listed folder's path as layouts store it: names from the root down, joined by line feeds.
    std::string own;
    {
        TStringList names;
        folder->GetNameList(&names);
        for (int i = names.Count() - 1; i >= 0; --i) own += (own.empty() ? "" : "\n") + names[i].str();
    }
    auto summaryOf = [&](const AnsiString& stored) -> CSummaryMod* {
        std::string path = stored.str();
        if (!path.empty() && path[0] == '\n') path.erase(0, 1);
        const bool self = path.empty() || path == own ||
                          (own.size() > path.size() && own.compare(own.size() - path.size(), path.size(), path) == 0 &&
                           own[own.size() - path.size() - 1] == '\n' && own.find('\n') == own.size() - path.size() - 1);
        if (self) return sum;
        // Another folder's summary is not made here: its table shows no rows, with this summary's columns.
        auto empty = std::make_unique<CSummaryMod>();
        if (hasSummary) empty->Reset(nullptr, sum->GetDispCaps(), sum->GetDispCaps());
        parts.Summaries.push_back(std::move(empty));
        return parts.Summaries.back().get();
    };
    for (const THtmlLayoutItem& item : items) {
        THtmlElement e;
        e.Left = item.Left;
        e.Top = item.Top;
        e.Width = item.Width;
        e.Height = item.Height;
        e.Font = FontOf(item.FontText);
        e.Color = item.Color;
        if (item.Kind == hiTable) {
            e.Kind = ekTable;
            e.Flags = item.Flags;
            e.StripeColor = item.StripeColor;
            e.FixedColor = item.FixedColor;
            e.Summary = summaryOf(item.FolderPath);
        } else if (item.Kind == hiChart) {
            e.Kind = ekChart;  // no picture maker here: the run fails, naming the chart
        } else if (item.Kind == hiMemo) {
            TCardLayoutLine line;
            ReadCardLayoutLine(item.Line, line);
            const TCMShowMode show = line.ShowMode();
            e.Kind = show == cmBalloon ? ekBalloon : ekMemo;
            e.Text = item.Text;
            e.Macro = parts.Macro ? parts.Macro->GetQvStrMacro() : nullptr;
            e.HtmlEscape = (item.Flags & 0x200) == 0;
            e.Border = (item.Flags & 1) != 0;
            e.Align = (item.Flags & 2) ? 1 : (item.Flags & 4) ? 2 : 0;
            e.Transparent = show == cmTransparent;
        } else {
            continue;
        }
        parts.Elements.push_back(e);
    }
    if (parts.Elements.empty() && hasSummary) {
        THtmlElement table;
        table.Kind = ekTable;
        table.Flags = tkSummary | (GridExchanged ? tfTransposed | tfHideHeading : 0);
        table.Left = 8;
        table.Top = 8;
        table.Width = 600;
        table.Height = 400;
        table.Font = gridFont;
        table.Color = grid->Color();
        table.StripeColor = grid->StripeColor();
        table.FixedColor = grid->FixedColor();
        table.Summary = sum;
        parts.Elements.push_back(table);
    }
    if (parts.Elements.empty()) {
        const AnsiString text = "フォルダー " + folder->GetFullName() + " には HTML出力の要素も集計もありません。";
        if (batch) CommandFailure(text);
        else QvMessageBox(text, "HTML出力", 0, this);
        return false;
    }
    TPageSettings settings;
    settings.FileName = file;
    settings.Title = title;
    settings.MakeMode = mode;
    settings.Embed = (form.Flags & 2) != 0;
    settings.Grid.FontName = gridFont.Name;
    settings.Grid.FontPx = gridFont.Px;
    settings.Grid.Color = grid->Color();
    settings.Grid.FixedColor = grid->FixedColor();
    settings.Grid.StripeColor = grid->StripeColor();
    THtmlPageWriter writer(settings);
    if (!writer.Write(parts.Elements)) {
        if (batch) CommandFailure(writer.Error);
        else QvMessageBox(writer.Error, "HTML出力", 0, this);
        return false;
    }
    QvLog->Print("ログ", def->GetTableName().c_str(), "HTML出力", "フォルダー %s からHTML出力。",
                 folder->GetFullName().c_str());
    return true;
}
