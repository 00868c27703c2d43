// The statistics window over the statistics table.
#include "app/log/DebugInfoForm.h"

#include "app/log/RichEditFont.h"
#include "app/log/StatisticsTable.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/ListBox.h"
#include "vcl/controls/RichEdit.h"

TDebugInfoForm* DebugInfoForm = nullptr;

TDebugInfoForm::TDebugInfoForm(QWidget* owner) : TForm(owner) {
    SetCaption("デバッグ情報");
    setWindowFlag(Qt::Tool, true);
    resize(767, 319);
    ListBox1 = new TListBox(this);
    ListBox1->SetBounds(0, 0, 185, 319 - 40);
    ListBox1->SetAnchors(TAnchors{akLeft, akTop, akBottom});
    ListBox1->SetMultiSelect(true);
    Button1 = new TButton(this);
    Button1->SetCaption("表示");
    Button1->SetBounds(8, 319 - 33, 75, 25);
    Button1->SetAnchors(TAnchors{akLeft, akBottom});
    Button2 = new TButton(this);
    Button2->SetCaption("クリア");
    Button2->SetBounds(100, 319 - 33, 75, 25);
    Button2->SetAnchors(TAnchors{akLeft, akBottom});
    Rich = new TRichEdit(this);
    Rich->SetBounds(188, 0, 767 - 188, 319);
    Rich->SetAnchors(TAnchors{akLeft, akTop, akRight, akBottom});
    Rich->SetWordWrap(false);
    Rich->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    // The form's creation: the font, the selection kept visible, the names in table order.
    QvuSetRichEditFont(Rich);
    Rich->SetHideSelection(false);
    for (const TStatEntry& e : StatisticsTable()) ListBox1->AddItem(e.Name());

    Button1->OnClick = [this](TObject*) { Button1Click(); };
    Button2->OnClick = [this](TObject*) { Button2Click(); };
    ListBox1->OnDblClick = [this](TObject*) { ListBox1DblClick(); };
}

TDebugInfoForm::~TDebugInfoForm() {
    if (DebugInfoForm == this) DebugInfoForm = nullptr;
}

void TDebugInfoForm::AppendDump(int entry) { Rich->AddLine(StatisticsTable()[static_cast<size_t>(entry)].Dump()); }

void TDebugInfoForm::Button1Click() {
    for (int i = 0; i < ListBox1->Count(); ++i)
        if (ListBox1->Selected(i)) AppendDump(i);
    Rich->MoveCaretToEnd();
}

void TDebugInfoForm::Button2Click() {
    for (int i = 0; i < ListBox1->Count(); ++i)
        if (ListBox1->Selected(i)) StatisticsTable()[static_cast<size_t>(i)].Clear();
}

void TDebugInfoForm::ListBox1DblClick() {
    int i = ListBox1->ItemIndex();
    if (i < 0) return;
    AppendDump(i);
    Rich->MoveCaretToEnd();
}
