// The card window's layout text: the escaped field text and font text, one control to and from a layout
// line, filling the card from the folder's layout list and writing the card back into it (copying an
// inherited list and column list on the first change).
#include <memory>

#include "cards/CardCapFields.h"
#include "cards/CardDlg.h"
#include "cards/QvStrGrid.h"
#include "cards/core/CardLayoutText.h"
#include "charts/FontStr.h"
#include "folders/columns/CapInfoList.h"
#include "folders/defs/RuleFolder.h"
#include "recfile/values/CardEscape.h"
#include "vcl/controls/Edit.h"
#include "vcl/controls/Label.h"
#include "vcl/controls/Memo.h"
#include "views/GridFont.h"
#include "views/StringGridEx.h"

namespace {
TCardAlign CardAlignOf(TAlignment a) { return a == taCenter ? caCentre : a == taRightJustify ? caRight : caLeft; }

// Sets a font from a font text; an empty or unreadable field leaves the font as it is.
void FontFromField(TFont& font, const AnsiString& field) {
    if (!field.IsEmpty()) TCardDlg::SetFontFromStr(font, field);
}

// Bounds from fields 1 to 4 (left 0, top 0, width 64, height 24 when missing or unreadable).
void SetBoundsFrom(QWidget* w, const TCardLayoutLine& line) {
    w->setGeometry(line.Coordinate(1, 0), line.Coordinate(2, 0), line.Coordinate(3, 64), line.Coordinate(4, 24));
}

// The parent's scroll positions when the control sits in a scroll box.
void ParentScroll(QWidget* control, int& hx, int& vy) {
    hx = vy = 0;
    if (TScrollBox* box = control ? TScrollBox::Holding(control->parentWidget()) : nullptr) {
        // Without a scroll box both values stay 0, so callers can add them in either case.
        hx = box->HorzPosition();
        vy = box->VertPosition();
    }
}
}  // namespace

// ---- Escaped field text and font text.

AnsiString TCardDlg::EscapeStr(const AnsiString& text) { return CardEscapeStr(text); }
AnsiString TCardDlg::UnescapeStr(const AnsiString& text) { return CardUnescapeStr(text); }
AnsiString TCardDlg::StrFromFont(const TFont& font) { return ::StrFromFont(font); }
bool TCardDlg::SetFontFromStr(TFont& font, const AnsiString& text) { return ::SetFontFromStr(font, text); }

// ---- One control.

