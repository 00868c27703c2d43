// Forms, menus, timers, the clipboard, PDF printing and dragging between controls.
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "rtl/Tick.h"
#include "tests/QtTestSupport.h"
#include "vcl/Application.h"
#include "vcl/Clipboard.h"
#include "vcl/DragDrop.h"
#include "vcl/Form.h"
#include "vcl/Menus.h"
#include "vcl/Printer.h"
#include "vcl/StringGrid.h"
#include "vcl/Timer.h"

TEST(WindowServices, WaitingForMessagesHandlesThemWithoutSpinning) {
    bool fired = false;
    QTimer::singleShot(20, [&] { fired = true; });
    const std::clock_t cpu = std::clock();
    const uint32_t t0 = TickCount32();
    Application->ProcessMessagesFor(200);
    EXPECT_GE(TickCount32() - t0, 199u);
    EXPECT_TRUE(fired);
    // Sleeping, not polling: far less processor time than the wait took.
    EXPECT_LT(double(std::clock() - cpu) / CLOCKS_PER_SEC, 0.1);
}

TEST(WindowServices, ModalFormReturnsTheResultThatClosedIt) {
    TForm form;
    form.SetCaption("確認");
    EXPECT_EQ(form.Caption(), AnsiString("確認"));
    bool refuse = true;
    int queries = 0;
    form.OnCloseQuery = [&](TObject*, bool& canClose) {
        ++queries;
        canClose = !refuse;
    };
    QTimer::singleShot(0, [&] {
        form.SetModalResult(mrOk);  // refused: the window stays
        EXPECT_TRUE(form.isVisible());
        refuse = false;
        form.SetModalResult(mrYes);
    });
    EXPECT_EQ(form.ShowModal(), mrYes);
    EXPECT_EQ(queries, 2);
    EXPECT_FALSE(form.isVisible());
}

TEST(WindowServices, TimerRunsWhileEnabled) {
    TTimer timer;
    int ticks = 0;
    timer.SetInterval(5);
    timer.OnTimer = [&](TObject*) {
        if (++ticks == 3) timer.SetEnabled(false);
    };
    for (int i = 0; i < 400 && timer.Enabled(); ++i) QTest::qWait(5);
    EXPECT_EQ(ticks, 3);
    QTest::qWait(30);
    EXPECT_EQ(ticks, 3);
}

TEST(WindowServices, PopupMenuItemsRunTheirHandlers) {
    TPopupMenu menu;
    int clicked = 0;
    auto* copy = new TMenuItem;
    copy->SetCaption("コピー(&C)");
    copy->OnClick = [&](TObject* sender) { clicked = static_cast<int>(static_cast<TMenuItem*>(sender)->Tag); };
    copy->Tag = 5;
    auto* sep = new TMenuItem;
    sep->SetCaption("-");
    menu.Items()->Add(copy);
    menu.Items()->Add(sep);
    EXPECT_TRUE(sep->IsSeparator());
    // A separator carries no text: styles draw a separator's text beside its line.
    EXPECT_TRUE(sep->Action()->isSeparator());
    EXPECT_TRUE(sep->Action()->text().isEmpty());
    EXPECT_EQ(copy->Action()->text(), QString::fromUtf16(u"コピー(&C)"));
    bool popped = false;
    menu.OnPopup = [&](TObject*) { popped = true; };
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* m = qobject_cast<QMenu*>(w); m && m->isVisible()) {
                m->actions().at(0)->trigger();
                m->close();
            }
    });
    menu.Popup(10, 10);
    EXPECT_TRUE(popped);
    EXPECT_EQ(clicked, 5);
    menu.Items()->Delete(1);
    EXPECT_EQ(menu.Items()->Count(), 1);
}

TEST(WindowServices, ClipboardCarriesJapaneseText) {
    Clipboard()->SetAsText("項目\t値\r\n");
    EXPECT_TRUE(Clipboard()->HasText());
    EXPECT_EQ(Clipboard()->AsText(), AnsiString("項目\t値\r\n"));
}

