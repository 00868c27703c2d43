// The opener of a card's document column, whose values other users write: addresses and missing files are
// refused with a message naming them and nothing is opened; a document opens at once, without a question;
// a program or script runs only after the user said yes to the question naming it.
#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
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

// Takes the desktop's "file" URLs in place of the desktop, so that nothing is opened for real.
class OpenedFiles : public QObject {
    Q_OBJECT
public:
    OpenedFiles() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "Open"); }
    ~OpenedFiles() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    std::vector<std::string> paths;
public Q_SLOTS:
    void Open(const QUrl& url) { paths.push_back(url.toLocalFile().toStdString()); }
};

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

TEST(DocumentOpener, ACardDocumentOpensAtOnceAndAProgramOnlyWhenTheUserSaysYes) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SetMessageBoxHook(&Answer);
    OpenedFiles opened;
    const std::string script = Write(dir, "run.sh", "#!/bin/sh\ntouch /tmp/never\n");
    const std::string program = Write(dir, "tool", "\x7f" "ELF", true);
    const std::string document = Write(dir, "report.txt", "report\n");
    struct Case {
        std::string path, message;
    } refused[] = {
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
    EXPECT_TRUE(opened.paths.empty());
    // A document opens without a question.
    g_texts.clear();
    EXPECT_TRUE(OpenDocumentAsked(document.c_str(), nullptr));
    EXPECT_TRUE(g_texts.empty());
    EXPECT_EQ(opened.paths, std::vector<std::string>{document});
    // A program or script is asked for by name; declined, nothing runs; accepted, it goes to the desktop.
    for (const std::string& runs : {script, program}) {
        opened.paths.clear();
        g_texts.clear();
        g_answer = IDNO;
        EXPECT_FALSE(OpenDocumentAsked(runs.c_str(), nullptr));
        EXPECT_EQ(g_texts, std::vector<std::string>{runs + " はプログラムです。実行しますか？"});
        EXPECT_TRUE(opened.paths.empty());
        g_answer = IDYES;
        EXPECT_TRUE(OpenDocumentAsked(runs.c_str(), nullptr));
        EXPECT_EQ(opened.paths, std::vector<std::string>{runs});
    }
    g_answer = IDOK;
    SetMessageBoxHook(nullptr);
}

#include "DocumentOpenerTest.moc"
