// What the folder tree panel asks of the main window's search road, which installs these functions: the
// end of a folder's open listing, the base folder and rows of a folder derived from a summary, the
// selection of the node that a collapse left selected, the refresh of the shown result after the tree was
// rebuilt, and the disabling of the continue command when the listed folder disappeared. Each empty
// function means that the road has nothing to do there (no listing, no derived folders, no result).
#pragma once
#include <functional>

class CDbFolder;
class CStringsList;
class TTreeNode;

struct TTreeSearchHooks {
    // Ends the open listing of a folder (shortcuts already resolved).
    std::function<void(CDbFolder* folder)> ListEnd;
    // The base folder whose rows a derived folder is computed from; null when there is none.
    std::function<CDbFolder*(CDbFolder* folder)> UpSearchBase;
    // Fills rows with every row of folder behind its own wait dialog; false when the fetch failed.
    std::function<bool(CDbFolder* folder, CStringsList* rows)> GetRecs;
    // The selection core for the node that is selected now (a collapse moved the selection there).
    std::function<void(TTreeNode* node)> SelectionCore;
    // The listed set changed in a rebuild: the shown result is refreshed.
    std::function<void()> RefreshResult;
    // The listed folder disappeared in a rebuild: the continue command is disabled.
    std::function<void()> ListedFolderGone;
};
