// TQvBarSurface: what a bar-code painter needs of a canvas - its resolution, black bars and the glyphs of
// the human-readable characters. Window canvases, pictures and printers each supply one; the painter itself
// knows no window system.
#pragma once

class TQvBarSurface {
public:
    virtual ~TQvBarSurface() = default;
    // Logical pixels per inch of the device.
    virtual int DpiX() const = 0;
    virtual int DpiY() const = 0;
    // A black bar over [left, right) x [top, bottom).
    virtual void FillBar(int left, int top, int right, int bottom) = 0;
    // One human-readable character with its top-left corner at (x, y), on a white ground.
    virtual void WriteGlyph(int x, int y, char ch) = 0;
    // Height of the glyph "0" in the surface's font.
    virtual int GlyphHeight() const = 0;
};
