// TDockTree: nested splitters of captioned zones inside the dock site.
#include "vcl/DockTree.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QSplitter>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>

namespace {
constexpr int32_t kStreamVersion = 0x00080000;
constexpr int kKindWindow = 0, kKindSideBySide = 1, kKindStacked = 2;
constexpr const char* kClientProperty = "dockClient";
constexpr const char* kTreeProperty = "dockTree";

// Sites are listed here by the constructor and taken out by the destructor, so SiteAt does not
// meet a tree that is gone.
std::vector<TDockTree*>& Trees() {
    static std::vector<TDockTree*> trees;
    return trees;
}

QWidget* ClientOfZone(QWidget* zone) {
    return zone ? reinterpret_cast<QWidget*>(zone->property(kClientProperty).value<quintptr>()) : nullptr;
}

// ---- The stream's fields
void PutInt(std::string& out, int32_t v) {
    // Unsigned, so that a negative value shifts out as its two's complement bytes: -1 becomes ff
    // ff ff ff, and kStreamVersion becomes 00 00 08 00.
    const uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((u >> (8 * i)) & 0xff));
}
void PutName(std::string& out, const std::string& name) {
    PutInt(out, static_cast<int32_t>(name.size()));
    out += name;
}

// Reads fields in turn from bytes, which must outlive the reader. A read past the end clears ok,
// and nothing sets it again, so a caller may read several fields and test ok once. The -1 of a
// failed read is also a possible value; only ok tells them apart.
struct Reader {
    const std::string& bytes;
    size_t pos = 0;
    bool ok = true;
    int32_t Int() {
        if (pos + 4 > bytes.size()) return ok = false, -1;
        uint32_t u = 0;
        // Through unsigned char, because a plain char of 0x80 or more may be negative and would
        // fill the higher bytes with ones.
        for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[pos + i])) << (8 * i);
        pos += 4;
        return static_cast<int32_t>(u);
    }
    int Byte() {
        if (pos + 1 > bytes.size()) return ok = false, -1;
        return static_cast<unsigned char>(bytes[pos++]);
    }
    std::string Name() {
        const int32_t n = Int();
        if (!ok || n < 0 || pos + static_cast<size_t>(n) > bytes.size()) return ok = false, std::string();
        std::string s = bytes.substr(pos, static_cast<size_t>(n));
        pos += static_cast<size_t>(n);
        return s;
    }
};

struct ZoneRecord {
    int Level = 0, Kind = 0, Size = 0;
    std::string Name;
};

// The header and the zone records of a stream; false when it does not read or its levels do not nest.
bool ReadStream(const std::string& bytes, std::vector<std::string>& hidden, std::vector<ZoneRecord>& zones,
                std::vector<size_t>* namePositions = nullptr) {
    Reader r{bytes};
    if (r.Int() != kStreamVersion || !r.ok) return false;
    r.Byte();
    r.Byte();
    const int32_t n = r.Int();
    // The count is bounded before the loop, so a damaged stream cannot ask for a huge list of
    // names.
    if (!r.ok || n < 0 || n > 10000) return false;
    for (int i = 0; i < n && r.ok; ++i) hidden.push_back(r.Name());
    r.Int();
    int previous = -1;
    while (r.ok) {
        ZoneRecord z;
        z.Level = r.Int();
        // Tested before the level: a failed read also gives -1, which would pass for the end mark.
        if (!r.ok) return false;
        if (z.Level < 0) break;
        // A level may go one deeper than the record before it or come back to any level above 0,
        // and only the first record is at 0. So 0, 1, 2, 1 nests, while 0, 2 and 0, 1, 0 are
        // refused.
        if (z.Level > previous + 1 || (previous < 0 && z.Level != 0) || (previous >= 0 && z.Level == 0)) return false;
        z.Kind = r.Byte();
        z.Size = r.Int();
        // The offset of the name's byte count, not of its text; RenameZones cuts the stream there.
        if (namePositions) namePositions->push_back(r.pos);
        z.Name = r.Name();
        if (!r.ok || z.Kind < kKindWindow || z.Kind > kKindStacked) return false;
        previous = z.Level;
        zones.push_back(z);
    }
    // Bytes left after the end mark fail the stream. The first record has to be a split, since
    // LoadFromStream casts what it builds from it to QSplitter.
    return r.ok && r.pos == bytes.size() && !zones.empty() && zones[0].Kind != kKindWindow;
}

