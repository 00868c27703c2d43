// TDockTree: the captioned dock manager of a dock site. Windows docked into the site lie in zones side by
// side or one above the other, each under a caption bar with the window's title; zones nest (a zone split
// across its parent's direction). Dragging a caption bar out undocks the window, which then floats at the
// pointer; a window dropped over the site docks beside the zone under the pointer, on the side nearest to
// it. The layout is saved as a byte stream and read back with the windows found by their names:
//   int32 version, byte captions shown, byte 0, int32 N and N names (clients that are hidden), int32 the
//   site's width, then zone records: int32 level (a negative level ends), byte kind (0 a window, 1 side by
//   side, 2 one above the other), int32 size along the parent's direction, name (empty for a split).
// Every name is an int32 byte count followed by that many bytes of UTF-8. Integers are little-endian.
#pragma once
#include <QObject>
#include <QPoint>
#include <functional>
#include <string>
#include <vector>

class QSplitter;
class QWidget;

class TDockTree : public QObject {
public:
    // Manages the docking into site (which it fills); the site keeps ownership of the tree.
    explicit TDockTree(QWidget* site);
    ~TDockTree() override;

    QWidget* Site() const { return site_; }
    // Docks client (a window, floating or not) beside the zone under the site point at, on the side nearest
    // to it; at the right end when the site is empty or at lies outside every zone.
    void InsertControl(QWidget* client, QPoint at = QPoint(-1, -1));
    // Takes client out of its zone: it becomes a window of its own at its present screen place, owned by
    // the site's window.
    void RemoveControl(QWidget* client);
    // The docked windows, in the order they docked.
    std::vector<QWidget*> Clients() const;
    bool Contains(QWidget* client) const;
    // The layout as the byte stream above.
    std::string SaveToStream() const;
    // Rearranges the docked windows as the stream says, each found by its object name; windows the stream
    // does not name stay at the right end. False, with the layout unchanged, when the stream does not read.
    bool LoadFromStream(const std::string& bytes);
    // The zone names a stream holds (windows only, empty names skipped), in order; false when it does not
    // read. RenameZones writes the stream again with names, in order, in place of its non-empty zone names.
    static bool ReadZoneNames(const std::string& bytes, std::vector<std::string>& names);
    static bool RenameZones(const std::string& bytes, const std::vector<std::string>& names, std::string& out);
    // The dock tree of the visible site under a screen point, or null.
    static TDockTree* SiteAt(QPoint global);
    // Runs after client docked (true) or undocked (false).
    std::function<void(QWidget* client, bool docked)> OnDockChanged;

    // The zone that holds client (its caption bar and the client), or null.
    QWidget* ZoneOf(QWidget* client) const;
    // Starts the undock drag of a docked client as the caption bar's drag does (tests drive it directly).
    void Undock(QWidget* client, QPoint global);

private:
    void Prune(QSplitter* splitter);
    QWidget* MakeZone(QWidget* client);
    void Collect(QWidget* w, std::vector<QWidget*>& out) const;
    QWidget* site_;
    QSplitter* root_;
    std::vector<QWidget*> order_;  // the docked windows in the order they docked
};
