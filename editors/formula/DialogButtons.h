// The OK and 閉じる buttons of the text editors: OK is the default button and runs the editor's own
// handler, 閉じる is the cancel button that closes with mrCancel. Both keep to the right edge.
#pragma once
#include <functional>

class QWidget;
class TButton;

void MakeOkCloseButtons(QWidget* parent, int okLeft, int top, int width, int height, bool anchorBottom,
                        std::function<void()> onOk, TButton*& ok, TButton*& close);
