// The captioned dock site: windows docked side by side or above one another by the drop point, their
// captions following the windows' titles, the layout saved as a stream and read back by the windows'
// names, zone names read and renamed in place, and a stream that does not read leaving the layout alone.
#include <gtest/gtest.h>

#include <QLabel>
#include <QSplitter>
#include <memory>

#include "tests/QtTestSupport.h"
#include "vcl/DockTree.h"

namespace {
struct DockSite : ::testing::Test {
    std::unique_ptr<QWidget> site = std::make_unique<QWidget>();
    TDockTree* tree = new TDockTree(site.get());
    QWidget* Window(const char* name) {
        auto* w = new QWidget;
        w->setObjectName(name);
        w->setWindowTitle(QString("view ") + name);
        w->resize(200, 150);
        return w;
    }
    void SetUp() override {
        site->resize(800, 600);
        ShowAndWait(site.get());
    }
    QRect Zone(QWidget* client) {
        QWidget* z = tree->ZoneOf(client);
        return QRect(z->mapTo(site.get(), QPoint(0, 0)), z->size());
    }
};

TEST_F(DockSite, DropPointsPlaceWindowsBesideOrBelowAndCaptionsFollowTitles) {
    QWidget* a = Window("a");
    QWidget* b = Window("b");
    QWidget* c = Window("c");
    tree->InsertControl(a);
    tree->InsertControl(b);  // outside every zone: at the right end
    QApplication::processEvents();
    EXPECT_LT(Zone(a).left(), Zone(b).left());
    // Near the bottom edge of a: c goes below a.
    const QRect za = Zone(a);
    tree->InsertControl(c, QPoint(za.center().x(), za.bottom() - 2));
    QApplication::processEvents();
    EXPECT_EQ(Zone(c).left(), Zone(a).left());
    EXPECT_GT(Zone(c).top(), Zone(a).top());
    ASSERT_EQ(tree->Clients().size(), 3u);
    a->setWindowTitle("renamed");
    QApplication::processEvents();
    EXPECT_EQ(tree->ZoneOf(a)->findChild<QLabel*>()->text(), "renamed");
    // Undocked, a floats as a window of its own; gone, c takes its zone with it.
    tree->RemoveControl(a);
    EXPECT_TRUE(a->isWindow());
    EXPECT_FALSE(tree->Contains(a));
    delete a;
    delete c;
    QApplication::processEvents();
    EXPECT_EQ(tree->Clients(), std::vector<QWidget*>{b});
}

TEST_F(DockSite, TheLayoutStreamReadsBackByNames) {
    QWidget* a = Window("a");
    QWidget* b = Window("b");
    QWidget* c = Window("c");
    tree->InsertControl(a);
    tree->InsertControl(b);
    const QRect zb = Zone(b);
    tree->InsertControl(c, QPoint(zb.center().x(), zb.bottom() - 2));
    QApplication::processEvents();
    const std::string saved = tree->SaveToStream();
    std::vector<std::string> names;
    ASSERT_TRUE(TDockTree::ReadZoneNames(saved, names));
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c"}));

    // The same windows docked afresh, side by side, take the saved places again.
    auto other = std::make_unique<QWidget>();
    other->resize(800, 600);
    auto* tree2 = new TDockTree(other.get());
    ShowAndWait(other.get());
    QWidget* a2 = Window("a");
    QWidget* b2 = Window("b");
    QWidget* c2 = Window("c");
    for (QWidget* w : {c2, a2, b2}) tree2->InsertControl(w);
    ASSERT_TRUE(tree2->LoadFromStream(saved));
    QApplication::processEvents();
    auto place = [&](TDockTree* t, QWidget* w, QWidget* s) {
        QWidget* z = t->ZoneOf(w);
        return QRect(z->mapTo(s, QPoint(0, 0)), z->size());
    };
    EXPECT_EQ(place(tree2, a2, other.get()).left(), place(tree, a, site.get()).left());
    EXPECT_EQ(place(tree2, c2, other.get()).top(), place(tree, c, site.get()).top());
    EXPECT_EQ(place(tree2, b2, other.get()).left(), place(tree2, c2, other.get()).left());
    EXPECT_EQ(tree2->SaveToStream(), saved);

    // Renamed zones keep every other byte.
    std::string renamed;
    ASSERT_TRUE(TDockTree::RenameZones(saved, {"qv0", "qv1", "qv2"}, renamed));
    names.clear();
    ASSERT_TRUE(TDockTree::ReadZoneNames(renamed, names));
    EXPECT_EQ(names, (std::vector<std::string>{"qv0", "qv1", "qv2"}));
    EXPECT_EQ(renamed.size(), saved.size() + 6);
}

TEST_F(DockSite, AStreamThatDoesNotReadLeavesTheLayout) {
    QWidget* a = Window("a");
    QWidget* b = Window("b");
    tree->InsertControl(a);
    tree->InsertControl(b);
    QApplication::processEvents();
    const std::string before = tree->SaveToStream();
    const std::string cases[] = {"", "garbage", before.substr(0, before.size() - 3), before + "x",
                                 std::string(4, '\0') + before.substr(4)};
    for (const std::string& bytes : cases) {
        EXPECT_FALSE(tree->LoadFromStream(bytes));
        EXPECT_EQ(tree->SaveToStream(), before);
    }
}
}  // namespace
