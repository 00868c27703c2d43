// The database handle's CSV bulk load: the import layer opens the reader and runs the import worker (see
// DbCsvImport.h); the handle checks that it has tables and shows the counts.
#include "query/handle/DbHandle.h"

#include "query/handle/DbCsvImport.h"
#include "rtl/CFormat.h"
#include "rtl/ErrorReport.h"

int CDbHandle::ReadCsv2(const AnsiString& file, int a, int b, const AnsiString& text, TStringList* list) {
    const TDbCsvOpenFunc& open = GetDbCsvOpen();
    std::shared_ptr<CCsvFile> reader = open ? open(file, "rb") : nullptr;
    if (!reader) return 0;
    return ReadCsv3(reader.get(), a, b, text, list);
}

int CDbHandle::ReadCsv3(CCsvFile* reader, int a, int b, const AnsiString& text, TStringList* list) {
    if (files_->TableCount() == 0) {
        PrintErr("データファイルが設定されていません。");
        return 0;
    }
    const TDbCsvImportFunc& import = GetDbCsvImport();
    if (!import) {
        PrintErr("CSV取込を実行できません。");
        return 0;
    }
    int ok = 0, errors = 0;
    import(files_.get(), reader, a, b, text, list, ok, errors);
    QvMessageBox(CFormat("読込成功 %d 件、エラー %d 件", ok, errors), "読込終了", MB_OK);
    return ok;
}
