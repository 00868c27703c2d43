// The data part of one page region: the elements placed by their tops into groups around expandable
// tables (which flow in the page and push later groups down), each element written at its place - text
// frames as positioned blocks, charts and balloons as GIF pictures, tables as a style block, a heading
// part and the script that fills their rows from the summary's data block.
#pragma once
#include <string>
#include <vector>

#include "cards/html/HtmlElement.h"
#include "rtl/AnsiString.h"

namespace HtmlPage {
// A picture the data part refers to, to be written beside the page.
struct TPictureFile {
    AnsiString Path;
    std::string Bytes;
};

struct TDataPartOptions {
    int Region = 1;              // region number, part of every id and picture name
    AnsiString PictureBase;      // output file name without extension (pictures: base + "_img%dx%d.gif")
    bool Embed = false;          // pictures as data URLs instead of files
    TColor BorderColor = clCream;
};

class THtmlDataPart {
public:
    explicit THtmlDataPart(const TDataPartOptions& options) : options_(options) {}
    // Appends the data part of elements (in designer order) to out; pictures to write are collected in
    // Pictures. False, with Error set, when a picture cannot be made or a table's data block fails.
    bool Write(const std::vector<THtmlElement>& elements, std::string& out);

    std::vector<TPictureFile> Pictures;
    AnsiString Error;

    // The img element of a picture (src a file name beside the page, or a data URL).
    static AnsiString ImgElement(const AnsiString& src, const AnsiString& id, int left, int top, int width,
                                 int height);
    // The positioned block of a text frame at the given place.
    static AnsiString MemoBlock(const THtmlElement& memo, int left, int top, int width, int height);
    // A frame's shown text: its macros evaluated; all of it escaped, or, with HtmlEscape off, only the
    // values the macros put in.
    static AnsiString MemoText(const THtmlElement& memo);

private:
    bool WriteElement(const THtmlElement& element, int position, int left, int top, int width, int height,
                      std::string& out);
    bool WritePicture(const THtmlElement& element, int position, int left, int top, int width, int height,
                      std::string& out);
    bool WriteTable(const THtmlElement& table, const AnsiString& id, int left, int top, int width, int height,
                    std::string& out);

    TDataPartOptions options_;
};
}  // namespace HtmlPage
