// The main window's "HTML出力(&H)": the output right first, then a save dialog for the page (.html), then
// the listed folder's page written as batch HTML出力 writes it (HtmlOutputRun), as a whole new page titled
// by -h when given. Cancelling the dialog writes nothing; failures show in a box.
#include "app/main/MainForm.h"
#include "cards/html/HtmlPageWriter.h"
#include "vcl/SaveDialog.h"

bool TFormMain::OpeWriteHtmlExecute() {
    if (!HtmlOutputAllowed(false)) return false;
    TSaveDialog dialog(this);
    dialog.Title = "HTML出力";
    dialog.Filter = "HTMLファイル|*.html;*.htm|すべてのファイル|*.*";
    dialog.DefaultExt = "html";
    dialog.FileName = Command.CmdOutput;
    if (!dialog.Execute()) return false;
    return HtmlOutputRun(dialog.FileName, Command.CmdHtml, HtmlPage::mmWhole, false);
}
