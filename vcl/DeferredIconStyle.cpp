// The deferred pictures of the bars' extension buttons: a proxy of the application's style whose icons for
// them ask the style for the real icon at their first use.
#include "vcl/DeferredIconStyle.h"

#include <QApplication>
#include <QIconEngine>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOption>

namespace {

// An icon that the style makes when it is first painted, measured or listed. The style lives as long as the
// application; an icon used after it is gone is empty.
class DeferredIconEngine : public QIconEngine {
public:
    // The option is kept as the bar gave it (its layout direction picks the picture), without the widget
    // it came from, which may be gone when the icon is first used.
    DeferredIconEngine(QStyle* style, QStyle::StandardPixmap which, const QStyleOption* option)
        : style_(style), which_(which), hasOption_(option != nullptr) {
        if (option) option_ = *option;
        option_.styleObject = nullptr;
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Icon().actualSize(size, mode, state);
    }
    // At ratio 1 the icon hands back its engine's own pixmap; the caller scales for its device.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Icon().pixmap(size, 1.0, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return Icon().availableSizes(mode, state);
    }
    QString iconName() override { return Icon().name(); }
    // Not null before it is made: the style's extension pictures are never empty, and asking must not read them.
    bool isNull() override { return made_ && icon_.isNull(); }
    QString key() const override { return QStringLiteral("DeferredIconEngine"); }
    QIconEngine* clone() const override { return new DeferredIconEngine(*this); }

private:
    const QIcon& Icon() {
        if (!made_) {
            made_ = true;
            if (style_) icon_ = style_->standardIcon(which_, hasOption_ ? &option_ : nullptr);
        }
        return icon_;
    }

    QPointer<QStyle> style_;
    QStyle::StandardPixmap which_;
    bool hasOption_;
    QStyleOption option_;
    bool made_ = false;
    QIcon icon_;
};

class DeferredIconStyle : public QProxyStyle {
public:
    QIcon standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const override {
        const bool extension = which == SP_ToolBarHorizontalExtensionButton || which == SP_ToolBarVerticalExtensionButton;
        if (!extension) return QProxyStyle::standardIcon(which, option, widget);
        return QIcon(new DeferredIconEngine(baseStyle(), which, option));
    }
};

}  // namespace

void InstallDeferredIconStyle() {
    static bool installed = false;
    if (installed || !qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    installed = true;
    QApplication::setStyle(new DeferredIconStyle);
}
