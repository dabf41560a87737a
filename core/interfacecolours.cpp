/*
 * Holds the interface colour table that windows are painted with. It is a constant-initialised
 * global filled with built-in values, read and written per entry through a member-pointer table,
 * and replaced from or saved to numbered scheme files. ApplyInterfaceColours pushes the current
 * table onto a window: its background, every GradientPanel and GradientProgressBar below it, and
 * each child marked by MarkButtonPanel. InstallInterfaceColours repeats that at every show through
 * an event filter. The gradient widgets cache their colours and only follow a scheme change when
 * ApplyInterfaceColours runs again.
 */
#include "core/interfacecolours.h"

#include "core/messages.h"
#include "core/numberformat.h"
#include "core/texthelpers.h"
#include "platform/textfile.h"
#include "platform/winfs.h"

#include <QEvent>
#include <QFileInfo>
#include <QLinearGradient>
#include <QPainter>
#include <algorithm>

namespace {

constexpr qint32 Rgb(int r, int g, int b)
{
    // Red goes in the low byte, then green, then blue. Rgb(13, 62, 147) is 13 + 15872 + 9633792 =
    // 9649677.
    return r + 256 * g + 65536 * b;
}
constexpr qint32 SystemColour(int index)
{
    // The top byte is set to mark an index rather than an RGB value. SystemColour(15) is
    // 0xFF00000F, which is a negative qint32.
    return static_cast<qint32>(0xFF000000u + static_cast<quint32>(index));
}

constexpr InterfaceColourTable BuiltInColours()
{
    InterfaceColourTable t;
    t.WindowColour = Rgb(235, 235, 241);
    t.GradientLightColour = Rgb(204, 225, 247);
    t.GradientDarkColour = Rgb(13, 62, 147);
    t.PanelColour = Rgb(101, 135, 193);
    t.GridFixedColour = Rgb(222, 222, 231);
    t.GridFixedColour2 = SystemColour(15);
    t.MemoColour = Rgb(222, 233, 250);
    t.HighlightRowColour1 = Rgb(204, 225, 247);
    t.HighlightRowColour2 = SystemColour(24);
    t.HighlightRowColour3 = Rgb(255, 220, 185);
    t.SelectedRowColour = Rgb(241, 233, 224);
    t.TextColour = Rgb(0, 0, 128);
    t.ProgressBarColour = Rgb(0, 0, 55);
    t.ProductCaptionColour = Rgb(0, 0, 128);
    t.VersionCaptionColour = Rgb(255, 187, 119);
    t.ReservedCaptionColour = Rgb(128, 0, 0);
    t.ExitCaptionColour = Rgb(255, 255, 255);
    t.MenuButtonLightColour = Rgb(92, 131, 208);
    t.MenuButtonDarkColour = Rgb(9, 59, 144);
    t.MenuPageLightColour = Rgb(205, 226, 247);
    t.MenuPageDarkColour = Rgb(128, 160, 243);
    t.StartDrawingColour = Rgb(13, 62, 147);
    return t;
}

// Sets the order of a scheme file: line n is entry n, held in slot n - 1. Reordering these 22
// members changes how existing files are read.
qint32 InterfaceColourTable::*const entries[InterfaceColourTable::Count] = {
    &InterfaceColourTable::WindowColour,         &InterfaceColourTable::GradientLightColour,
    &InterfaceColourTable::GradientDarkColour,   &InterfaceColourTable::PanelColour,
    &InterfaceColourTable::GridFixedColour,      &InterfaceColourTable::GridFixedColour2,
    &InterfaceColourTable::MemoColour,           &InterfaceColourTable::HighlightRowColour1,
    &InterfaceColourTable::HighlightRowColour2,  &InterfaceColourTable::HighlightRowColour3,
    &InterfaceColourTable::SelectedRowColour,    &InterfaceColourTable::TextColour,
    &InterfaceColourTable::ProgressBarColour,    &InterfaceColourTable::ProductCaptionColour,
    &InterfaceColourTable::VersionCaptionColour, &InterfaceColourTable::ReservedCaptionColour,
    &InterfaceColourTable::ExitCaptionColour,    &InterfaceColourTable::MenuButtonLightColour,
    &InterfaceColourTable::MenuButtonDarkColour, &InterfaceColourTable::MenuPageLightColour,
    &InterfaceColourTable::MenuPageDarkColour,   &InterfaceColourTable::StartDrawingColour,
};

const char* const buttonPanelProperty = "vemoButtonPanel";

class ShowColourFilter : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Reacts only to the Show event of the widget it was created for, its parent, and never
        // consumes the event.
        if (event->type() == QEvent::Show && watched == parent())
            ApplyInterfaceColours(static_cast<QWidget*>(watched));
        return false;
    }
};

