// TImage: a picture shown at its own size in the control; clicking it runs OnClick.
#pragma once
#include <QLabel>

#include "vcl/Control.h"

class QImage;

class TImage : public QLabel, public TControl {
public:
    explicit TImage(QWidget* parent = nullptr);

    void SetPicture(const QImage& picture);
    bool HasPicture() const;

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
};
