/*
 * Implements four widgets that paint themselves. OutlookBar keeps a list of pages, each a caption
 * with its tool buttons. Page title buttons up to the active one stack from the top and the rest
 * stack from the bottom, and the active page's buttons fill the space between. LayoutButtons
 * places everything again after any change of pages, buttons, size, active page or scroll offset,
 * and painting passes each stage to an optional drawer that can take it over. GradientSplitter
 * hands out handles that read its two colours when they paint, HeaderStrip draws captioned
 * sections side by side, and CaptionButton draws its own rounded frame and text.
 */
#include "app/mainwindowbars.h"

#include "core/interfacecolours.h"

#include <QWheelEvent>
#include <algorithm>

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

namespace {
// Height of each page title button. PageButtonRect and PageArea both step by it, so they agree on
// where the titles end and the page begins.
constexpr int PageButtonHeight = 24;
// Height of each page button. With the 4-pixel gap, each button takes 48 pixels of the page, and
// that step is used for both layout and scrolling.
constexpr int SideButtonHeight = 44;

} // namespace

OutlookBar::OutlookBar(QWidget* parent) : QWidget(parent)
{
    setMinimumWidth(120);
    // A page with more buttons than fit scrolls, by these arrows or the wheel.
    for (int k = 0; k < 2; ++k) {
        // Index 0 is the up arrow and 1 the down arrow. LayoutButtons uses both, so they are made
        // here, before any page or button can be added.
        auto* arrow = new QToolButton(this);
        arrow->setObjectName(k == 0 ? QStringLiteral("SideBarScrollUp") : QStringLiteral("SideBarScrollDown"));
        arrow->setArrowType(k == 0 ? Qt::UpArrow : Qt::DownArrow);
        arrow->setAutoRaise(true);
        arrow->setToolTip(k == 0 ? QStringLiteral("Pulsanti precedenti") : QStringLiteral("Pulsanti successivi"));
        arrow->hide();
        // The up arrow scrolls back by one button and the down arrow forward by one.
        connect(arrow, &QToolButton::clicked, this, [this, k] { ScrollButtons(k == 0 ? -1 : 1); });
        scrollArrows_[k] = arrow;
    }
}

void OutlookBar::ScrollButtons(int steps)
{
    // With no page yet there is nothing to scroll.
    if (active_ < 0)
        return;
    const int step = SideButtonHeight + 4;
    // Height of the active page's whole column: a 6-pixel top margin plus one step per button.
    const int content = 6 + int(pages_[active_].buttons.size()) * step;
    const int most = std::max(0, content - PageArea().height());
    // The upper limit is the overflow rounded up to whole steps, so the offset stays a multiple of
    // 48 and the last button can come fully into view. For example, five buttons make 246 pixels;
    // in a 130-pixel area the overflow is 116, which rounds up to 144, or three steps. If
    // everything fits, the limit is 0.
    scroll_ = std::clamp(scroll_ + steps * step, 0, (most + step - 1) / step * step);
    LayoutButtons();
    update();
}

void OutlookBar::wheelEvent(QWheelEvent* event)
{
    // Only the vertical wheel scrolls, and each event with a nonzero delta moves one button
    // whatever its size; turning the wheel down moves forward. The event is accepted even with a
    // zero delta, so it does not propagate to the parent.
    const int delta = event->angleDelta().y();
    if (delta != 0)
        ScrollButtons(delta < 0 ? 1 : -1);
    event->accept();
}

int OutlookBar::AddPage(const QString& caption)
{
    // The first page added becomes active without pageChanged being emitted. A layout runs because
    // the new title button makes the page area smaller.
    pages_.append(Page{caption, {}});
    if (active_ < 0)
        active_ = 0;
    LayoutButtons();
    // The new page's index, which is what AddButton expects.
    return int(pages_.size()) - 1;
}

QToolButton* OutlookBar::AddButton(int page, const QString& objectName, const QString& caption)
{
    // The page index is not checked, so page must be an index that AddPage returned. Buttons are
    // children of the bar and are placed for every page, but only the active page shows its own.
    auto* button = new QToolButton(this);
    button->setObjectName(objectName);
    button->setText(caption);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    pages_[page].buttons.append(button);
    LayoutButtons();
    return button;
}

void OutlookBar::SetActivePageIndex(int index)
{
    // Out-of-range indexes and the page already open are ignored, so pageChanged fires only on a
    // real change.
    if (index < 0 || index >= PageCount() || index == active_)
        return;
    active_ = index;
    // Each page opens scrolled to its first button.
    scroll_ = 0;
    LayoutButtons();
    update();
    emit pageChanged(index);
}

