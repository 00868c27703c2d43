// The desktop check of the data check on the real program: under a virtual X display, runs talvenor on a
// copy of the bundled sample, selects the sales folder, opens データ検査 from the main window, ticks
// optimisation, starts and confirms as a user would, and reads the log pane after the run: the sales
// table's file found sound, optimised, compacted and swapped in, its old state kept as ".bak".
//
//   data_check_drive <sample-data folder>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <string>
#include <vector>

#include "app/boxes/QvMessageDlg.h"
#include "app/main/MainForm.h"
#include "app/main/ProgramMain.h"
#include "app/tables/DataChkDlg.h"
#include "tests/app/desktop/DriveUtil.h"
#include "vcl/controls/ActionList.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/CheckBox.h"
#include "vcl/controls/RichEdit.h"

using namespace drive;

namespace {

// Finds the first visible top-level window of type T, or null while none is open. The steps call
// it twice over: as the wait condition, polled until the window appears, and again in the step
// itself, since the dialogs do not exist yet when the steps are built.
template <class T>
T* Shown() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* found = dynamic_cast<T*>(w); found && found->isVisible()) return found;
    return nullptr;
}

// Copies the log pane's text line by line in the program's own encoding, so the results compare
// directly with this source's literals; only the report texts go through U.
std::vector<std::string> Lines(TDataChkDlg* dialog) {
    std::vector<std::string> lines;
    for (int i = 0; i < dialog->RichEdit1->LineCount(); ++i) lines.push_back(dialog->RichEdit1->Line(i).str());
    return lines;
}

// Matches a whole line exactly; a line that merely contains the text does not count.
bool Has(const std::vector<std::string>& lines, const char* line) {
    for (const std::string& l : lines)
        if (l == line) return true;
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    g_program = "data_check_drive";
    QTemporaryDir work;
    // The order matters: argv[1] is read only once argc shows it exists, and nothing is copied
    // unless the temporary folder was made.
    if (argc < 2 || !work.isValid() || !CopySample(QString::fromLocal8Bit(argv[1]), work.path())) {
        std::printf("data_check_drive: the sample cannot be prepared\n0 passed, 1 failed\n");
        return 1;
    }
    // Must outlive the run, because args keeps a pointer into this string's buffer.
    std::string base = QDir(work.path()).filePath("talvenor-sample").toStdString();
    std::vector<char*> args = {argv[0], base.data()};
    int programArgc = static_cast<int>(args.size());
    // Declared outside the callback because its timer has to live through the whole run and its
    // progress is read afterwards.
    Script script;

    RunTalvenor(programArgc, args.data(), [&](TFormMain* form) {
        TTreeView* tree = form->TreeView1;
        auto node = [tree](const char* text) { return FindNode(tree->Items()->GetFirstNode(), text); };
        auto& steps = script.steps;
        // The steps capture by value: tree and node are locals of this callback, which has
        // returned by the time the timer runs a step.
        steps.push_back({[=] { return node("売上") != nullptr; },
                         [=] {
                             Click(tree, node("売上"));
                             // Modal windows open from their own timer, so that the script's keeps ticking.
                             QTimer::singleShot(0, form, [form] { form->FolChkDat->Execute(); });
                         },
                         "the tree shows the sales folder"});
        steps.push_back({[] { return Shown<TDataChkDlg>() != nullptr; },
                         [] {
                             TDataChkDlg* dialog = Shown<TDataChkDlg>();
                             Check(dialog->OKBtn->isEnabled(), U("the data check can start on the sales table"));
                             dialog->OptimizeChkBox->SetChecked(true);
                             // Deferred like the command above, so this step returns before the
                             // confirmation box opens and the next tick can find it.
                             QTimer::singleShot(0, dialog, [dialog] { dialog->OKBtn->Click(); });
                         },
                         "the data check dialog"});
        steps.push_back({[] { return Shown<TQvMessageDlg>() != nullptr; },
                         [] {
                             TQvMessageDlg* box = Shown<TQvMessageDlg>();
                             if (TButton* yes = box->FindButton("はい(&Y)")) yes->Click();
                         },
                         "the start confirmation"});
        // The run is taken as over when Cancel is enabled and Stop is not; the null test comes
        // first because the dialog may not be visible.
        steps.push_back({[] {
                             TDataChkDlg* dialog = Shown<TDataChkDlg>();
                             return dialog && dialog->CancelBtn->isEnabled() && !dialog->StopBtn->isEnabled();
                         },
                         [form, dir = work.path()] {
                             TDataChkDlg* dialog = Shown<TDataChkDlg>();
                             const auto lines = Lines(dialog);
                             Check(Has(lines, "ファイルは正常です。"), U("the log says the file is sound"));
                             Check(Has(lines, "最適化が終わりました。") && Has(lines, "圧縮が終わりました。"),
                                   U("the log says it was optimised and compacted"));
                             // Searched as a substring because the closing line carries more than
                             // this text; the empty test protects back().
                             Check(!lines.empty() && lines.back().find("の処理は正常に終了しました。") != std::string::npos,
                                   U("the log ends with the file's success"));
                             Check(dialog->GetReplaceCount() == 2, "two files replaced");
                             // CopySample brings in only *.oxr files and the tree file, so a .bak
                             // here was made during the run.
                             Check(!QDir(dir).entryList({"*.bak"}, QDir::Files).isEmpty(), "the old file kept as .bak");
                             dialog->CancelBtn->Click();
                             form->Close();
                         },
                         "the run's end"});
        script.Start();
    });
    // A script that stopped early counts as one more failure. A timeout is not counted twice: it
    // has already failed a Check and set next to the end, so a timeout at the third of the four
    // steps alone reports 1 failed.
    std::printf("%d passed, %d failed\n", g_passed, g_failures + (script.next < script.steps.size() ? 1 : 0));
    return g_failures == 0 && script.next >= script.steps.size() ? 0 : 1;
}
