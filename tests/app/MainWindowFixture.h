// The fixture of the main window tests: a main window on a base path in a scratch folder (with an empty
// folder tree file), started to its working state, with every message box answered by Escape and noted;
// the working directory is put back afterwards.
#pragma once
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>
#include <vector>

#include "app/boxes/QvMessageDlg.h"
#include "app/main/MainForm.h"
#include "rtl/Files.h"
#include "vcl/controls/Label.h"

inline AnsiString Path(const QTemporaryDir& dir, const char* name) {
    return AnsiString((dir.path().toStdString() + "/" + name).c_str());
}

inline void Touch(const AnsiString& name) { ASSERT_TRUE(WriteWholeFile(name, "")); }

struct MainWindow : ::testing::Test {
    QTemporaryDir dir;
    AnsiString cwd = GetCurrentDir();
    std::vector<int> boxes;            // styles of the message boxes that showed (each answered with Escape)
    std::vector<AnsiString> boxTexts;  // and their texts

    // An empty tree file: a tree without folders, of which the start-up has nothing to say.
    void SetUp() override {
        SplashMinimumMs = 0;
        Touch(Path(dir, "books.fld"));
    }
    void TearDown() override {
        answerer.reset();
        SetCurrentDir(cwd);
        SplashMinimumMs = 1800;
    }
    // Starts the window and runs its start-up to the end (working state, or closed).
    std::unique_ptr<TFormMain> Start() {
        auto w = std::make_unique<TFormMain>(std::vector<AnsiString>{Path(dir, "books")}, Path(dir, "talvenor"));
        AnswerBoxes();
        w->show();
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
        return w;
    }
    // Answers every message box that opens from now on with Escape, noting its style and text.
    void AnswerBoxes() {
        answerer = std::make_unique<QTimer>();
        QTimer* t = answerer.get();
        QObject::connect(t, &QTimer::timeout, [this] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = dynamic_cast<TQvMessageDlg*>(w); d && d->isVisible() && d->ButtonList) {
                    boxes.push_back(d->ButtonStyle);
                    boxTexts.push_back(d->Label1->Caption());
                    QTest::keyClick(d, Qt::Key_Escape);
                }
        });
        t->start(5);
    }
    std::unique_ptr<QTimer> answerer;
};
