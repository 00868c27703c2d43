// The tips of the main window: a folder node under the mouse explains its folder, a heading of the result
// grid its column; each stays 5000 ms and is tied to the node's line or the heading's cell.
#include <QHelpEvent>
#include <QToolTip>

#include "app/main/MainForm.h"
#include "app/tree/EventTap.h"
#include "app/tree/TreeHints.h"
#include "app/tree/TreeNodeData.h"
#include "folders/columns/CapInfoList.h"
#include "rtl/ErrorReport.h"
#include "vcl/QtText.h"
#include "vcl/controls/TreeView.h"
#include "views/StringGridEx.h"

void TFormMain::BindTreeHints() {
    // One handler serves both viewports and tells them apart by watched. It answers true for every
    // tip request, shown or not, so the widget does not handle the request itself; other events
    // pass on.
    auto* tips = new CEventTap(this, [this](QObject* watched, QEvent* event) {
        if (event->type() != QEvent::ToolTip) return false;
        auto* help = static_cast<QHelpEvent*>(event);
        if (watched == TreeView1->viewport()) {
            PrintLog("ApplicationEvents1ShowHint()");
            PrintLog("TreeView1");
            TTreeNode* node = TreeView1->GetNodeAt(help->pos().x(), help->pos().y());
            if (!node) {
                QToolTip::hideText();
                return true;
            }
            // The node's rectangle is in viewport coordinates, as is the widget passed with it; Qt
            // hides the tip once the mouse leaves that rectangle.
            QToolTip::showText(help->globalPos(), ToQString(TreeHints::NodeHint(node->Text(), NodeRuleFolder(node))), TreeView1->viewport(),
                               TreeView1->visualItemRect(node), TreeHints::kHintMs);
            return true;
        }
        PrintLog("ApplicationEvents1ShowHint()");
        PrintLog("StringGridEx1");
        TStringGridEx* grid = StringGridEx1;
        // The grid's Tag carries the address of its column list as an integer; zero gives a null
        // list, and then no tip is shown.
        auto* columns = reinterpret_cast<CCapInfoList*>(grid->Tag);
        int col = -1, row = -1;
        grid->MouseToCell(help->pos().x(), help->pos().y(), col, row);
        // Only a cell in the fixed rows and right of the fixed columns counts as a heading. The
        // bounds are tested before Objects is called, so the initial -1 never reaches it; the
        // column is taken from row 0 whichever fixed row was hit.
        CCapInfo* column = col >= grid->FixedCols() && col < grid->ColCount() && row >= 0 && row < grid->FixedRows()
                               ? static_cast<CCapInfo*>(grid->Objects(col, 0))
                               : nullptr;
        if (!columns || !column) {
            QToolTip::hideText();
            return true;
        }
        const TRect r = grid->CellRect(col, row);
        // QRect wants a width and height, not edges: Left 40 and Right 120 give a width of 80.
        QToolTip::showText(help->globalPos(), ToQString(TreeHints::HeadingHint(column, columns->ListKind)),
                           grid->viewport(), QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top),
                           TreeHints::kHintMs);
        return true;
    });
    tips->Watch(TreeView1->viewport());
    tips->Watch(StringGridEx1->viewport());
}
