// The main window's list printing: the print command (its right, a showing card window, the print dialog),
// the preview of the shown list,
// the print of the shown list to a printer or a PDF file through the list printer, the printed text of every cell and
// the log row of a print.
#include "app/boxes/QvMessageBox.h"
#include "app/main/MainForm.h"
#include "app/main/UserHooks.h"
#include "cards/PreviewForm.h"
#include "folders/base/StringsList.h"
#include "folders/columns/CapInfoList.h"
#include "folders/defs/RuleFolder.h"
#include "folders/runtime/DbFolder.h"
#include "rtl/CFormat.h"
#include "rtl/ErrorReport.h"
#include "summary/SummaryMod.h"
#include "users/AccessRights.h"
#include "users/QvLog.h"
#include "users/QvUser.h"
#include "vcl/PrintDialog.h"
#include "vcl/Printer.h"
#include "views/CapInfoAccess.h"
#include "views/GridUtil.h"
#include "cards/QvGraphPr.h"
#include "views/StringGridEx.h"

namespace {
// The system's reason why a PDF file could not be written, in brackets; empty for a printer.
AnsiString PrintFileReason(const TPrinter& printer) {
    return printer.FileError().IsEmpty() ? AnsiString() : "（" + printer.FileError() + "）";
}

// Whether the user may print the listed folder (no listed folder: yes).
bool MayPrint(CDbFolder* folder) {
    CRuleFolder* def = folder ? folder->RuleFolder : nullptr;
    return !def || QvUser->CheckAccess(def, AccPrintOutput);
}
}  // namespace

void TFormMain::FilePrintExecute() {
    // 1.
    if (!MayPrint(ListedFolder())) {
        QvMessageBox("外部出力のアクセス権がありません。", "アクセス権なし", 0, this);
        return;
    }
    // 2.
    if (PrintCardWindow && PrintCardWindow()) return;
    // 3.
    PrintDialog->OfferPageRange();
    if (!PrintDialog->Execute()) return;
    // 4.
    ListPrinter->PrinterDevice()->PrinterName = PrintDialog->PrinterName;
    ListPrinter->PrinterDevice()->FileName = PrintDialog->FileName;
    if (PrintDialog->PrintRange == prPageNums)
        FilePrintDo(PrintDialog->FromPage, PrintDialog->ToPage);
    else
        FilePrintDo(1, -1);
}

bool TFormMain::FilePrintDo(int fromPage, int toPage) {
    // The batch command comes here without the command's check.
    if (!MayPrint(ListedFolder())) {
        if (CommandMode) CommandFailure("外部出力のアクセス権がありません。");
        return false;
    }
    if (!PrepareListPrinter()) return false;
    ListPrinter->SetFromPage(fromPage);
    ListPrinter->SetToPage(toPage);
    TPrinter* printer = ListPrinter->PrinterDevice();
    const AnsiString file = printer->Destination();
    printer->Title = ShownTabCaption();
    if (!printer->BeginDoc()) {
        PrintErr("%s に印刷できません%s。", file.c_str(), PrintFileReason(*printer).c_str());
        return false;
    }
    ListPrinter->GoPrint();
    if (ListPrinter->PrintFailed()) {
        printer->Abort();
        PrintErr("%s に印刷できません。", file.c_str());
        return false;
    }
    if (!printer->EndDoc()) {
        PrintErr("%s に印刷できません%s。", file.c_str(), PrintFileReason(*printer).c_str());
        return false;
    }
    ListOnPrint(this);
    return true;
}

bool TFormMain::PrepareListPrinter() {
    // The chart tab prints its chart on one page; a window without a view prints nothing.
    ListPrinter->Chart = nullptr;
    if (CurTab == 3) {
        if (!Chart2) return false;
        ListPrinter->Chart = Chart2;
        return true;
    }
    CCapInfoList* caps = nullptr;
    CStringsList* rows = nullptr;
    if (CurTab < 0 || !GetGridInfo(caps, rows)) return false;
    ListPrinter->OnGetCellString = [this](AnsiString& s, bool& line, int c, int r, bool first) {
        GetCellString(s, line, c, r, first);
    };
    return true;
}

void TFormMain::FilePreviewExecute() {
    // The preview shows every listed record: it is output as much as the print is.
    if (!MayPrint(ListedFolder())) {
        QvMessageBox("外部出力のアクセス権がありません。", "アクセス権なし", 0, this);
        return;
    }
    if (!PrepareListPrinter()) return;
    ListPrinter->PrinterDevice()->Title = ShownTabCaption();
    TPreviewForm form(this);
    form.GridPr = ListPrinter.get();
    form.SetOutAccess(true);
    form.SetOnPrint([this](TObject* sender) { ListOnPrint(sender); });
    form.ShowModal();
}

