#include "core/programstyle.h"

#include <QApplication>
#include <QPointer>
#include <QIconEngine>
#include <QProxyStyle>
#include <QStyleOption>

namespace {

// The style's icon for a menu bar's overflow button, read from its image files only when the button is first drawn:
// every menu bar makes the button, hidden, as it is built, and reading the icon then would put the image readers'
// loading on the start's path. The left-to-right or right-to-left form is the one of the moment the icon was asked.
class DeferredStyleIcon : public QIconEngine
{
public:
    DeferredStyleIcon(QStyle* style, QStyle::StandardPixmap which, Qt::LayoutDirection direction)
        : style_(style), which_(which), direction_(direction)
    {
    }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return Icon().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return Icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return Icon().pixmap(size, scale, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return Icon().availableSizes(mode, state);
    }
    bool isNull() override { return false; }
    QIconEngine* clone() const override { return new DeferredStyleIcon(style_, which_, direction_); }

private:
    const QIcon& Icon()
    {
        if (icon_.isNull()) {
            QStyleOption option;
            option.direction = direction_;
            icon_ = (style_ ? style_.data() : QApplication::style())->standardIcon(which_, &option);
        }
        return icon_;
    }

    QPointer<QStyle> style_; // the application's, which may be replaced meanwhile
    QStyle::StandardPixmap which_;
    Qt::LayoutDirection direction_;
    QIcon icon_;
};

class ProgramStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;
    QIcon standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const override
    {
        if (which != SP_ToolBarHorizontalExtensionButton && which != SP_ToolBarVerticalExtensionButton)
            return QProxyStyle::standardIcon(which, option, widget);
        const Qt::LayoutDirection direction = option ? option->direction : QApplication::layoutDirection();
        return QIcon(new DeferredStyleIcon(baseStyle(), which, direction));
    }
};

} // namespace

QStyle* NewProgramStyle(const QString& baseStyleName)
{
    return new ProgramStyle(baseStyleName);
}
