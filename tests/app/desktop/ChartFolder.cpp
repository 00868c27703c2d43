// The chart tab check's folder tree.
#include "tests/app/desktop/ChartFolder.h"

#include <QDir>
#include <QFile>

#include <memory>
#include <string>

#include "folders/columns/CapInfo.h"
#include "folders/columns/CapInfoList.h"
#include "folders/defs/RuleFolderTbl.h"
#include "folders/defs/TopRuleFolder.h"
#include "rtl/CodePage.h"

// Writes the tree, reads it back into a second object, lets the folder there update its column
// list, and writes it again to the same file. The first file step that fails ends it with false.
bool WriteChartTree(const QString& dataDir, const QString& workDir) {
    // QFile::copy does not overwrite, so a table of the same name already in workDir makes the
    // whole call fail.
    for (const QString& name : QDir(dataDir).entryList({"*.oxr"}, QDir::Files))
        if (!QFile::copy(QDir(dataDir).filePath(name), QDir(workDir).filePath(name))) return false;
    CTopRuleFolder top;
    top.Name = "サンプル";
    top.WriteFileName = Utf8ToCp932(QDir(workDir).filePath("chart.fld").toStdString());
    auto* folder = new CRuleFolderTbl(nullptr);
    folder->Name = "担当者別売上";
    folder->TableName = "売上";
    folder->FileName = Utf8ToCp932(workDir.toStdString()) + "/売上.oxr";
    folder->SumCapInfoList = std::make_unique<CCapInfoList>();
    for (const char* name : {"担当者", "金額"}) {
        auto* cap = new CCapInfo;
        // Only 担当者 becomes the viewpoint, the column the summary groups by; 金額 is the value
        // column.
        const bool view = std::string(name) == "担当者";
        cap->DbName = AnsiString("売上.") + name;
        cap->Name = name;
        cap->Visible = true;
        cap->Viewpoint = view;
        cap->SumType = view ? 0 : 4;
        cap->Align = view ? 0 : 2;
        folder->SumCapInfoList->Add(cap);
    }
    top.AddChild(folder);
    if (!top.WriteToFile()) return false;
    CTopRuleFolder read;
    read.ReadFileName = read.WriteFileName = top.WriteFileName;
    // Exactly one child must come back, which also makes Get(0) below valid.
    if (!read.ReadFromFile() || read.Children.Count() != 1) return false;
    read.Children.Get(0)->UpdateCapInfoList();
    return read.WriteToFile();
}

