// The desktop check of the folder editing window on the real program: under a virtual X display, runs
// talvenor on a copy of the bundled sample, selects 2024年 below the sales folder and runs the folder edit
// command: the window must show the definition tree and the edit frame side by side, the folder selected
// in the tree and its path in the caption. With a second argument the screen is saved there as a picture
// while the window is open.
//
//   fol_edit_drive <sample-data folder> [picture.png]
#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QTemporaryDir>

#include <string>
#include <vector>

#include "app/foldedit/EditAllFolDlg.h"
#include "app/main/MainForm.h"
#include "app/main/ProgramMain.h"
#include "app/tree/RuleTreeFrame.h"
#include "app/tree/TreeNodeData.h"
#include "editors/folders/FolEditFrame.h"
#include "folders/runtime/DbFolder.h"
#include "tests/app/desktop/DriveUtil.h"
#include "vcl/controls/ActionList.h"
#include "vcl/controls/Edit.h"

using namespace drive;

namespace {

TEditAllFolDlg* OpenWindow() {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* d = dynamic_cast<TEditAllFolDlg*>(top); d && d->isVisible()) return d;
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    g_program = "fol_edit_drive";
    QTemporaryDir work;
    const QString data = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const QString picture = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    if (!work.isValid() || !CopySample(data, work.path())) {
        std::printf("fol_edit_drive: the sample cannot be prepared\n0 passed, 1 failed\n");
        return 1;
    }
    std::string base = QDir(work.path()).filePath("talvenor-sample").toStdString();
    std::vector<char*> args = {argv[0], base.data()};
    int programArgc = static_cast<int>(args.size());
    Script script;
    RunTalvenor(programArgc, args.data(), [&](TFormMain* form) {
        TTreeView* tree = form->TreeView1;
        auto node = [tree](const char* text) { return FindNode(tree->Items()->GetFirstNode(), text); };
        auto& steps = script.steps;
        steps.push_back({[=] { return node("売上") != nullptr; }, [=] { node("売上")->Expand(false); },
                         "the tree shows the sales folder"});
        steps.push_back({[=] { return node("2024年") != nullptr; }, [=] { Click(tree, node("2024年")); },
                         "the year folder"});
        steps.push_back({[=] { return tree->Selected() == node("2024年"); },
                         [=] {
                             form->PopupMenuTVPopup(nullptr);
                             Check(form->FolEdit->Enabled(), U("フォルダ編集 is offered for 2024年"));
                             // Modal: the next steps run from inside the window's loop.
                             QTimer::singleShot(0, [=] { form->FolEdit->Execute(); });
                         },
                         "2024年 selected"});
        steps.push_back({[] { return OpenWindow() != nullptr; },
                         [=] {
                             TEditAllFolDlg* d = OpenWindow();
                             CDbFolder* year = NodeFolder(node("2024年"));
                             const AnsiString path = year ? year->GetFullName() : AnsiString();
                             Check(d->Caption() == "フォルダ編集 - " + path, U("the caption shows the folder's path"));
                             const QRect treeArea(d->TreeFrame->mapTo(d, QPoint(0, 0)), d->TreeFrame->size());
                             const QRect editArea(d->EditFrame->mapTo(d, QPoint(0, 0)), d->EditFrame->size());
                             Check(d->TreeFrame->isVisible() && d->EditFrame->isVisible() &&
                                       treeArea.right() < editArea.left() && treeArea.width() > 100 &&
                                       editArea.width() > 300 && treeArea.top() < editArea.bottom() &&
                                       editArea.top() < treeArea.bottom(),
                                   "the tree and the edit frame stand side by side");
                             TTreeNode* selected = d->TreeFrame->TreeView1->Selected();
                             Check(selected && selected->Text() == "2024年", U("the tree has 2024年 selected"));
                             Check(d->EditFrame->EditName->Text() == "2024年", U("the frame shows 2024年"));
                             QTimer::singleShot(800, [=] {
                                 if (!picture.isEmpty())
                                     Check(QGuiApplication::primaryScreen()->grabWindow(0).save(picture),
                                           "the screen is saved");
                                 d->ActClose->Execute();
                                 QTimer::singleShot(300, [=] { form->Close(); });
                             });
                         },
                         "the folder editing window"});
        script.Start();
    });
    std::printf("%d passed, %d failed\n", g_passed, g_failures + (script.next < script.steps.size() ? 1 : 0));
    return g_failures == 0 && script.next >= script.steps.size() ? 0 : 1;
}
