#pragma once
#include <QColor>
#include <QList>
#include <QPushButton>
#include <QSplitter>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <array>
#include <functional>

class QPainter;
class QToolButton;

// The bar widgets of the main window: the side bar and the header strips under the toolbars.

// An outlook-style bar: page title buttons stacked above and below the open page, whose large
// buttons fill the space between. Every stage but the buttons is drawn by `DrawStage`.
class OutlookBar : public QWidget
{
    Q_OBJECT
public:
    enum class Stage { Background, PageButton, Page, Button, ButtonFrame };
    using StageDrawer = std::function<void(QPainter& canvas, const QRect& rect, Stage stage, int pageIndex,
                                           bool pressed, bool& defaultDrawing)>;

    explicit OutlookBar(QWidget* parent = nullptr);
    int AddPage(const QString& caption);
    QToolButton* AddButton(int page, const QString& objectName, const QString& caption);
    int PageCount() const { return int(pages_.size()); }
    int ActivePageIndex() const { return active_; }
    void SetActivePageIndex(int index);
    QString PageCaption(int page) const;
    QToolButton* Button(int page, int index) const;
    int ButtonCount(int page) const;
    QRect PageButtonRect(int page) const;
    // Scrolls the active page's buttons by whole buttons (negative: back towards the first).
    void ScrollButtons(int steps);
    void SetStageDrawer(StageDrawer drawer) { drawer_ = std::move(drawer); }
    // Colours of the title area, as a style manager would keep them.
    QColor HeaderColourFrom;
    QColor HeaderColourTo;
    QString Theme;

signals:
    void pageChanged(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    struct Page
    {
        QString caption;
        QList<QToolButton*> buttons;
    };
    void LayoutButtons();
    QRect PageArea() const;
    QList<Page> pages_;
    int active_ = -1;
    int pressedPage_ = -1;
    int scroll_ = 0; // pixels the active page's buttons are scrolled by
    std::array<QToolButton*, 2> scrollArrows_{};
    StageDrawer drawer_;
};

// A splitter whose handles are filled with a gradient across them, from the first colour to the second. Painted by
// the handle itself rather than through a style sheet, which would restyle every widget inside the splitter.
class GradientSplitter : public QSplitter
{
    Q_OBJECT
public:
    using QSplitter::QSplitter;
    void SetHandleColours(const QColor& from, const QColor& to);
    QColor HandleColourFrom() const { return from_; }
    QColor HandleColourTo() const { return to_; }

protected:
    QSplitterHandle* createHandle() override;

private:
    QColor from_;
    QColor to_;
};

// A strip of sections with captions under each toolbar.
class HeaderStrip : public QWidget
{
    Q_OBJECT
public:
    explicit HeaderStrip(int sections, QWidget* parent = nullptr);
    int SectionCount() const { return int(texts_.size()); }
    QString SectionText(int i) const { return texts_.value(i); }
    void SetSectionText(int i, const QString& text);
    int SectionWidth(int i) const { return widths_.value(i); }
    void SetSectionWidth(int i, int width);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QStringList texts_;
    QList<int> widths_;
};

// A push button in two colours of its own with a rounded frame and a bold caption, whose frame thickens under the
// mouse. Painted by the button itself rather than through a style sheet, which would give it a style of its own to
// polish and match rules against at every paint.
class CaptionButton : public QPushButton
{
    Q_OBJECT
public:
    explicit CaptionButton(const QString& text, QWidget* parent = nullptr);
    void SetColours(const QColor& text, const QColor& background);
    QColor TextColour() const { return text_; }
    QColor BackgroundColour() const { return background_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor text_;
    QColor background_;
};
