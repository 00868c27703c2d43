// TYosokuDlg ("シミュレーション"): the what-if tool window over a source summary: 作成 adds a page
// (TTabSheet_ysk holding a TYosokuFrame) for the template value chosen in "  ひな形 ", named after it
// ("#1", "#2", ... when taken). The pages of a folder are kept in the simulation table beside its source
// table (CSimuTable) and come back when the window is bound to a summary of that folder again; closing
// the window saves them when anything changed. The main window's シミュレーション (shown by its settings
// key) binds its summary (SetSummaryMod), installs the changed callback and shows it.
#pragma once
#include <functional>

#include "summary/analyses/SimuTable.h"
#include "vcl/Form.h"
#include "vcl/controls/PageControl.h"

class CRuleFolder;
class CSummaryMod;
class TButton;
class TComboBox;
class TYosokuFrame;

class TTabSheet_ysk : public TTabSheet {
public:
    TTabSheet_ysk(TPageControl* pages, const AnsiString& caption);
    TYosokuFrame* Frame;
};

class TYosokuDlg : public TForm {
public:
    explicit TYosokuDlg(QWidget* owner = nullptr);
    ~TYosokuDlg() override;

    // Binds the source summary (not owned) and restores its folder's pages; null forgets it.
    void SetSummaryMod(CSummaryMod* sum);
    void SetOnChanged(const TNotifyEvent& e) { onChanged_ = e; }
    void SetOnYosokuClose(const TNotifyEvent& e) { onClose_ = e; }

    void CreateBtnClick();
    // Asks, then removes the active page.
    void RemoveBtnClick();
    // Saves the pages when anything changed, frees them and forgets the summary (the window is hidden).
    void FormClose();
    void SaveInfo();
    void RestoreInfo();
    int PageCount() const;
    TTabSheet_ysk* Page(int i) const;

    TButton* CloseBtn;
    TComboBox* ComboBox1;  // template values
    TButton* CreateBtn;
    TPageControl* PageControl1;
    int ChangeCount = 0;

private:
    TTabSheet_ysk* AddPage(const AnsiString& name);
    void FreePages();

    TNotifyEvent onChanged_, onClose_;
    CSummaryMod* sum_ = nullptr;
    CRuleFolder* folder_ = nullptr;
    CSimuTable table_;
    int shown_ = 0;
};
