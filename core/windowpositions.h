#pragma once
#include <QDialog>
#include <QMargins>
#include <QSize>
#include <QString>

#include <functional>

class QWidget;

// Every resizable window remembers its size and place in "<form name>.pos" in the program
// folder: four lines (width, height, top, left in pixels), read when it is shown and rewritten
// when it closes with a changed geometry. The values are those of the outer frame, so a window
// placed from the file lands where it was.

struct FormGeometry
{
    int Width = 0;
    int Height = 0;
    int Top = 0;
    int Left = 0;
    bool operator==(const FormGeometry&) const = default;
};

// The main window's width, height, top and left as it last stored them (all 0 until then);
// other windows without a position file are placed inside it.
extern FormGeometry MainWindowGeometry;

// Where a window goes: from its position file, else inside the main window, else a share of
// the screen. True when the position file could be opened.
bool LoadFormPosition(const QString& formName, int& width, int& height, int& top, int& left);
bool LoadFormPosition2(const QString& formName, int& width, int& height, int& top, int& left);
// Rewrites the file only when the loaded size was at least 300 x 240 and a value changed.
void SaveFormPosition(const QString& formName, int width, int height, int top, int left, int loadedWidth,
                      int loadedHeight, int loadedTop, int loadedLeft);
// All four are 0 first; false when the file cannot be opened. A line that is no integer reads as 0.
bool ReadFormPositionFile(const QString& formName, int& width, int& height, int& top, int& left);
// Unconditional; nothing happens (and nothing is said) when the file cannot be written.
void WriteFormPositionFile(const QString& formName, int width, int height, int top, int left);

QString FormPositionFilePath(const QString& formName);
// The placement rule itself, for a given screen size.
FormGeometry PlaceForm(const FormGeometry& file, const FormGeometry& main, QSize screen);
// A placed outer geometry for a window that cannot be smaller than `minimum` (outer): unchanged when it is large
// enough; otherwise grown to the minimum and kept in place by PlaceForm's rule for a stored geometry, which is
// what the grown window is saved as, so that it opens on the screen and where it will open next time.
FormGeometry FitToMinimum(const FormGeometry& outer, QSize minimum, const FormGeometry& main, QSize screen);

// For windows: places the window by LoadFormPosition under its form name and gives back the
// loaded values; SaveWindowPosition hands the current frame geometry to SaveFormPosition.
FormGeometry PlaceWindow(QWidget* window, const QString& formName, bool* fileOpened = nullptr);
void SaveWindowPosition(QWidget* window, const QString& formName, const FormGeometry& loaded);
// The outer frame of a window as the position file keeps it: its inner geometry grown by the measured frame.
FormGeometry WindowFrameGeometry(const QWidget* window);
// Gives the window that outer frame (grown to the window's minimum size by FitToMinimum). While the window manager
// has not yet framed the window its frame measures nothing; the window then follows its frame once it is known, so
// the outer frame lands exactly where asked.
void SetWindowFrameGeometry(QWidget* window, const FormGeometry& geometry);

// Places a window's outer frame centred on the main window (on the screen while there is none), kept inside the
// screen; the second form does it when the window is first shown, when its size is final.
void CentreOnMainWindow(QWidget* window);
void CentreOnMainWindowWhenShown(QWidget* window);

// The largest inner size a window can take and still be whole inside the screen's available area where the program
// places its windows: that area less the window's frame (before the window manager has framed it, the frame of a
// window it did frame).
QSize RoomOnScreen(const QWidget* window);

// From now on, a dialog the program does not place itself opens with its outer frame centred on the window it
// belongs to (on the screen when it belongs to none), at its first showing as at every later one, and keeps its
// place through each hiding. The program's start and the tests' start call it once.
void InstallDialogPlacement();

// The frame a window manager puts around a top-level window. The real measure asks the platform; tests inject a
// window manager of their own, since the offscreen platform draws no frames.
using FrameMeasure = std::function<QMargins(const QWidget*)>;
void SetFrameMeasure(FrameMeasure measure); // empty: the platform's
QMargins MeasureFrame(const QWidget* window);

// A modal window that places itself from its position file when first shown and rewrites the
// file when it closes (by any button or the close box).
class PositionedDialog : public QDialog
{
    Q_OBJECT
public:
    explicit PositionedDialog(const QString& formName, QWidget* parent = nullptr);

    QString FormName() const { return formName_; }
    // Without a position file the window keeps its design size and place, and those count as
    // the loaded values.
    void SetKeepDesignGeometryWithoutFile(bool keep) { keepDesign_ = keep; }
    const FormGeometry& LoadedGeometry() const { return loaded_; }
    bool IsPlaced() const { return placed_; }

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    QString formName_;
    FormGeometry loaded_;
    bool keepDesign_ = false;
    bool placed_ = false;
};
