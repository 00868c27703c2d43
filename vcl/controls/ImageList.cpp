// TImageList over QIcon.
#include "vcl/controls/ImageList.h"

#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPixmap>

#include "rtl/CodePage.h"

int TImageList::Add(const QImage& picture) {
    icons_.emplace_back(QPixmap::fromImage(picture));
    return Count() - 1;
}

int TImageList::AddIconFile(const AnsiString& fileName) {
    const QString path = QString::fromStdString(Cp932ToUtf8(fileName));
    // A missing file is told apart before a reader is made: a reader tries the name with the suffix of
    // every image format it knows, which reads the list of image plugins.
    if (!QFileInfo::exists(path)) return -1;
    QImageReader reader(path);
    QImage picture = reader.read();
    if (picture.isNull()) return -1;
    return Add(picture);
}

QIcon TImageList::Icon(int index) const {
    if (index < 0 || index >= Count()) return QIcon();
    return icons_[static_cast<size_t>(index)];
}
