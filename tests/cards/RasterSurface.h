// A grey-scale picture as a bar surface for the tests: bars black on white, glyphs as nothing (a decoder
// reads the bars only), saved as PGM.
#pragma once

#include <fstream>
#include <string>
#include <vector>

#include "cards/core/BarSurface.h"

class RasterSurface : public TQvBarSurface {
public:
    RasterSurface(int width, int height, int dpi) : w_(width), h_(height), dpi_(dpi), px_(width * height, 255) {}
    int DpiX() const override { return dpi_; }
    int DpiY() const override { return dpi_; }
    void FillBar(int l, int t, int r, int b) override {
        ++bars;
        for (int y = std::max(t, 0); y < std::min(b, h_); ++y)
            for (int x = std::max(l, 0); x < std::min(r, w_); ++x) px_[y * w_ + x] = 0;
    }
    void WriteGlyph(int x, int y, char ch) override { glyphs += ch; }
    int GlyphHeight() const override { return 12; }
    bool Black(int x, int y) const { return px_[y * w_ + x] == 0; }
    void SavePgm(const std::string& path) const {
        std::ofstream f(path, std::ios::binary);
        f << "P5\n" << w_ << " " << h_ << "\n255\n";
        f.write(reinterpret_cast<const char*>(px_.data()), static_cast<std::streamsize>(px_.size()));
    }
    int bars = 0;
    std::string glyphs;

private:
    int w_, h_, dpi_;
    std::vector<unsigned char> px_;
};