AnsiString TCardDlg::StrFromControl(TForm* form, QWidget* control) {
    // Writes one control as a layout line that ControlFromStr can read back. The fields X and Y
    // depend on the kind: the balloon point for a card frame, the stripe and fixed colours for a
    // grid. Null or a widget that is no TControl gives an empty text.
    TCardLineValues v;
    auto* tc = dynamic_cast<TControl*>(control);
    if (!control || !tc) return AnsiString();
    const AnsiString formFont = form ? StrFromFont(form->Font()) : AnsiString();
    int hx = 0, vy = 0;
    ParentScroll(control, hx, vy);
    // Lines hold positions in the scrolled content, not in the visible part. A frame at y -20 with
    // the box scrolled down by 100 is written as 80, so saving gives the same line wherever the
    // box is scrolled.
    v.Left = control->x() + hx;
    v.Top = control->y() + vy;
    v.Width = control->width();
    v.Height = control->height();
    v.Color = clWindow;
    v.X = v.Y = clWindow;
    if (auto* memo = dynamic_cast<TCustomMemo*>(control)) {
        v.Kind = "Memo";
        v.Font = StrFromFont(tc->Font());
        v.Text = memo->Text();
        v.Color = tc->Color();
        if (auto* frame = dynamic_cast<TQvCardMemo*>(control)) {
            v.Flags = CardFrameFlagsOf(frame->GetBorderStyle() == bsSingle, CardAlignOf(frame->GetAlignment()),
                                       frame->GetShowMode(), static_cast<TQvBalloon::TBody>(frame->BalloonType),
                                       frame->HtmlEscape);
            const TPoint pt = frame->GetBalloonPt();
            const bool balloon = frame->GetShowMode() == cmBalloon;
            // The balloon point is shifted like the frame, but only in balloon mode; in other
            // modes the stored point is written as it is.
            v.X = pt.X + (balloon ? hx : 0);
            v.Y = pt.Y + (balloon ? vy : 0);
            v.Z = frame->ItemState;
        } else {
            v.Flags = CardEditFlagsOf(memo->frameShape() != QFrame::NoFrame, caLeft);
        }
    } else if (auto* edit = dynamic_cast<TEdit*>(control)) {
        v.Kind = "Edit";
        v.Font = StrFromFont(tc->Font());
        v.Text = edit->Text();
        v.Flags = static_cast<int>(tc->Tag);
        v.Color = tc->Color();
    } else if (auto* grid = dynamic_cast<TStringGridEx*>(control)) {
        v.Kind = "StrGrid";
        v.Font = StrFromFont(tc->Font());
        auto* card = dynamic_cast<TQvStrGrid*>(control);
        v.Flags = card && card->GetHideCapRow() ? 65536 : 0;
        v.Color = tc->Color();
        v.X = grid->StripeColor();
        v.Y = grid->FixedColor();
    } else if (auto* label = dynamic_cast<TLabel*>(control)) {
        v.Kind = "Label";
        v.Font = StrFromFont(tc->Font());
        v.Text = label->Caption();
        v.Flags = static_cast<int>(tc->Tag);
        v.Color = tc->Color();
    } else if (auto* box = dynamic_cast<TQvCardBox*>(control)) {
        v.Kind = "QvCardBox";
        v.Flags = box->ParentColor ? 1 : 0;
        v.Color = tc->Color();
    } else if (dynamic_cast<TForm*>(control)) {
        v.Kind = "Form";
        v.Flags = static_cast<int>(tc->Tag);
    } else {
        v.Kind = "Ctrl";
        v.Flags = static_cast<int>(tc->Tag);
    }
    // A font equal to the form's is left out of the line. On reading, the empty field leaves the
    // new control's font untouched.
    if (v.Font == formFont) v.Font = AnsiString();
    return CardLayoutLineText(v);
}

// Builds the control a line describes, or returns null when the line cannot be read. With a null
// owner, and for a QvCardBox in any case, nothing else owns the result and the caller must delete
// it.
QWidget* TCardDlg::ControlFromStr(QWidget* owner, const AnsiString& line) {
    TCardLayoutLine read;
    if (!ReadCardLayoutLine(line, read)) return nullptr;
    // The later fields are optional: each use of fields 8 to 11 looks at this count first, so a
    // short line leaves the defaults in place.
    const int n = static_cast<int>(read.Fields.size());
    const AnsiString font = read.Fields[5];
    QWidget* made = nullptr;
    if (read.Kind == "Memo") {
        auto* frame = new TQvCardMemo;
        if (owner) frame->SetParent(owner);
        TFont f;
        f.Assign(frame->Font());
        FontFromField(f, font);
        frame->AssignFont(f);
        frame->SetText(read.Text);
        if (read.HasFlags) {
            const int flags = read.Flags;
            frame->SetBorderStyle(flags & CardFrameFlags::Border ? bsSingle : bsNone);
            if (flags & CardFrameFlags::Centre) frame->SetAlignment(taCenter);
            else if (flags & CardFrameFlags::Right) frame->SetAlignment(taRightJustify);
            frame->SetBalloonType(static_cast<TQvShape::TShapeType>(CardBodyOfFlags(flags)));
            frame->SetHtmlEscape(!(flags & CardFrameFlags::NoHtmlEscape));
            const TCMShowMode mode = read.ShowMode();
            if (mode != cmText) frame->SetShowMode(mode);
        }
        if (n > 8) frame->SetColor(read.Number(8, clWindow));
        // The base colours are taken after the font and colour fields have been applied, so they
        // hold the line's own colours and not those of a new frame.
        frame->BaseColor = frame->Color();
        frame->BaseFontColor = frame->Font().Color();
        // The bounds come before the balloon point because its fallback is worked out from them: a
        // frame at top 40 and 24 high gets its point at 72.
        frame->SetBounds(read.Coordinate(1, 0), read.Coordinate(2, 0), read.Coordinate(3, 64), read.Coordinate(4, 24));
        // A balloon point that is no number falls back below the frame.
        if (n > 10)
            frame->SetBalloonPt(
                TPoint{read.Coordinate(9, frame->Left()), read.Coordinate(10, frame->Top() + frame->Height() + 8)});
        if (n > 11) frame->ItemState = read.Number(11, 0);
        made = frame;
    } else if (read.Kind == "Edit") {
        auto* edit = new TEdit(owner);
        FontFromField(edit->Font(), font);
        edit->SetText(read.Text);
        edit->SetColor(n > 8 ? read.Number(8, clWindow) : clWindow);
        made = edit;
    } else if (read.Kind == "StrGrid") {
        auto* grid = new TQvStrGrid(owner);
        TFont f;
        f.Assign(grid->Font());
        FontFromField(f, font);
        SetGridFont(grid, f);
        // The same bit that StrFromControl writes as 65536.
        if (read.HasFlags) grid->SetHideCapRow((read.Flags & 0x10000) != 0);
        if (n > 10) {
            grid->SetColor(read.Number(8, clWindow));
            grid->SetStripeColor(read.Number(9, clWindow));
            grid->SetFixedColor(read.Number(10, clBtnFace));
        }
        made = grid;
    } else if (read.Kind == "Label") {
        auto* label = new TLabel(owner);
        FontFromField(label->Font(), font);
        label->SetCaption(read.Text);
        label->SetColor(n > 8 ? read.Number(8, clWindow) : clWindow);
        made = label;
    } else if (read.Kind == "QvCardBox") {
        auto* box = new TQvCardBox(nullptr);
        if (n > 8) {
            box->ParentColor = read.Number(7, 0) != 0;
            // The stored colour is applied only when the box does not take its parent's;
            // FillLayoutLines passes both on to the real card box.
            if (!box->ParentColor) box->SetColor(read.Number(8, clBtnFace));
        }
        made = box;
    } else {
        // Any other kind, such as the window's own "Form" line, becomes a plain label that carries
        // just bounds and tag. SaveWindowSize and FillLayoutLines read the window size from it.
        made = new TLabel(owner);
    }
    if (read.Kind != "Memo") SetBoundsFrom(made, read);
    // Applies to frames too, whose tag is then the flags number. FillLayoutLines replaces it with
    // a negative one, which SaveColumns relies on.
    if (read.HasFlags)
        if (auto* tc = dynamic_cast<TControl*>(made)) tc->Tag = read.Number(7, 0);
    return made;
}

