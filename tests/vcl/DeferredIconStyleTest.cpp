// The style whose bar extension pictures are read on first use: the extension buttons of tool bars, in
// either orientation and in every mode, show the very pictures the platform's style gives; a bar whose
// buttons do not fit shows its extension button with that picture; other pictures come from the style as
// they did.
#include <gtest/gtest.h>

#include <QApplication>
#include <QStyleFactory>
#include <QStyleOption>
#include <QToolButton>

#include <memory>

#include "tests/QtTestSupport.h"
#include "vcl/DeferredIconStyle.h"
#include "vcl/controls/ToolBar.h"

namespace {
QImage IconPicture(const QIcon& icon, QIcon::Mode mode) {
    return icon.pixmap(QSize(16, 16), 1.0, mode).toImage().convertToFormat(QImage::Format_ARGB32);
}

struct DeferredIcons : ::testing::Test {
    static void SetUpTestSuite() {
        // The platform's own style, as the program has it before the deferred style takes its place.
        platform.reset(QStyleFactory::create(QApplication::style()->name()));
        InstallDeferredIconStyle();
    }
    static void TearDownTestSuite() { platform.reset(); }
    static std::unique_ptr<QStyle> platform;
};
std::unique_ptr<QStyle> DeferredIcons::platform;
}  // namespace

TEST_F(DeferredIcons, ExtensionPicturesAreThePlatformStylesInEveryOrientationAndMode) {
    ASSERT_TRUE(platform);
    QStyleOption option;
    for (QStyle::StandardPixmap which :
         {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton}) {
        for (Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
            option.direction = direction;
            const QIcon deferred = QApplication::style()->standardIcon(which, &option);
            const QIcon expected = platform->standardIcon(which, &option);
            EXPECT_FALSE(deferred.isNull());
            EXPECT_EQ(deferred.availableSizes(), expected.availableSizes()) << which;
            EXPECT_EQ(deferred.actualSize(QSize(32, 32)), expected.actualSize(QSize(32, 32))) << which;
            for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected})
                EXPECT_EQ(IconPicture(deferred, mode), IconPicture(expected, mode)) << which << " " << mode;
        }
    }
    // Pictures other than the extensions' are the style's own, read as before.
    const QIcon dir = QApplication::style()->standardIcon(QStyle::SP_DirIcon);
    EXPECT_EQ(IconPicture(dir, QIcon::Normal), IconPicture(platform->standardIcon(QStyle::SP_DirIcon), QIcon::Normal));
}

TEST_F(DeferredIcons, ABarTooNarrowForItsButtonsShowsTheExtensionPicture) {
    QWidget host;
    host.resize(60, 40);
    auto* bar = new TToolBar(&host);
    for (int i = 0; i < 8; ++i) bar->addAction(QStringLiteral("ボタン%1").arg(i));
    bar->setGeometry(0, 0, 60, 30);
    ShowAndWait(&host);
    QToolButton* extension = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
    ASSERT_NE(extension, nullptr);
    EXPECT_TRUE(extension->isVisible());
    QStyleOption option;
    option.initFrom(extension);
    EXPECT_EQ(IconPicture(extension->icon(), QIcon::Normal),
              IconPicture(platform->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, &option), QIcon::Normal));
}
