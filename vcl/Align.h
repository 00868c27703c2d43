// Alignment and anchors: how the class library places child controls when their parent changes size. An
// aligned control sticks to one side of its parent (or fills what the others leave); the parent's aligned
// children are placed in their creation order, top and bottom first, then left and right, then the one
// that fills the rest. An anchored control keeps its distance to the anchored sides, so a control anchored
// left and right grows with its parent's width.
#pragma once
#include "vcl/Set.h"

class QWidget;

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
enum TAnchorKind { akLeft, akTop, akRight, akBottom };
using TAnchors = TSet<TAnchorKind>;

// Places the aligned children of parent now; the layer calls it when an aligned child changes, and the
// parent's own resizing does it by itself once a child is aligned or anchored.
void RealignChildren(QWidget* parent);
// Resizes parent to width x height and places its anchored and aligned children at once (a window's own
// resize event may come later, from the window system; it then finds nothing left to do).
void ResizeWithChildren(QWidget* parent, int width, int height);
// Makes parent place its aligned and anchored children whenever it is resized.
void WatchChildLayout(QWidget* parent);