// Replaces the text of one layout line in place. Only a list the folder holds itself is changed,
// not an inherited one. A missing list, an index out of range or a line that cannot be read gives
// false and leaves the list as it was.
bool TCardDlg::ExchCardMemoText(CRuleFolder* folder, int index, const AnsiString& text) {
    TStringList* list = folder ? folder->CardInfoList.get() : nullptr;
    if (!list || index < 0 || index >= list->Count()) return false;
    AnsiString line;
    if (!ExchCardLineText(list->Strings(index), text, line)) return false;
    list->Put(index, line);
    return true;
}

// ---- The card and its layout list.

void TCardDlg::FillLayoutLines(bool forPrint) {
    if (!LayoutList) return;
    int tag = -1;
    for (int i = 0; i < LayoutList->Count(); ++i, --tag) {
        if (i == 0 && forPrint) continue;
        QWidget* made = ControlFromStr(this, LayoutList->Strings(i));
        if (!made) continue;
        if (i == 0) {
            resize(made->width(), made->height());
            delete made;
        } else if (auto* box = dynamic_cast<TQvCardBox*>(made)) {
            if (!box->ParentColor && !forPrint) CardBox1->SetColor(box->Color());
            if (!forPrint) CardBox1->ParentColor = box->ParentColor;
            delete made;
        } else {
            const QRect r = made->geometry();
            if (auto* frame = dynamic_cast<TQvCardMemo*>(made)) {
                frame->SetParent(CardBox1->Content());
                frame->Tag = tag;
                // The reverse of StrFromControl: the scroll position is taken off again, so a
                // stored 80 in a box scrolled by 100 lands at -20.
                frame->SetBounds(r.x() - CardBox1->HorzPosition(), r.y() - CardBox1->VertPosition(), r.width(),
                                 r.height());
                frame->SetVisible(true);
                frame->SetShowMode(frame->GetShowMode());
            } else {
                made->setParent(CardBox1->Content());
                made->setGeometry(r.translated(-CardBox1->HorzPosition(), -CardBox1->VertPosition()));
                // Qt hides a widget when it gets a new parent, so it has to be shown again.
                made->show();
            }
        }
    }
}

