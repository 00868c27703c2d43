// The opener of a card's document column, whose values other users write: addresses, programs, scripts and
// missing files are refused with a message naming them and nothing is asked or opened; a document is
// opened only after the user confirmed its name.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "app/main/DocumentOpener.h"
#include "rtl/ErrorReport.h"

namespace {
std::vector<std::string> g_texts;
int g_answer = IDOK;

int Answer(const AnsiString& text, const AnsiString&, int) {
    g_texts.push_back(text.c_str());
    return g_answer;
}

std::string Write(const QTemporaryDir& dir, const char* name, const char* body, bool executable = false) {
    const QString path = dir.filePath(QString::fromUtf8(name));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(body);
    f.close();
    if (executable) f.setPermissions(f.permissions() | QFile::ExeOwner);
    return path.toStdString();
}
}  // namespace

TEST(DocumentOpener, ACardDocumentOpensOnlyAnAskedLocalFileThatDoesNotRun) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SetMessageBoxHook(&Answer);
    const std::string script = Write(dir, "run.sh", "#!/bin/sh\ntouch /tmp/never\n");
    const std::string program = Write(dir, "tool", "\x7f" "ELF", true);
    const std::string document = Write(dir, "report.txt", "report\n");
    struct Case {
        std::string path, message;
    } refused[] = {
        {script, script + " はプログラムのため開けません。"},
        {program, program + " はプログラムのため開けません。"},
        {"http://example.com/run.sh", "http://example.com/run.sh はファイルではないため開けません。"},
        {"file:///etc/passwd", "file:///etc/passwd はファイルではないため開けません。"},
        {dir.path().toStdString() + "/none.txt", dir.path().toStdString() + "/none.txt が見つかりません。"},
        {dir.path().toStdString(), dir.path().toStdString() + " が見つかりません。"},
    };
    for (const Case& c : refused) {
        g_texts.clear();
        EXPECT_FALSE(OpenDocumentAsked(c.path.c_str(), nullptr)) << c.path;
        EXPECT_EQ(g_texts, std::vector<std::string>{c.message}) << "refused without a question";
    }
    // A document is asked for by name; declined, nothing opens.
    g_texts.clear();
    g_answer = 2;
    EXPECT_FALSE(OpenDocumentAsked(document.c_str(), nullptr));
    EXPECT_EQ(g_texts, std::vector<std::string>{document + " を開きますか？"});
    g_answer = IDOK;
    SetMessageBoxHook(nullptr);
}
