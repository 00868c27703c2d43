// TFormSumCapEdit ("集計表示書式設定"): a folder's summary columns as owned copies in the check list
// (checked = shown, dragged to reorder), the summary column frame for the selected one, カラム追加,
// deleting with a question (never the last column), Shift+Space, 一覧編集 in the column grid, and OK
// writing the copies into the folder's own list (an inheriting folder gets one, with its print settings).
// Cancel writes nothing. Derives from the display-format editor, whose settings pages it hides.
// Use (CRuleFolder::EditSumCapInfo through InstallSumCapEditHook): create, SetCaption, SetRuleFolder,
// SetCapInfoList, SetCurCap, ShowModal, read ApplyCount.
#pragma once
#include "editors/columns/FormCapEdit.h"
#include "vcl/ListBoxDrag.h"

class TSumColEditFrame;

class TFormSumCapEdit : public TFormCapEdit {
public:
    explicit TFormSumCapEdit(QWidget* owner = nullptr);
    ~TFormSumCapEdit() override;

    void SetRuleFolder(CRuleFolder* folder);
    void SetCapInfoList(CCapInfoList* list) override;
    // Selects the entry at the position of cap in the loaded list.
    void SetCurCap(CCapInfo* cap) override;
    // Writes the entries into list in order: existing descriptors assigned, others added, extra ones
    // deleted.
    void WriteCapInfoList(CCapInfoList* list);

    void FormShow() override;
    void CheckListBox1Click() override;
    void AddColumn();
    void Button5Click() override;
    void Button3Click(bool ok) override;
    void ListKeyDown(unsigned short& key, bool shift);
    void SumColFrmNameEditChange();

    TSumColEditFrame* SumColFrm;

private:
    // Reorders the check list by dragging (in place of the base's list drag).
    CListBoxDrag ListDrag;
    // The frame into the current column, its check mark into its shown flag.
    void StoreCurrent();
};