bool TCardDlg::SaveWindowSize() {
    if (!LayoutList) return false;
    while (LayoutList->Count() < 1) LayoutList->Add(AnsiString());
    // The stored line is turned into a temporary control so that only width, height and tag are
    // compared. Other differences in the text do not count as a change; the control is deleted
    // when the method ends.
    std::unique_ptr<QWidget> read(ControlFromStr(nullptr, LayoutList->Strings(0)));
    if (read && read->width() == width() && read->height() == height() &&
        dynamic_cast<TControl*>(read.get())->Tag == Tag)
        return false;
    LayoutList->Put(0, StrFromControl(this, this));
    return true;
}

// Writes the card's layout back and returns the number of changes. Inherited lists are worked on
// as copies, and the folder gets lists of its own only if that number ends above 0; otherwise it
// goes on inheriting.
int TCardDlg::SaveColumns() {
    CRuleFolder* def = GetRuleFolder();
    int changes = 0;
    // 1. An inherited layout list is copied; the copy is used until it proves changed.
    std::unique_ptr<TStringList> ownLayout;
    if (def && !def->CardInfoList) {
        ownLayout = std::make_unique<TStringList>();
        if (TStringList* inherited = def->SearchCardInfoList()) ownLayout->Assign(*inherited);
        // The steps below write through LayoutList, so it points to the copy from here on and the
        // ancestor's list is not touched.
        LayoutList = ownLayout.get();
    }
    // 2. Likewise the inherited column list.
    std::unique_ptr<CCapInfoList> ownColumns;
    CCapInfoList* inheritedColumns = nullptr;
    if (def && !def->CapInfoList) {
        inheritedColumns = def->SearchCapInfoList();
        // The clones have to be made before step 5 edits the descriptors, because they keep the
        // values as they were and go to the ancestor in step 8.
        if (inheritedColumns) ownColumns.reset(CardCap::CloneList(inheritedColumns));
    }
    // 3.
    RestoreCardMacro();
    // 4.
    if (SaveWindowSize()) ++changes;
    // 5.
    for (int i = 0; i < CardBox1->Columns.Count(); ++i) changes += SaveColFromCap(CardBox1->Columns.GetItem(i), ColumnCap(i));
    // 6.
    if (LayoutList) {
        while (LayoutList->Count() < 2) LayoutList->Add(AnsiString());
        const AnsiString boxLine = StrFromControl(this, CardBox1);
        if (LayoutList->Strings(1) != boxLine) {
            LayoutList->Put(1, boxLine);
            ++changes;
        }
        int next = 2;
        for (TQvCardMemo* frame : FrameHost->Frames()) {
            // Frames of card columns have their grid column as tag and were stored in their
            // descriptors in step 5, so they get no layout line.
            if (frame->Tag >= 0) continue;
            const AnsiString line = StrFromControl(this, frame);
            while (LayoutList->Count() <= next) LayoutList->Add(AnsiString());
            if (LayoutList->Strings(next) != line) {
                LayoutList->Put(next, line);
                ++changes;
            }
            ++next;
        }
        // Lines left over from removed frames are cut from the end, one change each: with 5 lines
        // and 2 free frames next is 4, and one line goes.
        while (LayoutList->Count() > next) {
            LayoutList->Delete(LayoutList->Count() - 1);
            ++changes;
        }
    }
    // 7.
    if (ownLayout) {
        if (changes > 0) def->CardInfoList = std::move(ownLayout);
        // Looked up again in both cases. After a change it finds the list just moved into the
        // folder; without one it returns to the inherited list before the copy is destroyed at the
        // end of the method.
        LayoutList = def->SearchCardInfoList();
    }
    // 8. The descriptors the card edited move into the folder's own list; the ancestor gets the clones.
    if (ownColumns && changes > 0) {
        // The descriptors change places and not their contents, so the pointers held by the grid's
        // title row stay valid and now belong to the folder's own list. Without changes this is
        // skipped and the clones are freed.
        CardCap::ExchangeItems(inheritedColumns, ownColumns.get());
        def->CapInfoList = std::move(ownColumns);
    }
    return changes;
}