void FillBackground(QWidget* widget, qint32 colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, ColourToQColor(colour));
    widget->setPalette(palette);
    // A plain QWidget paints its palette's Window colour only with auto-fill turned on.
    widget->setAutoFillBackground(true);
}

} // namespace

// Constant-initialised, so every window of every unit sees the defaults from the start.
constinit InterfaceColourTable InterfaceColours = BuiltInColours();

qint32& InterfaceColourTable::Entry(int entry)
{
    // The entry number is clamped: 0 reads entry 1, and 99 reads the last entry, so no index falls
    // outside the table.
    return this->*entries[Clamp(entry, 1, Count) - 1];
}
qint32 InterfaceColourTable::Entry(int entry) const
{
    return this->*entries[Clamp(entry, 1, Count) - 1];
}

InterfaceColourTable DefaultInterfaceColours()
{
    return BuiltInColours();
}

QString ColourSchemeFilePath(int scheme)
{
    // The number is zero-padded to two digits, so scheme 3 gives "Colori03.dat".
    return ProgramFilePath(QStringLiteral("Colori%1.dat").arg(scheme, 2, 10, QLatin1Char('0')));
}

// The named schemes come with the installation in the folder "Motivi" beside the program, so a
// scheme the user stored under the same name in the program folder is never overwritten by an
// update, and is read first.
static QString ShippedColourSchemeFilePath(int scheme)
{
    return ProgramFilePath(QStringLiteral("Motivi/Colori%1.dat").arg(scheme, 2, 10, QLatin1Char('0')));
}

void ColourSchemeDefaults()
{
    InterfaceColours = DefaultInterfaceColours();
}

void ColourSchemeLoad(int scheme)
{
    // Defaults are set first, so an out-of-range scheme or an unopenable file leaves the built-in
    // colours.
    ColourSchemeDefaults();
    if (scheme < FirstColourScheme || scheme > LastColourScheme)
        return;
    QString path = ResolveCaseInsensitive(ColourSchemeFilePath(scheme));
    // The file in the program folder takes precedence. The shipped copy is used only when it is
    // absent.
    if (!QFileInfo::exists(path))
        path = ResolveCaseInsensitive(ShippedColourSchemeFilePath(scheme));
    TextFileReader reader;
    if (!reader.Open(path))
        return;
    bool failed = false;
    for (int entry = 1; entry <= InterfaceColourTable::Count; ++entry) {
        const QString line = TrimBlanks(reader.ReadLine());
        bool ok = true;
        // An empty line becomes 0 without counting as an error. A non-number also becomes 0, but
        // it flags the load, and the error is reported once after all entries.
        const qint32 value = line.isEmpty() ? 0 : line.toInt(&ok);
        if (!ok)
            failed = true;
        InterfaceColours.Entry(entry) = ok ? value : 0;
    }
    ShowNumericDataError(failed, QString());
}

bool ColourSchemeSave(int scheme)
{
    if (scheme < FirstColourScheme || scheme > LastColourScheme)
        return false;
    TextFileWriter writer;
    for (int entry = 1; entry <= InterfaceColourTable::Count; ++entry)
        writer.WriteInt(InterfaceColours.Entry(entry));
    const QString path = ResolveCaseInsensitive(ColourSchemeFilePath(scheme));
    QString error;
    if (writer.Save(path, &error))
        return true;
    ReportError(QStringLiteral("Nel salvataggio del file: ") + path);
    return false;
}

