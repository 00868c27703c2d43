// A result frame standing in a card text frame.
#include "app/frame/CardResultView.h"

#include "app/frame/GridChartFrame.h"
#include "cards/CardResultFrame.h"
#include "cards/QvCardBox.h"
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

}  // namespace

void InstallCardResultViews(bool on) {
    SetCardResultFrameFactory(on ? TCardResultFrameFactory([](QWidget* parent) -> ICardResultFrame* {
        return new TCardResultView(parent);
    })
                                 : TCardResultFrameFactory());
}