QString OutlookBar::PageCaption(int page) const
{
    return page >= 0 && page < PageCount() ? pages_[page].caption : QString();
}

QToolButton* OutlookBar::Button(int page, int index) const
{
    if (page < 0 || page >= PageCount() || index < 0 || index >= pages_[page].buttons.size())
        return nullptr;
    return pages_[page].buttons[index];
}

int OutlookBar::ButtonCount(int page) const
{
    return page >= 0 && page < PageCount() ? int(pages_[page].buttons.size()) : 0;
}

QRect OutlookBar::PageButtonRect(int page) const
{
    // Titles up to and including the active one stack from the top, and the rest stack from the
    // bottom. With four pages, the second one active and a height of 300, the titles sit at y 0,
    // 24, 252 and 276.
    if (page <= active_)
        return QRect(0, page * PageButtonHeight, width(), PageButtonHeight);
    const int fromBottom = PageCount() - page;
    return QRect(0, height() - fromBottom * PageButtonHeight, width(), PageButtonHeight);
}

QRect OutlookBar::PageArea() const
{
    // The gap between the two stacks: in the four-page example it runs from y 48 to 252, a height
    // of 204. The height is clamped to zero when the bar is too short for all the titles.
    const int top = (active_ + 1) * PageButtonHeight;
    const int bottom = height() - (PageCount() - active_ - 1) * PageButtonHeight;
    return QRect(0, top, width(), std::max(0, bottom - top));
}

void OutlookBar::LayoutButtons()
{
    const QRect area = PageArea();
    bool above = false;
    bool below = false;
    // Buttons of every page get a geometry, but only the active page's buttons that fit wholly
    // inside the area are shown. A partly cut button is hidden, not clipped.
    for (int p = 0; p < PageCount(); ++p)
        for (int i = 0; i < pages_[p].buttons.size(); ++i) {
            QToolButton* button = pages_[p].buttons[i];
            // Only the active page is shifted by the scroll offset. The other pages keep their
            // unscrolled places, which is right when they are opened because scroll_ goes back to
            // zero then.
            const int offset = p == active_ ? scroll_ : 0;
            // Inset 8 pixels on the left and 16 on the right, which leaves room for the 16-pixel
            // scroll arrows at the right edge.
            const QRect r(area.left() + 8, area.top() + 6 + i * (SideButtonHeight + 4) - offset, area.width() - 24,
                          SideButtonHeight);
            button->setGeometry(r);
            // A button counts as inside only when both its top row and its bottom row lie within
            // the area.
            const bool inside = r.top() >= area.top() && r.bottom() <= area.bottom();
            button->setVisible(p == active_ && inside);
            // Any active button cut off above or below shows the matching arrow.
            if (p == active_) {
                above = above || r.top() < area.top();
                below = below || r.bottom() > area.bottom();
            }
        }
    const int size = 16;
    scrollArrows_[0]->setGeometry(area.right() - size + 1, area.top() + 2, size, size);
    scrollArrows_[1]->setGeometry(area.right() - size + 1, area.bottom() - size - 1, size, size);
    scrollArrows_[0]->setVisible(above);
    scrollArrows_[1]->setVisible(below);
    // Raised so the arrows stay on top of page buttons created after them.
    scrollArrows_[0]->raise();
    scrollArrows_[1]->raise();
}

void OutlookBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LayoutButtons();
}

void OutlookBar::mousePressEvent(QMouseEvent* event)
{
    // Records which title the press landed on; the page changes only on release.
    pressedPage_ = -1;
    for (int p = 0; p < PageCount(); ++p)
        if (PageButtonRect(p).contains(event->position().toPoint()))
            pressedPage_ = p;
    update();
}

void OutlookBar::mouseReleaseEvent(QMouseEvent* event)
{
    const int page = pressedPage_;
    pressedPage_ = -1;
    // A page opens only when the release is over the same title as the press, so dragging off a
    // title cancels the click.
    if (page >= 0 && PageButtonRect(page).contains(event->position().toPoint()))
        SetActivePageIndex(page);
    update();
}

