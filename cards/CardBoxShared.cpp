// Taking over a designed scroll box for either card box; see CardBoxShared.h.
#include "cards/CardBoxShared.h"

// Copies the settings once and keeps no link between the two boxes: a handler, colour or menu
// given to source after this call does not reach target, so source must be fully set up first.
void CopyScrollBoxLook(TScrollBox& target, const TScrollBox& source) {
    target.setGeometry(source.geometry());
    // Qt hides a widget whose parent changes, so the visibility is copied further down, after this
    // step; copied earlier, it would be lost.
    if (source.parentWidget() != target.parentWidget()) target.setParent(source.parentWidget());
    target.SetAlign(source.Align());
    target.SetAnchors(source.Anchors());
    target.setFrameShape(source.frameShape());
    target.SetColor(source.Color());
    target.setMinimumSize(source.minimumSize());
    target.setMaximumSize(source.maximumSize());
    target.SetCursor(source.Cursor());
    target.SetEnabled(source.Enabled());
    target.Font().Assign(source.Font());
    target.setHorizontalScrollBarPolicy(source.horizontalScrollBarPolicy());
    target.setVerticalScrollBarPolicy(source.verticalScrollBarPolicy());
    target.PopupMenu = source.PopupMenu;
    target.SetShowHint(source.ShowHint());
    target.setFocusPolicy(source.focusPolicy());
    target.SetVisible(source.Visible());
    target.SetTracking(source.Tracking());
    target.OnClick = source.OnClick;
    target.OnDblClick = source.OnDblClick;
    target.OnDragDrop = source.OnDragDrop;
    target.OnDragOver = source.OnDragOver;
    target.OnMouseDown = source.OnMouseDown;
    target.OnMouseMove = source.OnMouseMove;
    target.OnMouseUp = source.OnMouseUp;
}