TEST(WindowServices, PrinterWritesPagesToPdf) {
    QTemporaryDir dir;
    TPrinter printer;
    printer.FileName = AnsiString(dir.filePath("list.pdf").toUtf8().constData());
    printer.Title = "一覧";
    printer.Orientation = poLandscape;
    EXPECT_GT(printer.PageWidth(), printer.PageHeight());
    ASSERT_TRUE(printer.BeginDoc());
    printer.Canvas().Font().SetSize(12);
    printer.Canvas().TextOut(100, 100, "一ページ目");
    printer.NewPage();
    printer.Canvas().TextOut(100, 100, "二ページ目");
    EXPECT_EQ(printer.PageNumber(), 2);
    printer.EndDoc();
    QFile f(dir.filePath("list.pdf"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray pdf = f.readAll();
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    EXPECT_EQ(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page "), 2);

    // A file that cannot be written is refused without a document.
    printer.FileName = "/nonexistent-dir/x.pdf";
    EXPECT_FALSE(printer.BeginDoc());
    EXPECT_FALSE(printer.Printing());
}

namespace {

// In a child process with mount and user namespaces of its own (the file system seen from outside is left
// as it is): the folder is bound over itself and made read-only after a PDF was begun there; finishing it,
// and beginning another, fail with the system's reason. The child's exit: 0 when both said so, 77 when the
// namespaces are not allowed here, else the step that went wrong.
int PdfToFolderMadeReadOnly(const std::string& folder) {
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return 77;
    const auto put = [](const char* file, const std::string& text) {
        const int fd = ::open(file, O_WRONLY);
        const bool ok = fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
        if (fd >= 0) ::close(fd);
        return ok;
    };
    // The same owner inside as outside, so that the folder's permissions let it write there.
    if (!put("/proc/self/setgroups", "deny") || !put("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
        !put("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1") ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0)
        return 77;
    TPrinter printer;
    printer.FileName = AnsiString(folder + "/list.pdf");
    if (!printer.BeginDoc()) return 1;
    if (::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
        printer.Abort();
        return 77;
    }
    const AnsiString readOnly(std::strerror(EROFS));
    if (printer.EndDoc() || printer.FileError() != readOnly) return 2;
    if (printer.BeginDoc() || printer.FileError() != readOnly) return 3;
    if (::access(printer.FileName.c_str(), F_OK) == 0) return 4;
    return 0;
}

}  // namespace

TEST(WindowServices, PdfOutputToAReadOnlyMountSaysSo) {
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) ::_exit(PdfToFolderMadeReadOnly(folder));
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "mount namespaces are not allowed here";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(WindowServices, DraggingACellToAnotherGridDropsItThere) {
    TForm form;
    form.resize(420, 200);
    auto* source = new TStringGrid(&form);
    auto* target = new TStringGrid(&form);
    source->SetBounds(0, 0, 200, 200);
    target->SetBounds(210, 0, 200, 200);
    source->OnMouseDown = [&](TObject*, TMouseButton b, TShiftState, int, int) {
        if (b == mbLeft) source->BeginDrag(false, 5);
    };
    TObject* dropped = nullptr;
    int overs = 0;
    target->OnDragOver = [&](TObject*, TObject* src, int, int, TDragState, bool& accept) {
        ++overs;
        accept = src == source;
    };
    target->OnDragDrop = [&](TObject*, TObject* src, int x, int y) {
        dropped = src;
        EXPECT_GT(x, 0);
        EXPECT_GT(y, 0);
    };
    TObject* endTarget = nullptr;
    source->OnEndDrag = [&](TObject*, TObject* t, int, int) { endTarget = t; };
    ShowAndWait(&form);
    QWidget* sv = source->viewport();
    QPoint start(100, 40);
    QPoint over = sv->mapFromGlobal(target->viewport()->mapToGlobal(QPoint(60, 50)));
    QTest::mousePress(sv, Qt::LeftButton, Qt::NoModifier, start);
    QTest::mouseMove(sv, start + QPoint(2, 0));  // below the threshold: no drag yet
    EXPECT_EQ(overs, 0);
    QTest::mouseMove(sv, over);
    QTest::mouseRelease(sv, Qt::LeftButton, Qt::NoModifier, over);
    EXPECT_GT(overs, 0);
    EXPECT_EQ(dropped, source);
    EXPECT_EQ(endTarget, target);
    EXPECT_FALSE(source->Dragging());
}

// Over a target that takes the drop, a plain drag shows the standard drag cursor, which tells a move: not the
// copy cursor with its plus, which the plus cursor of a drag that adds is for.
TEST(WindowServices, APlainDragShowsTheMoveCursorAndNoPlus) {
    TForm form;
    form.resize(420, 200);
    auto* source = new TStringGrid(&form);
    auto* target = new TStringGrid(&form);
    source->SetBounds(0, 0, 200, 200);
    target->SetBounds(210, 0, 200, 200);
    source->OnMouseDown = [&](TObject*, TMouseButton b, TShiftState, int, int) {
        if (b == mbLeft) source->BeginDrag(false, 5);
    };
    Qt::CursorShape shown = Qt::ArrowCursor;
    // Each move over the target sees the cursor the move before it set.
    target->OnDragOver = [&](TObject*, TObject*, int, int, TDragState, bool& accept) {
        if (const QCursor* c = QApplication::overrideCursor()) shown = c->shape();
        accept = true;
    };
    ShowAndWait(&form);
    QWidget* sv = source->viewport();
    const QPoint start(100, 40);
    const QPoint over = sv->mapFromGlobal(target->viewport()->mapToGlobal(QPoint(60, 50)));
    QTest::mousePress(sv, Qt::LeftButton, Qt::NoModifier, start);
    QTest::mouseMove(sv, start + QPoint(20, 0));
    QTest::mouseMove(sv, over);
    QTest::mouseMove(sv, over + QPoint(5, 0));
    QTest::mouseRelease(sv, Qt::LeftButton, Qt::NoModifier, over + QPoint(5, 0));
    EXPECT_EQ(shown, Qt::DragMoveCursor);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the drag's cursor goes with it";
}

// A drag inside a modal window drops in it: the windows below it, where the mouse cannot reach while it
// shows, are never offered the drag, however many of them lie under the same place.
TEST(WindowServices, ADragInsideAModalWindowDropsThereAndNeverBelowIt) {
    const QRect place(120, 120, 420, 200);
    std::vector<std::unique_ptr<TForm>> below;
    int reachedBelow = 0;
    for (int i = 0; i < 8; ++i) {
        below.push_back(std::make_unique<TForm>());
        TForm* window = below.back().get();
        auto* grid = new TStringGrid(window);
        grid->SetBounds(0, 0, place.width(), place.height());
        grid->OnDragOver = [&](TObject*, TObject*, int, int, TDragState, bool& accept) {
            ++reachedBelow;
            accept = true;
        };
        grid->OnDragDrop = [&](TObject*, TObject*, int, int) { ++reachedBelow; };
        ShowAndWait(window);
        window->setGeometry(place);
    }
    TForm modal;
    auto* source = new TStringGrid(&modal);
    auto* target = new TStringGrid(&modal);
    source->SetBounds(0, 0, 200, 200);
    target->SetBounds(210, 0, 200, 200);
    source->OnMouseDown = [&](TObject*, TMouseButton b, TShiftState, int, int) {
        if (b == mbLeft) source->BeginDrag(false, 5);
    };
    TObject* dropped = nullptr;
    target->OnDragOver = [&](TObject*, TObject* src, int, int, TDragState, bool& accept) { accept = src == source; };
    target->OnDragDrop = [&](TObject*, TObject* src, int, int) { dropped = src; };
    bool ran = false;
    QTimer::singleShot(0, [&] {
        ran = true;
        (void)QTest::qWaitForWindowExposed(&modal);
        modal.setGeometry(place);
        QApplication::processEvents();
        QWidget* sv = source->viewport();
        const QPoint start(100, 40);
        const QPoint over = sv->mapFromGlobal(target->viewport()->mapToGlobal(QPoint(60, 50)));
        QTest::mousePress(sv, Qt::LeftButton, Qt::NoModifier, start);
        QTest::mouseMove(sv, start + QPoint(20, 0));
        QTest::mouseMove(sv, over);
        QTest::mouseRelease(sv, Qt::LeftButton, Qt::NoModifier, over);
        modal.SetModalResult(mrCancel);
    });
    modal.ShowModal();
    ASSERT_TRUE(ran);
    EXPECT_EQ(dropped, source);
    EXPECT_EQ(reachedBelow, 0);
}
