/*
 * Checks the program style made by NewProgramStyle over the Qt "fusion" style. Its two toolbar
 * extension icons must match the base style's in reported sizes and in drawn pixels, for both
 * layout directions. Other icons must be the base style's unchanged. A second test puts the style
 * on a QMenuBar that is too narrow for its menus and checks that the overflow button appears with
 * the same icon.
 */
#include "core/programstyle.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QMenuBar>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Draws at 16x16 and converts to ARGB32, so two icons can be compared pixel by pixel even when
// their pixmaps come in different formats.
QImage IconImage(const QIcon& icon)
{
    return icon.pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32);
}

TEST(ProgramStyle, TheOverflowIconsAreTheBaseStylesOnceDrawn)
{
    const std::unique_ptr<QStyle> base(QStyleFactory::create(QStringLiteral("fusion")));
    const std::unique_ptr<QStyle> style(NewProgramStyle(QStringLiteral("fusion")));
    ASSERT_TRUE(base && style);
    for (const QStyle::StandardPixmap which :
         {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton}) {
        for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
            // Labels any failure inside the loops with the pixmap and direction being checked.
            SCOPED_TRACE(testing::Message() << which << " " << direction);
            QStyleOption option;
            option.direction = direction;
            const QIcon expected = base->standardIcon(which, &option);
            const QIcon icon = style->standardIcon(which, &option);
            EXPECT_FALSE(icon.isNull());
            // Sizes are compared as well as the 16x16 image, so the icon must also report the base
            // style's sizes, not just look the same at one size.
            EXPECT_EQ(icon.availableSizes(), expected.availableSizes());
            EXPECT_EQ(icon.actualSize(QSize(64, 64)), expected.actualSize(QSize(64, 64)));
            const QImage image = IconImage(icon);
            EXPECT_FALSE(image.isNull());
            EXPECT_EQ(image, IconImage(expected));
        }
    }
    // Every other icon is the base style's as it stands.
    EXPECT_EQ(IconImage(style->standardIcon(QStyle::SP_MessageBoxQuestion)),
              IconImage(base->standardIcon(QStyle::SP_MessageBoxQuestion)));
}

TEST(ProgramStyle, ANarrowMenuBarShowsItsOverflowButtonWithTheIcon)
{
    const std::unique_ptr<QStyle> base(QStyleFactory::create(QStringLiteral("fusion")));
    const std::unique_ptr<QStyle> style(NewProgramStyle(QStringLiteral("fusion")));
    QMenuBar bar;
    bar.setStyle(style.get());
    for (const char* caption : {"El. Prezzi", "Computi", "Contabilità", "Cantieri", "Utilità", "Help"})
        bar.addMenu(QString::fromUtf8(caption));
    // 120 pixels is too narrow for the six captions, so the bar must overflow; processEvents lets
    // the show and the layout run before the button is looked up.
    bar.resize(120, bar.sizeHint().height());
    bar.show();
    QApplication::processEvents();
    // The overflow button is a child QToolButton found by its object name.
    auto* overflow = bar.findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button"));
    ASSERT_NE(overflow, nullptr);
    EXPECT_TRUE(overflow->isVisible());
    EXPECT_EQ(IconImage(overflow->icon()), IconImage(base->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton)));
    // Grabbing paints the whole bar through the style and must give an image.
    EXPECT_FALSE(bar.grab().isNull());
}

} // namespace
