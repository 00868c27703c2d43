// A drawing surface of fixed metrics for the condition diagram's layout: every byte of text is 6 pixels
// wide (a double-byte character 12), every text 12 high; what is drawn is recorded.
#pragma once
#include <string>
#include <vector>

#include "editors/diagram/FlowCanvas.h"

struct FixedFlowCanvas : TFlowCanvas {
    struct Drawn {
        std::string what;  // "line", "box", "frame", "text"
        TLgRect r;         // a line's ends as Left,Top and Right,Bottom; a text's position as Left,Top
        std::string text;
        TColor colour = 0, fill = 0;
    };
    std::vector<Drawn> drawn;

    int TextWidth(const AnsiString& text) override { return 6 * text.Length(); }
    int TextHeight(const AnsiString&) override { return 12; }
    void Line(int x1, int y1, int x2, int y2) override { drawn.push_back({"line", {x1, y1, x2, y2}, {}, 0, 0}); }
    void RoundRect(const TLgRect& box, TColor fill) override { drawn.push_back({"box", box, {}, 0, fill}); }
    void DottedFrame(const TLgRect& box) override { drawn.push_back({"frame", box, {}, 0, 0}); }
    void Text(int x, int y, const AnsiString& text, TColor colour, TColor fill) override {
        drawn.push_back({"text", {x, y, x, y}, text.str(), colour, fill});
    }
    bool HasLine(int x1, int y1, int x2, int y2) const {
        for (const Drawn& d : drawn)
            if (d.what == "line" && d.r.Left == x1 && d.r.Top == y1 && d.r.Right == x2 && d.r.Bottom == y2) return true;
        return false;
    }
    const Drawn* TextOf(const std::string& text) const {
        for (const Drawn& d : drawn)
            if (d.what == "text" && d.text == text) return &d;
        return nullptr;
    }
};