void FillRectInBands(QPainter& painter, const QRect& rect, const QBrush& brush)
{
    // Below Qt's threshold for sharing a fill out (96 lines).
    constexpr int BandLines = 64;
    // The last band is cut to the lines that remain, so a 150-line rectangle is filled as 64, 64
    // and 22 lines.
    for (int top = rect.top(); top <= rect.bottom(); top += BandLines)
        painter.fillRect(QRect(rect.left(), top, rect.width(), std::min(BandLines, rect.bottom() + 1 - top)), brush);
}

GradientPanel::GradientPanel(QWidget* parent) : QWidget(parent)
{
    top_ = ColourToQColor(InterfaceColours.GradientLightColour);
    bottom_ = ColourToQColor(InterfaceColours.GradientDarkColour);
}

void GradientPanel::SetColours(const QColor& top, const QColor& bottom)
{
    top_ = top;
    bottom_ = bottom;
    update();
}

void GradientPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The vertical gradient spans the whole height. It is painted in bands so that each fillRect
    // stays under the threshold noted above.
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, top_);
    gradient.setColorAt(1, bottom_);
    FillRectInBands(painter, rect(), gradient);
}

GradientProgressBar::GradientProgressBar(QWidget* parent) : QProgressBar(parent)
{
    start_ = ColourToQColor(InterfaceColours.GradientLightColour);
    end_ = ColourToQColor(InterfaceColours.ProgressBarColour);
    setTextVisible(false);
}

void GradientProgressBar::SetColours(const QColor& start, const QColor& end)
{
    start_ = start;
    end_ = end;
    update();
}

void GradientProgressBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    const int span = maximum() - minimum();
    if (span > 0 && value() > minimum()) {
        // The product is formed in 64 bits, then divided. With width 200, range 0 to 100 and value
        // 25, 50 pixels are filled. A zero range or a value at the minimum draws no fill.
        const int filled = static_cast<int>(static_cast<qint64>(width()) * (value() - minimum()) / span);
        QLinearGradient gradient(0, 0, width(), 0);
        gradient.setColorAt(0, start_);
        gradient.setColorAt(1, end_);
        painter.fillRect(QRect(0, 0, filled, height()), gradient);
    }
    painter.setPen(palette().color(QPalette::Mid));
    // Shrunk by one pixel so the right and bottom border lines fall inside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void SetPanelColour(QWidget* panel, qint32 colour)
{
    FillBackground(panel, colour);
}

void MarkButtonPanel(QWidget* panel)
{
    if (panel)
        panel->setProperty(buttonPanelProperty, true);
}

void ApplyInterfaceColours(QWidget* window)
{
    if (!window)
        return;
    FillBackground(window, InterfaceColours.WindowColour);
    const QColor light = ColourToQColor(InterfaceColours.GradientLightColour);
    const QColor dark = ColourToQColor(InterfaceColours.GradientDarkColour);
    // findChildren searches recursively, so nested panels and bars are reached too. Panels get
    // light to dark, and bars get light to ProgressBarColour.
    for (GradientPanel* gradient : window->findChildren<GradientPanel*>())
        gradient->SetColours(light, dark);
    for (QWidget* child : window->findChildren<QWidget*>())
        if (child->property(buttonPanelProperty).toBool())
            FillBackground(child, InterfaceColours.PanelColour);
    const QColor barEnd = ColourToQColor(InterfaceColours.ProgressBarColour);
    for (GradientProgressBar* bar : window->findChildren<GradientProgressBar*>())
        bar->SetColours(light, barEnd);
}

void InstallInterfaceColours(QWidget* window)
{
    // The filter is parented to the window, so it is deleted with it, and it applies the colours
    // on every later show.
    if (window)
        window->installEventFilter(new ShowColourFilter(window));
}

QColor GridFixedCellColour(bool second)
{
    return ColourToQColor(second ? InterfaceColours.GridFixedColour2 : InterfaceColours.GridFixedColour);
}