// The caption bar of a zone: shows the client's title; dragged out it undocks the client.
class CaptionBar : public QLabel {
public:
    CaptionBar(TDockTree* tree, QWidget* client, QWidget* parent) : QLabel(parent), tree_(tree), client_(client) {
        setText(client->windowTitle());
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, QColor(0x99, 0xb4, 0xd1));
        setPalette(p);
        setContentsMargins(4, 1, 4, 1);
        setCursor(Qt::SizeAllCursor);
    }

protected:
    void mousePressEvent(QMouseEvent* e) override {
        press_ = e->globalPosition().toPoint();
        pressed_ = e->button() == Qt::LeftButton;
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (!pressed_) return;
        pressed_ = false;
        const QPoint g = e->globalPosition().toPoint();
        // A release nearer to the press than the platform's drag distance counts as a click and
        // leaves the client docked.
        if ((g - press_).manhattanLength() < QApplication::startDragDistance()) return;
        // Undock takes apart the zone that holds this caption while its handler is still running,
        // so the zone has to go by deleteLater.
        tree_->Undock(client_, g);
    }

private:
    TDockTree* tree_;
    QWidget* client_;
    QPoint press_;
    bool pressed_ = false;
};

// Keeps a zone's caption in step with its client's title.
class TitleWatch : public QObject {
public:
    TitleWatch(QLabel* caption, QObject* parent) : QObject(parent), caption_(caption) {}
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::WindowTitleChange && caption_)
            caption_->setText(static_cast<QWidget*>(o)->windowTitle());
        // False lets the event go on to the client.
        return false;
    }

private:
    QPointer<QLabel> caption_;
};

QSplitter* NewSplitter(Qt::Orientation o) {
    auto* s = new QSplitter(o);
    // Keeps a handle from being dragged until a zone has no size left.
    s->setChildrenCollapsible(false);
    s->setHandleWidth(4);
    return s;
}
}  // namespace

