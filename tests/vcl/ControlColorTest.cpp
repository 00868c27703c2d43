// A colour given to a control shows on screen for every control class that has one: its ground is painted
// in it (a text box's, list's or tree's under its content), the controls on a coloured panel or bar show it
// through, and a font's colour is the colour of the text. Push buttons have no colour of their own.
#include <gtest/gtest.h>

#include <functional>

#include "tests/QtTestSupport.h"
#include "vcl/Form.h"
#include "vcl/ScrollBox.h"
#include "vcl/controls/Bevel.h"
#include "vcl/controls/CheckBox.h"
#include "vcl/controls/Edit.h"
#include "vcl/controls/Label.h"
#include "vcl/controls/ListBox.h"
#include "vcl/controls/Memo.h"
#include "vcl/controls/StatusBar.h"
#include "vcl/controls/ToolBar.h"
#include "vcl/controls/TreeView.h"

namespace {
struct Made {
    const char* name;
    std::function<TControl*(QWidget*)> make;
};

const Made kClasses[] = {
    {"panel", [](QWidget* p) { return new TPanel(p); }},
    {"bevel", [](QWidget* p) { return new TBevel(p); }},
    {"tree", [](QWidget* p) { return new TTreeView(p); }},
    {"list", [](QWidget* p) { return new TListBox(p); }},
    {"edit", [](QWidget* p) { return new TEdit(p); }},
    {"memo", [](QWidget* p) { return new TMemo(p); }},
    {"tool bar", [](QWidget* p) { return new TToolBar(p); }},
    {"cool bar",
     [](QWidget* p) {
         auto* bar = new TCoolBar(p);
         bar->AddBand(new TToolBar(bar));
         return bar;
     }},
    {"status bar", [](QWidget* p) { return new TStatusBar(p); }},
    {"scroll box", [](QWidget* p) { return new TScrollBox(p); }},
    {"check box", [](QWidget* p) { return new TCheckBox(p); }},
    {"label", [](QWidget* p) { return new TLabel(p); }},
};

bool Near(const QColor& c, TColor want) {
    const QColor w = ToQColor(want);
    return std::abs(c.red() - w.red()) < 8 && std::abs(c.green() - w.green()) < 8 && std::abs(c.blue() - w.blue()) < 8;
}
}  // namespace

TEST(ControlColor, EveryClassPaintsItsColourLiveAndWhenGivenAtTheStart) {
    for (const Made& m : kClasses) {
        SCOPED_TRACE(m.name);
        for (bool beforeShow : {true, false}) {
            SCOPED_TRACE(beforeShow ? "given before showing" : "given while shown");
            TForm form;
            form.resize(220, 140);
            TControl* c = m.make(&form);
            c->SetBounds(10, 10, 160, 100);
            if (beforeShow) c->SetColor(clYellow);
            ShowAndWait(&form);
            if (!beforeShow) c->SetColor(clYellow);
            QApplication::processEvents();
            // Most of the control (its frame left aside) is yellow.
            const QImage img = Picture(c->Widget());
            const QRect inner = img.rect().adjusted(3, 3, -3, -3);
            ASSERT_GT(inner.height(), 10);
            const int yellow = CountPixels(img, inner, [](const QColor& q) { return Near(q, clYellow); });
            EXPECT_GT(yellow, inner.width() * inner.height() / 2);
        }
    }
}

TEST(ControlColor, ControlsOnAColouredPanelShowItThrough) {
    TForm form;
    form.resize(220, 140);
    auto* panel = new TPanel(&form);
    panel->SetBounds(0, 0, 220, 140);
    auto* box = new TCheckBox(panel);
    box->SetBounds(10, 10, 150, 30);
    auto* label = new TLabel(panel);
    label->SetBounds(10, 60, 150, 30);
    ShowAndWait(&form);
    panel->SetColor(clAqua);
    QApplication::processEvents();
    for (QWidget* w : {static_cast<QWidget*>(box), static_cast<QWidget*>(label)}) {
        const QImage img = Picture(w);
        EXPECT_TRUE(Near(img.pixelColor(img.width() - 3, img.height() - 3), clAqua));
    }
}

TEST(ControlColor, AFontsColourIsTheTextsColour) {
    TForm form;
    form.resize(260, 120);
    auto* edit = new TEdit(&form);
    edit->SetBounds(10, 10, 240, 40);
    edit->Font().SetHeight(-28);
    edit->SetText("■■■■");
    auto* label = new TLabel(&form);
    label->SetBounds(10, 60, 240, 40);
    label->Font().SetHeight(-28);
    label->SetCaption("■■■■");
    ShowAndWait(&form);
    for (TControl* c : {static_cast<TControl*>(edit), static_cast<TControl*>(label)}) {
        c->Font().SetColor(clRed);
        QApplication::processEvents();
        const QImage img = Picture(c->Widget());
        EXPECT_GT(CountPixels(img, img.rect(), IsReddish), 100);
    }
    // Disabled, the text is no longer drawn in the font's colour.
    edit->SetEnabled(false);
    QApplication::processEvents();
    const QImage img = Picture(edit);
    EXPECT_EQ(CountPixels(img, img.rect(), IsReddish), 0);
}
