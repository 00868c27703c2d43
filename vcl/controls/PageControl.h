// TPageControl and TTabSheet: pages of controls behind tabs; each sheet is a page whose caption is its tab.
// A hidden sheet (TabVisible false) has no tab.
#pragma once
#include <QTabWidget>
#include <QWidget>
#include <vector>

#include "vcl/Control.h"

class TPageControl;

class TTabSheet : public QWidget, public TControl {
public:
    TTabSheet(TPageControl* pages, const AnsiString& caption);
    // Leaves its page control's pages.
    ~TTabSheet() override;
    AnsiString Caption() const { return caption_; }
    void SetCaption(const AnsiString& v);
    bool TabVisible() const { return tabVisible_; }
    void SetTabVisible(bool v);

private:
    friend class TPageControl;
    TPageControl* pages_;
    AnsiString caption_;
    bool tabVisible_ = true;
};

class TPageControl : public QTabWidget, public TControl {
public:
    explicit TPageControl(QWidget* parent = nullptr);
    ~TPageControl() override;
    int PageCount() const { return static_cast<int>(sheets_.size()); }
    TTabSheet* Pages(int i) const { return sheets_[static_cast<size_t>(i)]; }
    // The sheet shown; null when none was made active (SetActivePage(nullptr)) and the user chose no tab since.
    TTabSheet* ActivePage() const;
    void SetActivePage(TTabSheet* sheet);
    // Moves sheet to position index among the sheets (a form that embeds pages puts its own in front).
    void MovePage(TTabSheet* sheet, int index);

private:
    friend class TTabSheet;
    // Shows the tabs of the visible sheets in their order.
    void Rebuild();
    std::vector<TTabSheet*> sheets_;
    bool none_ = false;
};
