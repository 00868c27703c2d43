// The condition diagram of the main window on the bundled sample: 外見の設定's page 検索条件図 gives the
// diagram the colour and font chosen there (read from the diagram's pixels and the font it draws in), the
// settings file keeps them with the diagram's visibility under ScrollBox1FB and the next start shows them;
// the condition dialog of the diagram's commands offers no choice of a new folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <memory>

#include "MenuSteps.h"
#include "SampleWindowFixture.h"
#include "app/looks/SetLooksDlg.h"
#include "editors/conditions/CondDlg.h"
#include "editors/diagram/FlowBox.h"
#include "rtl/IniFile.h"
#include "tests/QtTestSupport.h"
#include "vcl/controls/Bevel.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/ColorBox.h"
#include "vcl/controls/ComboBox.h"
#include "vcl/controls/PageControl.h"
#include "vcl/controls/PaintBox.h"

namespace {

struct DiagramLooks : SampleWindow {
    // The diagram shown with 表示 → 検索条件図 on the listed folder 大口取引.
    void ShowDiagram() {
        Node("売上")->Expand(false);
        QApplication::processEvents();
        List("大口取引（10万円以上）");
        Activate(w.get());
        ChooseMenu(w->MainMenu2, "表示", "検索条件図");
        ASSERT_TRUE(w->FlowBox->isVisible());
    }
    // Closes the window (nothing to save) and starts it again on the same files.
    void Restart() {
        w->close();
        QApplication::processEvents();
        w.reset();
        const AnsiString out = dir.path().toStdString().c_str();
        w = std::make_unique<TFormMain>(std::vector<AnsiString>{out + "/talvenor-sample"}, out + "/talvenor");
        w->resize(900, 600);
        ShowAndWait(w.get());
    }
};

TEST_F(DiagramLooks, ThePageOfTheDiagramColoursItAndSetsItsFontWhichTheSettingsKeep) {
    ShowDiagram();
    AnsiString font;
    ChooseMenu(w->MainMenu2, "ファイル", "外見の設定", [&] {
        auto* dlg = WaitForModal<TSetLooksDlg>();
        ASSERT_NE(dlg, nullptr);
        QTabBar* tabs = dlg->PageControl1->tabBar();
        const int page = dlg->PageControl1->indexOf(dlg->TabSheet3);
        if (!tabs->isTabVisible(page)) {
            ADD_FAILURE() << "the page 検索条件図 is not shown";
            QTest::mouseClick(dlg->CancelBtn, Qt::LeftButton);
            return;
        }
        QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(page).center());
        ASSERT_EQ(dlg->PageControl1->ActivePage(), dlg->TabSheet3);
        // The colour with the arrow keys from the one shown, the font the next one of the list.
        TColorBox* box = dlg->ColorBox[3];
        const int index = box->findData(QVariant(static_cast<qlonglong>(clYellow)));
        ASSERT_GE(index, 0);
        box->setFocus();
        for (int i = box->currentIndex(); i < index; ++i) QTest::keyClick(box, Qt::Key_Down);
        for (int i = box->currentIndex(); i > index; --i) QTest::keyClick(box, Qt::Key_Up);
        ASSERT_EQ(box->Selected(), clYellow);
        TComboBox* names = dlg->FontBox[3];
        ASSERT_GE(names->ItemCount(), 2);
        names->setFocus();
        QTest::keyClick(names, names->ItemIndex() + 1 < names->ItemCount() ? Qt::Key_Down : Qt::Key_Up);
        font = names->Text();
        QTest::mouseClick(dlg->OKBtn, Qt::LeftButton);
    });
    ASSERT_FALSE(font.IsEmpty());
    // Painted: the diagram's ground away from its boxes; drawn in the chosen font.
    TPaintBox* figure = w->FlowBox->PaintBox();
    figure->update();
    QApplication::processEvents();
    const QImage shot = Picture(figure);
    EXPECT_EQ(PixelAt(shot, shot.width() - 3, shot.height() - 3), ColorToRGB(clYellow));
    EXPECT_EQ(figure->Font().Name(), font);

    Restart();
    TIniFile ini("talvenor-sample.ini");
    EXPECT_EQ(ini.ReadInteger("ScrollBox1FB", "Color", -1), clYellow);
    EXPECT_TRUE(ini.ReadBool("ScrollBox1FB", "Visible", false));
    EXPECT_NE(ini.ReadString("ScrollBox1FB", "Font", "").Pos(font), 0);
    EXPECT_TRUE(w->FlowBox->isVisible());
    EXPECT_EQ(w->FlowBox->Color(), clYellow);
    EXPECT_EQ(w->FlowBox->PaintBox()->Font().Name(), font);
}

// Every page names its target's font in its font box, also when the target's font is one this machine does
// not have (the window's designed Tahoma): then the family it is drawn in.
TEST_F(DiagramLooks, EveryFontBoxNamesTheFontItsTargetDrawsIn) {
    Activate(w.get());
    std::vector<std::string> names;
    ChooseMenu(w->MainMenu2, "ファイル", "外見の設定", [&] {
        auto* dlg = WaitForModal<TSetLooksDlg>();
        ASSERT_NE(dlg, nullptr);
        QTabBar* tabs = dlg->PageControl1->tabBar();
        for (TTabSheet* sheet : {dlg->TabSheet1, dlg->TabSheet2, dlg->TabSheet3, dlg->TabSheet4}) {
            QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(dlg->PageControl1->indexOf(sheet)).center());
            for (int k = 1; k <= 4; ++k)
                if (dlg->FontBox[k]->isVisible()) names.push_back(dlg->FontBox[k]->Text().str());
        }
        QTest::mouseClick(dlg->CancelBtn, Qt::LeftButton);
    });
    ASSERT_EQ(names.size(), 4u);
    for (const std::string& name : names) EXPECT_FALSE(name.empty());
    EXPECT_EQ(names[3], ToAnsi(QFontInfo(w->font()).family()).str());
}

TEST_F(DiagramLooks, TheConditionDialogOfTheDiagramOffersNoNewFolder) {
    ShowDiagram();
    bool shown = false, choice = true;
    QTimer timer;
    WhenModalShown<TCondDlg>(timer, [&](TCondDlg* d) {
        shown = true;
        choice = d->Panel2->isVisible();
        // The buttons lie right under the comparison.
        EXPECT_LT(d->OKBtn->geometry().top(), d->Panel2->geometry().top());
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : d, Qt::Key_Escape);
    });
    QWidget* figure = w->FlowBox->PaintBox();
    ASSERT_TRUE(ChoosePopupItem(figure, QPoint(figure->width() - 5, figure->height() - 5), "AND条件追加"));
    for (int i = 0; i < 400 && !shown; ++i) QTest::qWait(5);
    EXPECT_TRUE(shown);
    EXPECT_FALSE(choice);
}

}  // namespace
