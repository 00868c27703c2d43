// The path forms of folders in the main window.
#include "app/tree/FolderPaths.h"

#include "folders/runtime/DbFolder.h"
#include "vcl/controls/TreeView.h"

namespace FolderPaths {

// Only a TAB adds a name, so "a\tb\t" gives a and b, while "a\tb" gives a alone.
void TabNames(const AnsiString& path, TStringList& names) {
    AnsiString name;
    for (int i = 1; i <= path.Length(); ++i) {
        if (path[i] == '\t') {
            names.Add(name);
            name = AnsiString();
        } else {
            name += path[i];
        }
    }
}

AnsiString ScriptPath(const TStringList& names) {
    AnsiString path;
    // Escaping each name before joining keeps its own "/" apart from the separators: the names a
    // and b/c give "/a/b//c".
    for (int i = 0; i < names.Count(); ++i) path += "/" + CDbFolder::fnescape(names.Strings(i));
    return path;
}

void NodeNames(TTreeNode* node, TStringList& names) {
    TStringList up;
    // Parent links lead upward, so the names are gathered leaf first and then appended in reverse.
    for (TTreeNode* n = node; n; n = n->Parent()) up.Add(n->Text());
    for (int i = up.Count() - 1; i >= 0; --i) names.Add(up.Strings(i));
}

void WalkRelative(TStringList& names, AnsiString relative) {
    int from = 1;
    if (!relative.IsEmpty() && relative[1] == '/') {
        // Read from the root: an empty first name would be written back as "//", a "/" inside a name.
        names.Clear();
        from = 2;
    }
    // The loop adds a segment only at a "/", so a closing one is supplied for the last segment.
    // With names a, b, the path "../c" becomes "../c/": ".." drops b and c is appended, giving a,
    // c.
    if (!relative.IsEmpty() && relative[relative.Length()] != '/') relative += "/";
    AnsiString segment;
    for (int i = from; i <= relative.Length(); ++i) {
        if (relative[i] != '/') {
            segment += relative[i];
            continue;
        }
        if (segment == "..") {
            // At the root there is nothing to drop, so a surplus ".." has no effect.
            if (names.Count() > 0) names.Delete(names.Count() - 1);
        } else if (segment != ".") {
            names.Add(segment);
        }
        segment = AnsiString();
    }
}

}  // namespace FolderPaths
