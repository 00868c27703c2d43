// The desktop check of folder drags on the real program: under a virtual X display, runs talvenor on a
// copy of the bundled sample, opens the sales folder and drags 2023年 onto the upper third of 2024年 with
// the mouse: it must stand before 2024年 in the tree and in the saved tree file; dragged again with Ctrl it
// is copied under a name of its own; the sales folder dragged into its own child changes nothing.
//
//   tree_drag_drive <sample-data folder>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <string>
#include <vector>

#include "app/main/MainForm.h"
#include "app/main/ProgramMain.h"
#include "app/tree/TreeDropMark.h"
#include "folders/defs/TopRuleFolder.h"
#include "tests/app/desktop/DriveUtil.h"

using namespace drive;

namespace {

// The names of the children of the tree file's sales folder, read from the file as the program reads it.
std::vector<AnsiString> SavedSalesChildren() {
    CTopRuleFolder root;
    root.SetIniFileName("talvenor-sample", "talvenor-sample");
    std::vector<AnsiString> names;
    if (!root.ReadFromFile()) return names;
    for (int i = 0; i < root.Children.Count(); ++i)
        if (root.Children.Get(i)->Name == "売上")
            for (int k = 0; k < root.Children.Get(i)->Children.Count(); ++k)
                names.push_back(root.Children.Get(i)->Children.Get(k)->Name);
    return names;
}

std::vector<AnsiString> Texts(TTreeNode* node) {
    std::vector<AnsiString> texts;
    for (int i = 0; node && i < node->Count(); ++i) texts.push_back(node->Item(i)->Text());
    return texts;
}

// Drags from's row to the point of tree's rows with the mouse (the pressed view keeps the mouse).
void Drag(TTreeView* tree, TTreeNode* from, QPoint to, Qt::KeyboardModifiers keys) {
    tree->scrollToItem(from);
    const QPoint start = tree->visualItemRect(from).center();
    QTest::mousePress(tree->viewport(), Qt::LeftButton, Qt::NoModifier, start);
    QTest::mouseMove(tree->viewport(), start + QPoint(0, 8));
    QTest::mouseMove(tree->viewport(), to);
    QTest::mouseRelease(tree->viewport(), Qt::LeftButton, keys, to);
}

QPoint UpperThird(TTreeView* tree, TTreeNode* node) {
    const QRect r = TTreeDropMark::TextRect(tree, node);
    return QPoint(r.center().x(), r.top() + 2);
}

}  // namespace

int main(int argc, char** argv) {
    g_program = "tree_drag_drive";
    QTemporaryDir work;
    const QString data = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (!work.isValid() || !CopySample(data, work.path())) {
        std::printf("tree_drag_drive: the sample cannot be prepared\n0 passed, 1 failed\n");
        return 1;
    }
    std::string base = QDir(work.path()).filePath("talvenor-sample").toStdString();
    std::vector<char*> args = {argv[0], base.data()};
    int programArgc = static_cast<int>(args.size());
    Script script;
    RunTalvenor(programArgc, args.data(), [&](TFormMain* form) {
        TTreeView* tree = form->TreeView1;
        auto node = [tree](const char* text) { return FindNode(tree->Items()->GetFirstNode(), text); };
        auto position = [](const std::vector<AnsiString>& names, const char* name) {
            return std::find(names.begin(), names.end(), AnsiString(name)) - names.begin();
        };
        auto& steps = script.steps;
        steps.push_back({[=] { return node("売上") != nullptr; }, [=] { node("売上")->Expand(false); },
                         "the tree shows the sales folder"});
        steps.push_back({[=] { return node("2023年") && node("2024年"); },
                         [=] { Drag(tree, node("2023年"), UpperThird(tree, node("2024年")), Qt::NoModifier); },
                         "the year folders"});
        steps.push_back({[=] { return position(Texts(node("売上")), "2023年") < position(Texts(node("売上")), "2024年"); },
                         [=] {
                             Check(position(Texts(node("売上")), "2023年") + 1 == position(Texts(node("売上")), "2024年"),
                                   U("2023年 stands right before 2024年 in the tree"));
                             Check(form->TopFolder->WriteToFile(), "the tree file is saved");
                             const std::vector<AnsiString> saved = SavedSalesChildren();
                             Check(saved == Texts(node("売上")), U("the saved tree file keeps the order"));
                             Drag(tree, node("2023年"), UpperThird(tree, node("2024年")), Qt::ControlModifier);
                         },
                         "2023年 moved before 2024年"});
        const size_t before = 8;
        steps.push_back({[=] { return Texts(node("売上")).size() > before; },
                         [=] {
                             const std::vector<AnsiString> names = Texts(node("売上"));
                             Check(names.size() == before + 1 &&
                                       std::count(names.begin(), names.end(), AnsiString("2023年")) == 1,
                                   U("with Ctrl 2023年 is copied under a name of its own"));
                             Drag(tree, node("売上"), tree->visualItemRect(node("2024年")).center(), Qt::NoModifier);
                             QTimer::singleShot(500, [=] {
                                 Check(Texts(node("売上")) == names, U("a move into the folder's own child is refused"));
                                 // The copy stays unsaved: closing asks nothing.
                                 form->TopFolder->ModCountPlus(-form->TopFolder->GetModCount());
                                 form->UpdateFileSaveFol();
                                 form->Close();
                             });
                         },
                         "the copy"});
        script.Start();
    });
    std::printf("%d passed, %d failed\n", g_passed, g_failures + (script.next < script.steps.size() ? 1 : 0));
    return g_failures == 0 && script.next >= script.steps.size() ? 0 : 1;
}
