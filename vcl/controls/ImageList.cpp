// TImageList over QIcon.
#include "vcl/controls/ImageList.h"

#include <QImage>
#include <QImageReader>
#include <QPixmap>

#include "rtl/CodePage.h"

int TImageList::Add(const QImage& picture) {
    icons_.emplace_back(QPixmap::fromImage(picture));
    return Count() - 1;
}

int TImageList::AddIconFile(const AnsiString& fileName) {
    QImageReader reader(QString::fromStdString(Cp932ToUtf8(fileName)));
    QImage picture = reader.read();
    if (picture.isNull()) return -1;
    return Add(picture);
}

QIcon TImageList::Icon(int index) const {
    if (index < 0 || index >= Count()) return QIcon();
    return icons_[static_cast<size_t>(index)];
}
