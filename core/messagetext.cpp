/*
 * Lays out plain text in a QTextDocument that copies a label's font, horizontal alignment and
 * text, wrapping at word ends or inside a word. One layout routine serves both measuring and
 * painting, so the height that is measured is the height that is drawn. MessageTextArea uses the
 * label's measure to size it and to choose whether the vertical bar shows. FitMessageWindow turns
 * a height-for-width callback into a window size, widening by bisection when the text is too tall
 * for the room.
 */
#include "core/messagetext.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QTextDocument>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace {

void LayOutText(QTextDocument& document, const QLabel& label, int width)
{
    document.setDocumentMargin(0);
    document.setDefaultFont(label.font());
    QTextOption option(label.alignment() & Qt::AlignHorizontal_Mask);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document.setDefaultTextOption(option);
    document.setPlainText(label.text());
    // A zero or negative width is raised to 1, so the document always has a width to wrap to.
    document.setTextWidth(std::max(width, 1));
}

} // namespace

MessageLabel::MessageLabel(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

int MessageLabel::HeightForWidth(int width) const
{
    QTextDocument document;
    LayOutText(document, *this, width);
    // Rounded up, so a fractional document height never clips the last line.
    return static_cast<int>(std::ceil(document.size().height()));
}

void MessageLabel::paintEvent(QPaintEvent*)
{
    QTextDocument document;
    LayOutText(document, *this, width());
    QPainter painter(this);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = palette();
    // The text takes the colour of the label's foreground role, so a palette set on that role
    // reaches the painted text.
    context.palette.setColor(QPalette::Text, palette().color(foregroundRole()));
    document.documentLayout()->draw(&painter, context);
}

MessageTextArea::MessageTextArea(QWidget* parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The keys stay with the window's buttons; a long text scrolls by the wheel or its bar.
    setFocusPolicy(Qt::NoFocus);
    setWidgetResizable(false);
    // The window's own colour shows through.
    viewport()->setAutoFillBackground(false);
    label_ = new MessageLabel;
    label_->setAutoFillBackground(false);
    setWidget(label_);
}

void MessageTextArea::Place(const QRect& area)
{
    int width = area.width();
    int height = label_->HeightForWidth(width);
    const bool scrolls = height > area.height();
    if (scrolls) {
        // The bar takes its width from the text, so the height is measured again at the narrower
        // width, where it can only be the same or taller.
        width -= style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalScrollBar());
        height = label_->HeightForWidth(width);
    }
    // Decided here rather than left to the area, which shows its bar only at a later turn of the event loop.
    setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setGeometry(area);
    // The label is never shorter than the area, so a short text still fills it.
    label_->resize(width, std::max(height, area.height()));
}

QSize FitMessageWindow(int preferredWidth, QSize minimum, QMargins aroundText, QSize room,
                       const std::function<int(int textWidth)>& textHeight)
{
    const int widest = std::max(minimum.width(), room.width());
    const int tallest = std::max(minimum.height(), room.height());
    const auto heightAt = [&](int width) {
        const int text = textHeight(width - aroundText.left() - aroundText.right());
        return std::max(minimum.height(), aroundText.top() + text + aroundText.bottom());
    };
    // Example: minimum 331×146, room 1000×700 and preferred 331 give width 331; if the text then
    // needs more than 700, the code below widens the window.
    const int width = std::clamp(preferredWidth, minimum.width(), widest);
    if (heightAt(width) <= tallest)
        return {width, heightAt(width)};
    // Even at the room's full width the text is too tall, so the window takes the whole room and
    // the text scrolls.
    if (heightAt(widest) > tallest)
        return {widest, tallest};
    // The narrowest width at which the text fits the height: a text's height never grows with its width.
    int tooNarrow = width;
    // tooNarrow is known to be too tall and fits is known to fit; each step halves the gap until
    // the two are adjacent, e.g. 331 and 1000 first try 665.
    int fits = widest;
    while (fits - tooNarrow > 1) {
        const int middle = tooNarrow + (fits - tooNarrow) / 2;
        (heightAt(middle) <= tallest ? fits : tooNarrow) = middle;
    }
    return {fits, heightAt(fits)};
}
