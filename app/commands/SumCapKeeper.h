// CSumCapKeeper: a summary command edits the summary column list in use, which a folder may only inherit
// from an ancestor. The keeper copies that list before the change; after a change it gives the folder the
// changed descriptors as a list of its own and puts the copies back into the list in use, so that the
// ancestor's list (and every other folder inheriting it) stays as it was.
#pragma once
#include <memory>

class CCapInfoList;
class CRuleFolder;

class CSumCapKeeper {
public:
    // folder: the definition of the listed folder (null: nothing is kept); inUse: the list the summary
    // edits (null: nothing is kept). The copies are made here.
    CSumCapKeeper(CRuleFolder* folder, CCapInfoList* inUse);
    ~CSumCapKeeper();
    CSumCapKeeper(const CSumCapKeeper&) = delete;
    CSumCapKeeper& operator=(const CSumCapKeeper&) = delete;

    // After a change: when the list in use is not the folder's own, the folder takes the changed
    // descriptors as its own list and the list in use gets the copies back; a folder that got a list of
    // its own during the change (from the list editor) keeps it. The descriptors the summary
    // points to stay alive (they move, they are not copied). Answers the folder's list now (the list in
    // use when nothing was kept). Once only; later calls answer the same.
    CCapInfoList* GiveBack();

private:
    CRuleFolder* folder_;
    CCapInfoList* inUse_;
    std::unique_ptr<CCapInfoList> copies_;
};
