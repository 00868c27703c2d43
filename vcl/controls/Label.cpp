// TLabel over QLabel, measured by the label's font.
#include "vcl/controls/Label.h"

#include <QFontMetrics>

#include "vcl/QtText.h"

TLabel::TLabel(QWidget* parent) : QLabel(parent), TControl(this) {
    RouteInput(this, this, false);
    setContentsMargins(0, 0, 0, 0);
    setMargin(0);
    setIndent(0);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto changed = Font().OnChange;
    Font().OnChange = [this, changed](TObject* s) {
        if (changed) changed(s);
        if (autoSize_) AdjustBounds();
    };
}

void TLabel::SetCaption(const AnsiString& v) {
    caption_ = v;
    setText(ToQString(v));
    if (autoSize_) AdjustBounds();
}

void TLabel::SetAutoSize(bool v) {
    autoSize_ = v;
    if (v) AdjustBounds();
}

void TLabel::SetAlignment(TAlignment v) {
    alignment_ = v;
    Qt::Alignment h = v == taCenter ? Qt::AlignHCenter : v == taRightJustify ? Qt::AlignRight : Qt::AlignLeft;
    setAlignment(h | Qt::AlignTop);
}

void TLabel::AdjustBounds() {
    QFontMetrics fm(font());
    const QStringList lines = text().split(QChar('\n'));
    int w = 0;
    for (const QString& line : lines) w = std::max(w, fm.horizontalAdvance(line));
    // As tall as the text draws: the lines after the first stand a line spacing (the font's leading
    // included) below each other.
    const int h = fm.height() + fm.lineSpacing() * (static_cast<int>(lines.size()) - 1);
    resize(w, std::max(h, fm.height() * static_cast<int>(lines.size())));
}
