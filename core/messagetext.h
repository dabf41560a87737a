#pragma once
#include <QLabel>
#include <QMargins>
#include <QScrollArea>
#include <QSize>

#include <functional>

// The text of the windows that tell the user something (the question and message box, the wait window): wrapped to
// the width it is given, at the end of a word where it can and inside a word where it must (a long path has no
// space), and scrolled only when it is longer than the screen can show.

// A plain-text label that wraps as said above and measures the height its text needs at a width.
class MessageLabel : public QLabel
{
    Q_OBJECT
public:
    explicit MessageLabel(QWidget* parent = nullptr);
    int HeightForWidth(int width) const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The label inside a frameless area that scrolls it vertically when it does not fit.
class MessageTextArea : public QScrollArea
{
    Q_OBJECT
public:
    explicit MessageTextArea(QWidget* parent = nullptr);
    MessageLabel* Label() const { return label_; }
    // Puts the area at `area` (in its parent) and the text at the area's width, or, when it is taller than the
    // area, at the width left beside the scroll bar.
    void Place(const QRect& area);

private:
    MessageLabel* label_ = nullptr;
};

// The inner size of a window that shows a text: the preferred width, the text's height at it and what the window
// holds around the text (`aroundText`), never smaller than `minimum`. When that is taller than `room` (the room
// on the screen), the window widens up to the room's width until the text fits its height; a text too long even
// then takes the whole room and scrolls.
QSize FitMessageWindow(int preferredWidth, QSize minimum, QMargins aroundText, QSize room,
                       const std::function<int(int textWidth)>& textHeight);
