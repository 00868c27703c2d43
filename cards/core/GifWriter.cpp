// WriteGif over giflib.
#include "cards/core/GifWriter.h"

#include <gif_lib.h>

#include <cstdio>
#include <map>

namespace {

const int kLevelsR = 6, kLevelsG = 7, kLevelsB = 6;  // 252 cube colours beside the transparent one

// Adding 127 before the division rounds to the nearest level: a channel value of 128 with 6 levels
// gives (640 + 127) / 255 = 3.
int Level(uint32_t c, int shift, int levels) { return (((c >> shift) & 0xFF) * (levels - 1) + 127) / 255; }

// giflib hands the encoded bytes over in pieces. UserData is the string passed to EGifOpen, and
// returning less than length would count as a write error.
int PutBytes(GifFileType* gif, const GifByteType* bytes, int length) {
    static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length));
    return length;
}

}  // namespace

// Writes the picture into file when given, else into memory.
static bool Encode(const std::string* fileName, std::string* memory, int width, int height,
                   const std::vector<uint32_t>& rgb, uint32_t transparent, std::string& error) {
    const std::string name = fileName ? *fileName : std::string("the picture");
    // The width is widened before the multiplication, so the product is not computed in int. The
    // check must hold before any row is addressed, since the rows are read straight out of index.
    if (width <= 0 || height <= 0 || rgb.size() != static_cast<size_t>(width) * height) {
        error = "bad picture size";
        return false;
    }
    std::vector<GifColorType> palette;
    std::vector<GifByteType> index(rgb.size());
    auto add = [&palette](uint32_t c) {
        palette.push_back(GifColorType{static_cast<GifByteType>(c >> 16), static_cast<GifByteType>(c >> 8),
                                       static_cast<GifByteType>(c)});
        return static_cast<GifByteType>(palette.size() - 1);
    };
    // The transparent colour is added first and so gets index 0; the cube index below counts on
    // this with its leading 1.
    const GifByteType key = add(transparent);
    std::map<uint32_t, GifByteType> exact{{transparent, key}};
    for (uint32_t c : rgb)
        if (exact.size() <= 256 && !exact.count(c)) exact.emplace(c, 0);
    if (exact.size() <= 256) {
        for (auto& e : exact)
            if (e.first != transparent) e.second = add(e.first);
        for (size_t i = 0; i < rgb.size(); ++i) index[i] = exact[rgb[i]];
    } else {
        for (int r = 0; r < kLevelsR; ++r)
            for (int g = 0; g < kLevelsG; ++g)
                for (int b = 0; b < kLevelsB; ++b)
                    add(static_cast<uint32_t>(r * 255 / (kLevelsR - 1)) << 16 |
                        static_cast<uint32_t>(g * 255 / (kLevelsG - 1)) << 8 | static_cast<uint32_t>(b * 255 / (kLevelsB - 1)));
        for (size_t i = 0; i < rgb.size(); ++i) {
            uint32_t c = rgb[i];
            // The formula repeats the nesting of the loops above: blue runs fastest, then green,
            // then red. The last cube colour is 1 + (5 * 7 + 6) * 6 + 5 = 252, so it fits a byte.
            // A pixel near the transparent colour gets a cube index, never key, and stays opaque.
            index[i] = c == transparent ? key
                                        : static_cast<GifByteType>(1 + (Level(c, 16, kLevelsR) * kLevelsG + Level(c, 8, kLevelsG)) * kLevelsB +
                                                                   Level(c, 0, kLevelsB));
        }
    }
    while (palette.size() < 256 && (palette.size() & (palette.size() - 1))) palette.push_back(GifColorType{0, 0, 0});
    // A GIF colour map needs a power of two of at least 2 entries. The loop above lets a single
    // colour pass, because 1 is a power of two, so the second entry is added here.
    if (palette.size() < 2) palette.push_back(GifColorType{0, 0, 0});

    int err = 0;
    GifFileType* gif = fileName ? EGifOpenFileName(fileName->c_str(), false, &err) : EGifOpen(memory, PutBytes, &err);
    if (!gif) {
        error = std::string("cannot create ") + name + ": " + GifErrorString(err);
        return false;
    }
    ColorMapObject* map = GifMakeMapObject(static_cast<int>(palette.size()), palette.data());
    GraphicsControlBlock gcb{DISPOSAL_UNSPECIFIED, false, 0, key};
    GifByteType ext[4];
    EGifGCBToExtension(&gcb, ext);
    // The order is that of the GIF format: the graphics control extension has to precede the image
    // it applies to. The image has no colour map of its own and uses the screen's.
    bool ok = map && EGifPutScreenDesc(gif, width, height, 8, 0, map) == GIF_OK &&
              EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext) == GIF_OK &&
              EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) == GIF_OK;
    for (int y = 0; ok && y < height; ++y) ok = EGifPutLine(gif, &index[static_cast<size_t>(y) * width], width) == GIF_OK;
    if (!ok) error = std::string("cannot write ") + name + ": " + GifErrorString(gif->Error);
    GifFreeMapObject(map);
    // Closing also releases gif, so it runs after a failure too, and gif->Error has to be read
    // before it. An earlier error message is kept.
    if (EGifCloseFile(gif, &err) != GIF_OK && ok) {
        ok = false;
        error = std::string("cannot write ") + name + ": " + GifErrorString(err);
    }
    // The partial file is removed only after it has been closed.
    if (!ok && fileName) std::remove(fileName->c_str());
    if (!ok && memory) memory->clear();
    return ok;
}

bool WriteGif(const std::string& fileName, int width, int height, const std::vector<uint32_t>& rgb,
              uint32_t transparent, std::string& error) {
    return Encode(&fileName, nullptr, width, height, rgb, transparent, error);
}

bool EncodeGif(int width, int height, const std::vector<uint32_t>& rgb, uint32_t transparent, std::string& gif,
               std::string& error) {
    // Encode returns early on a bad size without touching the string, so it is emptied here.
    gif.clear();
    return Encode(nullptr, &gif, width, height, rgb, transparent, error);
}