TDockTree::TDockTree(QWidget* site) : QObject(site), site_(site), root_(NewSplitter(Qt::Horizontal)) {
    site_->setProperty(kTreeProperty, QVariant::fromValue<quintptr>(reinterpret_cast<quintptr>(this)));
    auto* layout = new QVBoxLayout(site_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(root_);
    Trees().push_back(this);
}

TDockTree::~TDockTree() {
    Trees().erase(std::remove(Trees().begin(), Trees().end(), this), Trees().end());
}

QWidget* TDockTree::MakeZone(QWidget* client) {
    auto* zone = new QWidget;
    zone->setProperty(kClientProperty, QVariant::fromValue<quintptr>(reinterpret_cast<quintptr>(client)));
    auto* layout = new QVBoxLayout(zone);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* caption = new CaptionBar(this, client, zone);
    layout->addWidget(caption);
    // Read before the client moves into the zone, whose layout then sets its size.
    const QSize size = client->size();
    client->setParent(zone, Qt::Widget);
    layout->addWidget(client, 1);
    // setParent hides a widget, so the client has to be shown again.
    client->show();
    // The watch belongs to the zone and goes with it, so a client docked again does not gather old
    // watches.
    client->installEventFilter(new TitleWatch(caption, zone));
    zone->resize(size.width(), size.height() + caption->sizeHint().height());
    return zone;
}

// The new zone either joins the splitter of the zone under the point, when that runs the right
// way, or shares a new splitter with that zone. The client enters order_ only at the end, so the
// search among Clients() does not meet it.
void TDockTree::InsertControl(QWidget* client, QPoint at) {
    if (!client || Contains(client)) return;
    QWidget* zone = MakeZone(client);
    // The zone under the point, and the side of it nearest to the point.
    QWidget* near = nullptr;
    for (QWidget* c : Clients()) {
        QWidget* z = ZoneOf(c);
        const QRect r(z->mapTo(site_, QPoint(0, 0)), z->size());
        if (r.contains(at)) near = z;
    }
    if (!near) {
        // Adding to a stacked root would put the zone at the bottom. The whole stack becomes the
        // left part of a new side by side root instead.
        if (root_->orientation() != Qt::Horizontal && root_->count() > 1) {
            QSplitter* top = NewSplitter(Qt::Horizontal);
            // replaceWidget hands back the old layout item, which the caller must delete; the
            // splitter it held lives on and moves into top.
            delete site_->layout()->replaceWidget(root_, top);
            top->addWidget(root_);
            root_ = top;
        }
        root_->setOrientation(root_->count() <= 1 ? Qt::Horizontal : root_->orientation());
        root_->addWidget(zone);
    } else {
        const QRect r(near->mapTo(site_, QPoint(0, 0)), near->size());
        const int dl = at.x() - r.left(), dr = r.right() - at.x(), dt = at.y() - r.top(), db = r.bottom() - at.y();
        // For a zone 200 wide and 100 high at 0,0 and the point 150,90, the distances are dl 150,
        // dr 49, dt 90 and db 9. The least is db, so the new zone goes below. When a horizontal
        // and a vertical distance tie, side by side wins.
        const int least = std::min({dl, dr, dt, db});
        const Qt::Orientation o = least == dl || least == dr ? Qt::Horizontal : Qt::Vertical;
        const bool after = least == dr || least == db;
        auto* parent = static_cast<QSplitter*>(near->parentWidget());
        int index = parent->indexOf(near);
        // A splitter with a single zone has no visible direction yet, so it can be turned instead
        // of nesting another.
        if (parent->orientation() == o || parent->count() == 1) {
            parent->setOrientation(o);
            parent->insertWidget(after ? index + 1 : index, zone);
        } else {
            // The new splitter takes over near's index in parent, so the neighbours keep their
            // order, and near then moves into it.
            QSplitter* split = NewSplitter(o);
            parent->replaceWidget(index, split);
            split->addWidget(near);
            split->insertWidget(after ? 1 : 0, zone);
        }
    }
    if (std::find(order_.begin(), order_.end(), client) == order_.end()) {
        order_.push_back(client);
        // A docked window that goes takes its zone with it.
        QObject::connect(client, &QObject::destroyed, this, [this, client, zone] {
            // By the time destroyed is sent, client is no longer a whole widget, so only its
            // address is used here. OnDockChanged does not run on this path.
            order_.erase(std::remove(order_.begin(), order_.end(), client), order_.end());
            auto* parent = dynamic_cast<QSplitter*>(zone->parentWidget());
            zone->hide();
            zone->setParent(nullptr);
            zone->deleteLater();
            Prune(parent);
        });
    }
    if (OnDockChanged) OnDockChanged(client, true);
}

void TDockTree::RemoveControl(QWidget* client) {
    QWidget* zone = ZoneOf(client);
    if (!zone) return;
    // Taken while the client still lies in its zone; after setParent the screen place would be
    // lost.
    const QPoint place = client->mapToGlobal(QPoint(0, 0));
    order_.erase(std::remove(order_.begin(), order_.end(), client), order_.end());
    // The handler holds this zone, which is about to go. Docking again makes a new zone and a new
    // connection.
    QObject::disconnect(client, &QObject::destroyed, this, nullptr);
    auto* parent = static_cast<QSplitter*>(zone->parentWidget());
    // The window stays owned by the site's window, and goes with it.
    client->setParent(site_->window(), Qt::Window);
    client->move(place);
    zone->hide();
    zone->setParent(nullptr);
    zone->deleteLater();
    Prune(parent);
    if (OnDockChanged) OnDockChanged(client, false);
}

// Walks up from splitter and removes those left with one child or none, so that nesting stays only
// where it divides something. An only child takes its splitter's place. An empty one just leaves,
// which may bring its parent down to one child, so the parent is looked at next. root_ stays even
// when empty.
void TDockTree::Prune(QSplitter* splitter) {
    while (splitter && splitter != root_ && splitter->count() <= 1) {
        auto* parent = static_cast<QSplitter*>(splitter->parentWidget());
        if (splitter->count() == 1) parent->replaceWidget(parent->indexOf(splitter), splitter->widget(0));
        splitter->hide();
        splitter->setParent(nullptr);
        // Not deleted at once: LoadFromStream may still hold this splitter in its list and ask it
        // for its count.
        splitter->deleteLater();
        splitter = parent;
    }
}

void TDockTree::Undock(QWidget* client, QPoint global) {
    if (!Contains(client)) return;
    // RemoveControl runs OnDockChanged, whose handler may delete the client.
    QPointer<QWidget> guard(client);
    RemoveControl(client);
    if (!guard) return;
    // Looked up after the removal, so a drop over the client's own site docks it there again at
    // the new place.
    if (TDockTree* target = SiteAt(global)) {
        target->InsertControl(client, target->site_->mapFromGlobal(global));
        return;
    }
    client->move(global);
    client->show();
}

std::vector<QWidget*> TDockTree::Clients() const { return order_; }

bool TDockTree::Contains(QWidget* client) const {
    return std::find(order_.begin(), order_.end(), client) != order_.end();
}

QWidget* TDockTree::ZoneOf(QWidget* client) const {
    if (!Contains(client)) return nullptr;
    QWidget* zone = client->parentWidget();
    // The parent must carry this client's address; a client moved to some other parent has no
    // zone.
    return ClientOfZone(zone) == client ? zone : nullptr;
}

TDockTree* TDockTree::SiteAt(QPoint global) {
    // Where visible sites overlap, the one made first is taken, whatever the stacking of their
    // windows.
    for (TDockTree* t : Trees()) {
        QWidget* s = t->site_;
        if (s->isVisible() && QRect(s->mapToGlobal(QPoint(0, 0)), s->size()).contains(global)) return t;
    }
    return nullptr;
}

namespace {
void SaveNode(QWidget* w, int level, int size, std::string& out) {
    if (auto* s = dynamic_cast<QSplitter*>(w)) {
        PutInt(out, level);
        out.push_back(static_cast<char>(s->orientation() == Qt::Horizontal ? kKindSideBySide : kKindStacked));
        PutInt(out, size);
        PutName(out, std::string());
        const QList<int> sizes = s->sizes();
        // Depth first, each child one level deeper than its splitter, which is the nesting
        // ReadStream checks.
        for (int i = 0; i < s->count(); ++i) SaveNode(s->widget(i), level + 1, sizes.value(i), out);
        return;
    }
    QWidget* client = ClientOfZone(w);
    if (!client) return;
    PutInt(out, level);
    out.push_back(static_cast<char>(kKindWindow));
    PutInt(out, size);
    PutName(out, client->objectName().toStdString());
}
}  // namespace

std::string TDockTree::SaveToStream() const {
    std::string out;
    PutInt(out, kStreamVersion);
    out.push_back(1);
    out.push_back(0);
    std::vector<std::string> hidden;
    // isHidden is true only for a window that was itself hidden, so clients that are invisible
    // because the site is not shown are not listed.
    for (QWidget* c : order_)
        if (c->isHidden()) hidden.push_back(c->objectName().toStdString());
    PutInt(out, static_cast<int32_t>(hidden.size()));
    for (const std::string& h : hidden) PutName(out, h);
    PutInt(out, site_->width());
    SaveNode(root_, 0, root_->orientation() == Qt::Horizontal ? site_->width() : site_->height(), out);
    PutInt(out, -1);
    return out;
}

bool TDockTree::LoadFromStream(const std::string& bytes) {
    std::vector<std::string> hidden;
    std::vector<ZoneRecord> zones;
    // The whole stream is read and checked before a widget is touched, so a refused stream leaves
    // the layout alone.
    if (!ReadStream(bytes, hidden, zones)) return false;
    std::map<std::string, QWidget*> byName;
    for (QWidget* c : order_) byName[c->objectName().toStdString()] = ZoneOf(c);
    // Builds the splitters of the records from i on under parent, the zones taken by name.
    std::vector<std::pair<QSplitter*, QList<int>>> sized;
    size_t i = 0;
    // Each call uses up record i, and a split then takes the records one level below it. With
    // levels 0, 1, 2, 2, 1, the first record at 1 takes both at 2 and returns, and the last
    // becomes the root's second child. A window that is not docked gives null and is left out.
    std::function<QWidget*(int)> build = [&](int level) -> QWidget* {
        const ZoneRecord& z = zones[i++];
        if (z.Kind == kKindWindow) {
            auto it = byName.find(z.Name);
            if (it == byName.end() || !it->second) return nullptr;
            QWidget* zone = it->second;
            // Marks the zone as taken: a name that comes twice in the stream places it once, and
            // the loop over order_ below adds only zones still unclaimed.
            it->second = nullptr;
            return zone;
        }
        QSplitter* s = NewSplitter(z.Kind == kKindSideBySide ? Qt::Horizontal : Qt::Vertical);
        QList<int> sizes;
        while (i < zones.size() && zones[i].Level == level + 1) {
            const int size = zones[i].Size;
            if (QWidget* child = build(level + 1)) {
                s->addWidget(child);
                // Added only along with a widget, so sizes match the splitter's children by index
                // even when windows are missing.
                sizes << std::max(size, 1);
            }
        }
        sized.emplace_back(s, sizes);
        return s;
    };
    QWidget* built = build(0);
    auto* top = static_cast<QSplitter*>(built);
    // Zones that no record claimed go to the end of the top splitter, which also takes them out of
    // the old root_ before that is deleted.
    for (QWidget* c : order_)
        if (QWidget* zone = byName[c->objectName().toStdString()]) top->addWidget(zone);
    delete site_->layout()->replaceWidget(root_, top);
    root_->hide();
    root_->deleteLater();
    root_ = top;
    root_->show();
    // Sizes are set only now, when the splitters stand in the site and have their children.
    for (auto& [s, sizes] : sized) {
        if (s != root_ && s->count() == 0) continue;
        s->setSizes(sizes);
    }
    // Splitters left without zones (their windows are gone) go.
    for (auto& entry : sized)
        if (entry.first != root_ && entry.first->count() <= 1) Prune(entry.first);
    // A docked window that the hidden list does not name is shown, even if it was hidden before.
    for (QWidget* c : order_) c->setVisible(std::find(hidden.begin(), hidden.end(), c->objectName().toStdString()) == hidden.end());
    return true;
}

bool TDockTree::ReadZoneNames(const std::string& bytes, std::vector<std::string>& names) {
    std::vector<std::string> hidden;
    std::vector<ZoneRecord> zones;
    if (!ReadStream(bytes, hidden, zones)) return false;
    // Adds to names without clearing it. Unnamed records are skipped just as in RenameZones, so
    // the n-th name here is the n-th one replaced there.
    for (const ZoneRecord& z : zones)
        if (!z.Name.empty()) names.push_back(z.Name);
    return true;
}

bool TDockTree::RenameZones(const std::string& bytes, const std::vector<std::string>& names, std::string& out) {
    std::vector<std::string> hidden;
    std::vector<ZoneRecord> zones;
    std::vector<size_t> positions;
    if (!ReadStream(bytes, hidden, zones, &positions)) return false;
    // out must be a different string from bytes, which is still copied from below.
    out.clear();
    size_t copied = 0, next = 0;
    for (size_t k = 0; k < zones.size(); ++k) {
        if (zones[k].Name.empty()) continue;
        // Copies the bytes between names unchanged. For a name Log whose count stands at 40, it
        // copies up to 40, writes the new name with its own count, and goes on from 40 + 4 + 3 =
        // 47.
        out.append(bytes, copied, positions[k] - copied);
        // When names runs out, the old names stay; names left over are ignored.
        PutName(out, next < names.size() ? names[next] : zones[k].Name);
        ++next;
        copied = positions[k] + 4 + zones[k].Name.size();
    }
    out.append(bytes, copied, std::string::npos);
    return true;
}
