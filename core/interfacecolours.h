#pragma once
#include <QColor>
#include <QProgressBar>
#include <QString>
#include <QWidget>

class QPainter;

// The table of interface colours that every window applies to itself when shown, and the
// numbered scheme files that fill it (Colori01.dat .. Colori25.dat in the program folder).
// Colours are colour values (red + 256 * green + 65536 * blue, or a system colour).

struct InterfaceColourTable
{
    static constexpr int Count = 22;

    qint32 WindowColour = 0;
    qint32 GradientLightColour = 0;
    qint32 GradientDarkColour = 0;
    qint32 PanelColour = 0;
    qint32 GridFixedColour = 0;
    qint32 GridFixedColour2 = 0;
    qint32 MemoColour = 0;
    qint32 HighlightRowColour1 = 0;
    qint32 HighlightRowColour2 = 0;
    qint32 HighlightRowColour3 = 0;
    qint32 SelectedRowColour = 0;
    qint32 TextColour = 0;
    qint32 ProgressBarColour = 0;
    qint32 ProductCaptionColour = 0;
    qint32 VersionCaptionColour = 0;
    qint32 ReservedCaptionColour = 0;
    qint32 ExitCaptionColour = 0;
    qint32 MenuButtonLightColour = 0;
    qint32 MenuButtonDarkColour = 0;
    qint32 MenuPageLightColour = 0;
    qint32 MenuPageDarkColour = 0;
    qint32 StartDrawingColour = 0;

    // Entry 1..22 in file order.
    qint32& Entry(int entry);
    qint32 Entry(int entry) const;
    bool operator==(const InterfaceColourTable&) const = default;
};

extern InterfaceColourTable InterfaceColours;

constexpr int FirstColourScheme = 1;
constexpr int LastColourScheme = 25;

// The built-in defaults of the table.
InterfaceColourTable DefaultInterfaceColours();
// "Colori" + two digits + ".dat" in the program folder.
QString ColourSchemeFilePath(int scheme);

void ColourSchemeDefaults();
// Defaults first; a scheme 1..25 whose file opens replaces them (a line that is no number
// reads as 0 and is reported once after reading; missing lines read as 0).
void ColourSchemeLoad(int scheme);
// Writes the 22 entries into the scheme's file; nothing for a number outside 1..25.
// False (after telling the user) when the file could not be written.
bool ColourSchemeSave(int scheme);

// ---- Painting windows with the table ----

// Fills `rect` with `brush` as QPainter::fillRect does, in bands of a few lines: Qt spreads a gradient fill of many
// lines over its global thread pool, whose threads the first such fill starts (at start-up, in the first frame),
// while the same pixels drawn band by band stay on the painting thread. Each band is a fill of its own, so a
// gradient in object-bounding mode must run across the bands (left to right), never along them.
void FillRectInBands(QPainter& painter, const QRect& rect, const QBrush& brush);

// A vertical gradient filling its area: the bottom panels of the windows.
class GradientPanel : public QWidget
{
    Q_OBJECT
public:
    explicit GradientPanel(QWidget* parent = nullptr);
    void SetColours(const QColor& top, const QColor& bottom);
    QColor TopColour() const { return top_; }
    QColor BottomColour() const { return bottom_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor top_;
    QColor bottom_;
};

// A progress bar drawn as a horizontal gradient that ends in `ProgressBarColour`.
class GradientProgressBar : public QProgressBar
{
    Q_OBJECT
public:
    explicit GradientProgressBar(QWidget* parent = nullptr);
    void SetColours(const QColor& start, const QColor& end);
    QColor StartColour() const { return start_; }
    QColor EndColour() const { return end_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor start_;
    QColor end_;
};

// Fills a panel with a colour of the program's encoding (red + 256 x green + 65536 x blue).
void SetPanelColour(QWidget* panel, qint32 colour);
// Marks a widget as a window's button panel (filled with `PanelColour`).
void MarkButtonPanel(QWidget* panel);
// Background `WindowColour`; every GradientPanel from `GradientLightColour` to
// `GradientDarkColour`; marked button panels `PanelColour`; every GradientProgressBar ending
// in `ProgressBarColour`.
void ApplyInterfaceColours(QWidget* window);
// Applies the colours each time the window is shown.
void InstallInterfaceColours(QWidget* window);
// The fixed cells of the grids: `GridFixedColour`, or `GridFixedColour2` for the second kind.
QColor GridFixedCellColour(bool second = false);
