#include "core/windowpositions.h"

#include "core/texthelpers.h"
#include "platform/textfile.h"
#include "platform/winfs.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cmath>

FormGeometry MainWindowGeometry;

namespace {

// The platform rounded halves to the even neighbour.
int RoundHalfEven(double value)
{
    return static_cast<int>(std::nearbyint(value));
}

int LineToInt(const QString& line)
{
    bool ok = false;
    const int value = TrimBlanks(line).toInt(&ok);
    return ok ? value : 0;
}

QSize ScreenSize()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->size() : QSize(1024, 768);
}

} // namespace

// A file written under another case of the name (copied from another system) is the same file.
QString FormPositionFilePath(const QString& formName)
{
    return ResolveCaseInsensitive(ProgramFilePath(formName + QStringLiteral(".pos")));
}

bool ReadFormPositionFile(const QString& formName, int& width, int& height, int& top, int& left)
{
    width = height = top = left = 0;
    TextFileReader reader;
    if (!reader.Open(FormPositionFilePath(formName)))
        return false;
    width = LineToInt(reader.ReadLine());
    height = LineToInt(reader.ReadLine());
    top = LineToInt(reader.ReadLine());
    left = LineToInt(reader.ReadLine());
    return true;
}

void WriteFormPositionFile(const QString& formName, int width, int height, int top, int left)
{
    TextFileWriter writer;
    writer.WriteInt(width);
    writer.WriteInt(height);
    writer.WriteInt(top);
    writer.WriteInt(left);
    writer.Save(FormPositionFilePath(formName));
}

FormGeometry PlaceForm(const FormGeometry& file, const FormGeometry& main, QSize screen)
{
    FormGeometry result;
    const int screenWidth = screen.width();
    const int screenHeight = screen.height();
    if (file.Width >= 300) {
        // A main window reaching past the screen's edge widens the limit.
        const int w = screenWidth >= main.Left + main.Width ? screenWidth : 2 * screenWidth + main.Left + main.Width;
        const int h = screenHeight >= main.Top + main.Height ? screenHeight : 2 * screenHeight + main.Top + main.Height;
        result.Width = Clamp(file.Width, 300, w);
        result.Height = Clamp(file.Height, 240, h);
        result.Top = Clamp(file.Top, 1, h - 30 - result.Height);
        result.Left = Clamp(file.Left, 1, w - result.Width);
    } else if (main.Width >= 640 && main.Height >= 480) {
        result.Width = main.Width - 30;
        result.Height = main.Height - 30;
        result.Top = main.Top + 24;
        result.Left = main.Left + 24;
    } else {
        result.Width = std::min(RoundHalfEven(0.96 * screenWidth), 1024);
        result.Height = std::min(RoundHalfEven(0.87 * screenHeight), 768);
        result.Top = Clamp((screenHeight - 30 - result.Height) / 3, 1, 3000);
        result.Left = Clamp((screenWidth - result.Width) / 2, 1, 3000);
    }
    return result;
}

bool LoadFormPosition(const QString& formName, int& width, int& height, int& top, int& left)
{
    FormGeometry file;
    const bool opened = ReadFormPositionFile(formName, file.Width, file.Height, file.Top, file.Left);
    const FormGeometry placed = PlaceForm(file, MainWindowGeometry, ScreenSize());
    width = placed.Width;
    height = placed.Height;
    top = placed.Top;
    left = placed.Left;
    return opened;
}

bool LoadFormPosition2(const QString& formName, int& width, int& height, int& top, int& left)
{
    return LoadFormPosition(formName, width, height, top, left);
}

void SaveFormPosition(const QString& formName, int width, int height, int top, int left, int loadedWidth,
                      int loadedHeight, int loadedTop, int loadedLeft)
{
    if (loadedWidth < 300 || loadedHeight < 240)
        return;
    if (width == loadedWidth && height == loadedHeight && top == loadedTop && left == loadedLeft)
        return;
    WriteFormPositionFile(formName, width, height, top, left);
}

FormGeometry WindowFrameGeometry(const QWidget* window)
{
    const QRect frame = window->frameGeometry();
    return {frame.width(), frame.height(), frame.top(), frame.left()};
}

void SetWindowFrameGeometry(QWidget* window, const FormGeometry& geometry)
{
    // The frame's margins are known once the window has a native frame; before that they count as 0.
    const QSize margins = window->frameGeometry().size() - window->geometry().size();
    window->resize(std::max(geometry.Width - margins.width(), 1), std::max(geometry.Height - margins.height(), 1));
    window->move(geometry.Left, geometry.Top);
}

FormGeometry PlaceWindow(QWidget* window, const QString& formName, bool* fileOpened)
{
    FormGeometry placed;
    const bool opened = LoadFormPosition(formName, placed.Width, placed.Height, placed.Top, placed.Left);
    SetWindowFrameGeometry(window, placed);
    if (fileOpened)
        *fileOpened = opened;
    return placed;
}

void SaveWindowPosition(QWidget* window, const QString& formName, const FormGeometry& loaded)
{
    const FormGeometry now = WindowFrameGeometry(window);
    SaveFormPosition(formName, now.Width, now.Height, now.Top, now.Left, loaded.Width, loaded.Height, loaded.Top,
                     loaded.Left);
}

PositionedDialog::PositionedDialog(const QString& formName, QWidget* parent) : QDialog(parent), formName_(formName)
{
    setObjectName(formName);
}

void PositionedDialog::showEvent(QShowEvent* event)
{
    if (!placed_) {
        placed_ = true;
        FormGeometry placed;
        const bool opened = LoadFormPosition(formName_, placed.Width, placed.Height, placed.Top, placed.Left);
        if (opened || !keepDesign_) {
            SetWindowFrameGeometry(this, placed);
            loaded_ = placed;
        } else {
            // Applied again so that the frame measured now and at closing agree.
            loaded_ = WindowFrameGeometry(this);
            SetWindowFrameGeometry(this, loaded_);
        }
    }
    QDialog::showEvent(event);
}

void PositionedDialog::done(int result)
{
    if (placed_)
        SaveWindowPosition(this, formName_, loaded_);
    QDialog::done(result);
}
