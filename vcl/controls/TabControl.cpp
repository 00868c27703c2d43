// TTabControl: a QTabBar beside a page widget.
#include "vcl/controls/TabControl.h"

#include <QPainter>
#include <QTabBar>

#include "vcl/Align.h"
#include "vcl/QtText.h"

namespace {
// The tab bar that lets its owner draw the tabs.
class OwnerTabBar : public QTabBar {
public:
    OwnerTabBar(TTabControl* owner) : QTabBar(owner), owner_(owner) {}

protected:
    void paintEvent(QPaintEvent* e) override {
        // Without a handler the style draws the tabs; with one, nothing but the handler's drawing
        // appears.
        if (!owner_->OnDrawTab) return QTabBar::paintEvent(e);
        QPainter painter(this);
        TCanvas& canvas = owner_->Canvas();
        // The painter lives on this call's stack, so the canvas has it just for the loop and gives
        // it up before the return.
        canvas.SetPainter(&painter);
        canvas.Font().Assign(owner_->Font());
        for (int i = 0; i < count(); ++i) {
            const QRect r = tabRect(i);
            // QRect's right and bottom are the last pixels inside, TRect's lie one past them: a
            // tab at 0 with width 80 has right() 79 and is passed on as 80.
            owner_->OnDrawTab(owner_, i, TRect{r.left(), r.top(), r.right() + 1, r.bottom() + 1}, i == currentIndex());
        }
        canvas.SetPainter(nullptr);
    }

private:
    TTabControl* owner_;
};
}  // namespace

// The tab bar and the page are children of this widget, so Qt deletes them with it.
TTabControl::TTabControl(QWidget* parent)
    : QWidget(parent), TControl(this), tabs_(new OwnerTabBar(this)), page_(new QWidget(this)) {
    RouteInput(this, tabs_, false);
    tabs_->setDrawBase(true);
    WatchChildLayout(page_);
    // Qt also sends this when the first tab is added, as the current index goes from -1 to 0.
    QObject::connect(tabs_, &QTabBar::currentChanged, [this](int) {
        if (OnChange) OnChange(this);
    });
    Arrange();
}

void TTabControl::AddTab(const AnsiString& caption) {
    tabs_->addTab(ToQString(caption));
    // A new tab can change the bar's size hint, which decides the split between tabs and page.
    Arrange();
}

QWidget* TTabControl::TabBar() const { return tabs_; }
int TTabControl::IndexOfTabAt(int X, int Y) const { return tabs_->tabAt(QPoint(X, Y)); }
int TTabControl::TabCount() const { return tabs_->count(); }
AnsiString TTabControl::TabCaption(int i) const { return ToAnsi(tabs_->tabText(i)); }
void TTabControl::SetTabCaption(int i, const AnsiString& caption) { tabs_->setTabText(i, ToQString(caption)); }
int TTabControl::TabIndex() const { return tabs_->currentIndex(); }
void TTabControl::SetTabIndex(int i) { tabs_->setCurrentIndex(i); }

void TTabControl::SetTabPosition(TTabPosition v) {
    position_ = v;
    // Indexed by TTabPosition, so the order must stay that of the enum: top, bottom, left, right.
    static const QTabBar::Shape shapes[] = {QTabBar::RoundedNorth, QTabBar::RoundedSouth, QTabBar::RoundedWest,
                                            QTabBar::RoundedEast};
    tabs_->setShape(shapes[v]);
    Arrange();
}

void TTabControl::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    Arrange();
}

// The tab bar takes its hinted thickness along one edge and the page gets the rest: at 300 x 200
// with a hint 24 high, tpTop puts the page at y 24 with height 176. A control thinner than its
// tabs gives the page size 0, not a negative one.
void TTabControl::Arrange() {
    QSize hint = tabs_->sizeHint();
    const int w = width(), h = height();
    switch (position_) {
        case tpTop:
            tabs_->setGeometry(0, 0, w, hint.height());
            page_->setGeometry(0, hint.height(), w, std::max(0, h - hint.height()));
            break;
        case tpBottom:
            tabs_->setGeometry(0, h - hint.height(), w, hint.height());
            page_->setGeometry(0, 0, w, std::max(0, h - hint.height()));
            break;
        case tpLeft:
            tabs_->setGeometry(0, 0, hint.width(), h);
            page_->setGeometry(hint.width(), 0, std::max(0, w - hint.width()), h);
            break;
        case tpRight:
            tabs_->setGeometry(w - hint.width(), 0, hint.width(), h);
            page_->setGeometry(0, 0, std::max(0, w - hint.width()), h);
            break;
    }
}