void TFormMain::ListOnPrint(TObject*) {
    CDbFolder* folder = ListedFolder();
    CRuleFolder* def = folder ? folder->RuleFolder : nullptr;
    if (!QvLog) return;
    QvLog->Print("ログ", def ? def->GetTableName().c_str() : "", "印刷", "フォルダー %s の%sを印刷。",
                 folder ? folder->GetFullName().c_str() : "", ShownTabCaption().c_str());
}

void TFormMain::GetCellString(AnsiString& Str, bool& DrawLine, int ACol, int ARow, bool FirstLine) {
    // 1.
    Str = AnsiString();
    DrawLine = true;
    // 2.
    CCapInfoList* caps = nullptr;
    CStringsList* rows = nullptr;
    TStringGridEx* g = StringGridEx1;
    if (!GetGridInfo(caps, rows) || caps->Count() == 0 || rows->Count() == 0) return;
    if (ACol < 0 || ARow < 0 || ACol >= g->ColCount() || ARow >= g->RowCount()) return;
    // 3. The cell's record (or summary row).
    const int v = GridExchanged ? ACol - (g->FixedCols() - g->FixedDatCols()) : ARow - (g->FixedRows() - g->FixedDatRows());
    auto spanOwnerText = [&] {
        const int cs = g->GetColSpan(ACol, ARow), rs = g->GetRowSpan(ACol, ARow);
        return g->Cells(cs < 1 ? ACol + cs : ACol, rs < 1 ? ARow + rs : ARow);
    };
    const bool cooked = CurTab != -1;
    auto shown = [&](CCapInfo* cap, const AnsiString& value, const void* object) {
        return strip_crlf(cap && cooked ? CapAccess::Cooked(cap, value, object) : value);
    };
    // 4. Heading rows.
    if (ARow < g->FixedRows()) {
        Str = GridExchanged && ACol >= g->FixedCols() ? CFormat("%i", v + 1) : spanOwnerText();
        return;
    }
    // 5. Caption columns: the row labels. Frozen data columns (列固定) are counted in FixedCols too, but hold
    // the records' values, which they print as the other data cells do.
    if (GridExchanged ? ACol < g->FixedCols() : ACol < g->FixedCols() - g->FixedDatCols()) {
        if (GridExchanged) Str = spanOwnerText();
        else if (CurTab != 0 && SumMod->GetFlagTotal()) Str = CGridUtil::TotalMark(SumMod.get(), v);
        else Str = CFormat("%i", v + 1);
        return;
    }
    TStringList built;
    int index = -1;
    // 6. Exchanged: a grid row holds one column of every record.
    if (GridExchanged) {
        if (GridUtil->MakeGridData(static_cast<TGcfType>(GridViewType), &built, caps, rows, ARow, index, false) < 0)
            return;
        const int k = ACol - g->FixedCols();
        if (k < 0 || k >= built.Count()) return;
        auto* cap = static_cast<CCapInfo*>(g->Objects(0, ARow));
        Str = shown(cap, built.Strings(k), built.Objects(k));
        return;
    }
    // 7. A data cell.
    auto* cap = static_cast<CCapInfo*>(g->Objects(ACol, 0));
    if (!cap || v < 0 || v >= rows->Count()) return;
    const int i = CapAccess::Index(cap);
    if (FirstLine) {
        // The page's first row shows its whole value, where the screen may show a same-as-above mark.
        TStringList* row = rows->Get(v);
        if (row && i >= 0 && i < row->Count()) Str = shown(cap, row->Strings(i), row->Objects(i));
        return;
    }
    if (GridUtil->MakeGridData(static_cast<TGcfType>(GridViewType), &built, caps, rows, ARow, index, false) >= 0 &&
        i >= 0 && i < built.Count())
        Str = shown(cap, built.Strings(i), built.Objects(i));
    // Rows of one group share no line in the columns whose values repeat.
    DrawLine = CapAccess::Ruled(cap);
    TStringList* row = rows->Get(v);
    const int breakCol = row && row->Count() > 0 ? static_cast<int>(row->Tag(0)) : -1;
    const int shownCol = ACol - (g->FixedCols() - g->FixedDatCols());
    if (DrawLine && (CapAccess::Ditto(cap) || CurTab != 0) && shownCol < breakCol) DrawLine = false;
}
