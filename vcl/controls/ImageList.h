// TImageList: a list of small pictures of one size that tree views, tabs and tool buttons show by index.
#pragma once
#include <QIcon>
#include <vector>

#include "rtl/AnsiString.h"
#include "vcl/Classes.h"

class QImage;

class TImageList : public TObject {
public:
    TImageList(int width = 16, int height = 16) : width_(width), height_(height) {}

    int Width() const { return width_; }
    int Height() const { return height_; }
    int Count() const { return static_cast<int>(icons_.size()); }
    // Appends a picture; returns its index.
    int Add(const QImage& picture);
    // Appends the icon file's picture; -1 (nothing added) when the file is missing or is no picture.
    int AddIconFile(const AnsiString& fileName);
    void Clear() { icons_.clear(); }
    // The picture at an index; an empty icon outside the list.
    QIcon Icon(int index) const;

private:
    int width_, height_;
    std::vector<QIcon> icons_;
};
