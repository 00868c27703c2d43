// A result frame standing in a card text frame.
#include "app/frame/CardResultView.h"

#include <QPointer>

#include <string>

#include "app/frame/GridChartFrame.h"
#include "cards/CardDlg.h"
#include "cards/CardResultFrame.h"
#include "cards/QvCardBox.h"
#include "cards/QvCardMemo.h"
#include "folders/defs/RuleFolder.h"
#include "folders/runtime/DbFolder.h"
#include "views/StringGridEx.h"
#include "vcl/Menus.h"

namespace {

class TCardResultView : public TGridChartFrame, public ICardResultFrame {
public:
    explicit TCardResultView(QWidget* parent) : TGridChartFrame(parent) {
        // A card places its views itself: the frame is not dragged off the card, and, as a docking frame,
        // shows no title bar, edge handles or close button (which would take the view from under its frame).
        if (DragMI2) DragMI2->SetVisible(false);
        DragKind = dkDock;
        SetPanelVisible(false);
        if (TQvCardBox::ReferenceGrid) SetControlProperty(TQvCardBox::ReferenceGrid);
    }
    QWidget* Widget() override { return this; }
    int Kind() const override { return GetType(); }
    void SetKind(int kind) override { SetType(static_cast<TGcfType>(kind)); }
    void SetLooks(const TFont& font, TColor color) override {
        SetFont(font);
        SetColor(color);
    }
    void SetOnSettings(std::function<void()> settings) override {
        if (!SetupMI2) return;
        if (!ownSettings_) ownSettings_ = SetupMI2->OnClick;
        SetupMI2->OnClick = settings ? TNotifyEvent([settings](TObject*) { settings(); }) : ownSettings_;
    }

private:
    TNotifyEvent ownSettings_;  // the view's own looks dialog
};

// The card window a text frame stands on: the window holding the card box the frame lies in; null for a
// frame on no card box.
TCardDlg* CardWindowOf(TQvCardMemo& memo) {
    bool onBox = false;
    for (QWidget* w = memo.parentWidget(); w; w = w->parentWidget()) {
        if (dynamic_cast<TQvCardBox*>(w)) onBox = true;
        else if (auto* card = dynamic_cast<TCardDlg*>(w)) return onBox ? card : nullptr;
    }
    return nullptr;
}

// The path a frame's text names: its first line.
AnsiString PathOf(const AnsiString& text) {
    const std::string all = text.c_str();
    return AnsiString(all.substr(0, all.find_first_of("\r\n")).c_str());
}

// Binds the result view of a text frame on a card window with a folder to the folder its text names, found
// from the card's folder tree, and shows that folder's result: the view takes the folder's ratio, cross and
// orientation settings and chart style, and searches in the tree of the card's folder. An empty text or a
// path naming no folder leaves the view empty.
void BindCardResultView(TQvCardMemo& memo) {
    auto* view = dynamic_cast<TCardResultView*>(memo.ResultFrame);
    TCardDlg* card = CardWindowOf(memo);
    if (!view || !card || !card->Folder) return;
    const AnsiString path = PathOf(memo.GetText());
    CDbFolder* node = path.IsEmpty() ? nullptr : card->Folder->Path2Folder(path);
    view->SetDbFolder(node);
    if (node) {
        CRuleFolder* definition = node->GetDbFolder()->RuleFolder;
        if (definition) {
            view->SetFlagRatio(definition->SearchAction(CRuleFolder::ActRatioMask) == 0x40000000u);
            // The second form of the cross table is a bit of the edit mask, handed back only when the cross
            // setting is the definition's own.
            uint32_t editMask = 0;
            int cross = 0;
            if (definition->SearchAction(CRuleFolder::ActCrossMask, &editMask) == 0x10000000u)
                cross = (editMask & CRuleFolder::EditCrossB) ? 2 : 1;
            view->SetFlagCross(cross);
            view->SetCrossNum(definition->CrossNum);
            view->SetExchColRowSw(definition->SearchAction(CRuleFolder::ActOrientMask) == 0x200000u);
            view->SetChartStyle(definition->GetChartStyle());
        }
        view->SetGridShowNum(CDbFolder::GridShowNum);
    }
    // The tree is asked through the card at every refresh: the card's folder may be bound anew meanwhile.
    QPointer<TCardDlg> owner(card);
    view->SetOnGetTopFolder([owner](TObject*) -> CDbFolder* {
        return owner && owner->Folder ? owner->Folder->GetTopFolder() : nullptr;
    });
    view->SetChartEditDlg(nullptr);
    view->Update();
}

}  // namespace

void InstallCardResultViews(bool on) {
    SetCardResultFrameFactory(on ? TCardResultFrameFactory([](QWidget* parent) -> ICardResultFrame* {
        return new TCardResultView(parent);
    })
                                 : TCardResultFrameFactory());
    SetCardResultFrameBinder(on ? TCardResultFrameBinder(BindCardResultView) : TCardResultFrameBinder());
}
