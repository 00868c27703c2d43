// The progress window of the worker dialogs: the listing worker runs behind it, it shows the count while
// the worker runs, and its button stops the worker.
#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>

#include <chrono>
#include <string>
#include <thread>

#include "app/search/ListFetch.h"
#include "app/workers/ProgressForm.h"
#include "folders/base/StringsList.h"
#include "folders/workers/GetListUnit.h"
#include "rtl/Tick.h"
#include "vcl/controls/Button.h"
#include "vcl/controls/Edit.h"

namespace {
// Records 0 .. n-1, one every millisecond, so that the worker outlasts the dialog's first showing.
struct SlowListing : CListSource {
    int n, next = 0;
    explicit SlowListing(int rows) : n(rows) {}
    int ListNextNB(TStringList* row) override {
        if (next >= n) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        row->Clear();
        row->Add(AnsiString(std::to_string(next++)));
        row->Add("0");
        return 1;
    }
    void ListTerminate() override {}
};

// The progress windows installed for a test, removed after it.
struct Windows {
    Windows() { InstallProgressWindows(); }
    ~Windows() { SetProgressViewFactory(nullptr); }
};
}  // namespace

TEST(ProgressForm, TheListingWorkerRunsBehindTheWindowWhoseButtonStopsIt) {
    Windows windows;
    for (bool press : {false, true}) {
        CStringsList rows;
        TGetListDlg dialog;  // made with its window
        CListFetch fetch;
        fetch.Rows = &rows;
        fetch.Dialog = &dialog;
        int ended = 0;
        SlowListing listing(press ? 100000 : 300);
        bool seen = false;
        QString count;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto* form = dynamic_cast<TProgressForm*>(dialog.View());
            if (!form || !form->isVisible()) return;
            seen = true;
            count = form->Edit1->text();
            if (press && listing.next > 50) QTest::mouseClick(form->AbortBtn, Qt::LeftButton);
        });
        watch.start(20);
        fetch.FetchRest(&listing, [&] { ++ended; });
        EXPECT_TRUE(seen);
        EXPECT_FALSE(count.isEmpty());
        if (press) {
            // Stopped by the user: the listing stays open for "続き".
            EXPECT_TRUE(fetch.Stopped);
            EXPECT_TRUE(fetch.ContinueEnabled);
            EXPECT_LT(fetch.HitCount, 100000);
            EXPECT_EQ(ended, 0);
        } else {
            EXPECT_EQ(fetch.HitCount, 300);
            EXPECT_EQ(ended, 1);
        }
    }
}