void OutlookBar::paintEvent(QPaintEvent*)
{
    QPainter canvas(this);
    bool defaultDrawing = true;
    // Each stage goes to the drawer first, which can clear defaultDrawing to take the stage over.
    // If there is no drawer, or it leaves the flag set, the stage is filled with the window
    // colour, except buttons and their frames, which are never filled by default.
    auto draw = [&](const QRect& rect, Stage stage, int page, bool pressed) {
        defaultDrawing = true;
        if (drawer_)
            drawer_(canvas, rect, stage, page, pressed, defaultDrawing);
        if (defaultDrawing && stage != Stage::Button && stage != Stage::ButtonFrame)
            canvas.fillRect(rect, palette().window());
    };
    // The background belongs to no page, so it is drawn with page -1.
    draw(rect(), Stage::Background, -1, false);
    for (int p = 0; p < PageCount(); ++p)
        draw(PageButtonRect(p), Stage::PageButton, p, p == pressedPage_);
    if (active_ >= 0) {
        draw(PageArea(), Stage::Page, active_, false);
        // Each visible button of the open page gets a frame 2 pixels larger on every side, flagged
        // with the button's pressed state.
        for (QToolButton* button : pages_[active_].buttons)
            if (button->isVisible())
                draw(button->geometry().adjusted(-2, -2, 2, 2), Stage::ButtonFrame, active_, button->isDown());
    }
}

// ---- GradientSplitter ----

namespace {

class GradientSplitterHandle : public QSplitterHandle
{
public:
    GradientSplitterHandle(Qt::Orientation orientation, GradientSplitter* parent)
        : QSplitterHandle(orientation, parent), splitter_(parent)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // Across the handle, whatever part of it a band covers.
        QLinearGradient gradient(0, 0, 1, 0);
        gradient.setCoordinateMode(QGradient::ObjectBoundingMode);
        gradient.setColorAt(0, splitter_->HandleColourFrom());
        gradient.setColorAt(1, splitter_->HandleColourTo());
        FillRectInBands(painter, rect(), gradient);
    }

private:
    // The owning splitter. Its colours are read on every paint rather than copied, so
    // SetHandleColours only needs to ask for a repaint.
    GradientSplitter* splitter_;
};

} // namespace

void GradientSplitter::SetHandleColours(const QColor& from, const QColor& to)
{
    from_ = from;
    to_ = to;
    // Repaints the existing handles; handles created later read the colours when they first paint.
    for (int i = 0; i < count(); ++i)
        handle(i)->update();
}

QSplitterHandle* GradientSplitter::createHandle()
{
    return new GradientSplitterHandle(orientation(), this);
}

// ---- HeaderStrip ----

HeaderStrip::HeaderStrip(int sections, QWidget* parent) : QWidget(parent)
{
    // Every section starts with no text; the first is 8 pixels wide and the rest are 100.
    for (int i = 0; i < sections; ++i) {
        texts_.append(QString());
        widths_.append(i == 0 ? 8 : 100);
    }
    setFixedHeight(20);
}

void HeaderStrip::SetSectionText(int i, const QString& text)
{
    // Indexes outside the sections are ignored.
    if (i < 0 || i >= texts_.size())
        return;
    texts_[i] = text;
    update();
}

void HeaderStrip::SetSectionWidth(int i, int width)
{
    // Indexes outside the sections are ignored.
    if (i < 0 || i >= widths_.size())
        return;
    // Negative widths become zero, so a section can collapse but never pulls the next one to the
    // left.
    widths_[i] = std::max(0, width);
    update();
}

void HeaderStrip::paintEvent(QPaintEvent*)
{
    QPainter canvas(this);
    int x = 0;
    // Sections are laid edge to edge from the left, and whatever runs past the widget's width is
    // clipped.
    for (int i = 0; i < texts_.size(); ++i) {
        const QRect r(x, 0, widths_[i], height());
        canvas.setPen(palette().mid().color());
        // Shrunk by one pixel so the outline's right and bottom edges fall inside the section.
        canvas.drawRect(r.adjusted(0, 0, -1, -1));
        canvas.setPen(palette().windowText().color());
        canvas.drawText(r.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, texts_[i]);
        x += widths_[i];
    }
}

// ---- CaptionButton ----

CaptionButton::CaptionButton(const QString& text, QWidget* parent) : QPushButton(text, parent)
{
    // Repainted as the mouse comes and goes, for the frame.
    setAttribute(Qt::WA_Hover);
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);
}

void CaptionButton::SetColours(const QColor& text, const QColor& background)
{
    text_ = text;
    background_ = background;
    update();
}

void CaptionButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool hovered = underMouse();
    // The frame is 2 pixels under the mouse and 1 otherwise. The rectangle is inset by half the
    // pen width, 1 pixel for the thick frame, so the antialiased stroke stays inside the widget.
    const int frame = hovered ? 2 : 1;
    const qreal inset = frame / 2.0;
    // Away from the mouse, the frame is a darker shade of the text colour.
    painter.setPen(QPen(hovered ? text_ : text_.darker(160), frame));
    painter.setBrush(background_);
    painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), 4, 4);
    painter.setPen(text_);
    // TextShowMnemonic underlines the shortcut letter that follows an ampersand instead of showing
    // the ampersand.
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextShowMnemonic, text());
}
