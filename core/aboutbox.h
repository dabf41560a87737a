#pragma once
#include <QDialog>
#include <QImage>
#include <QList>
#include <QPoint>

class QCheckBox;
class QLabel;
class QPushButton;

// The about box "Versione" and its decorative drawing window.
class TAboutBox : public QDialog
{
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* parent = nullptr);
    QCheckBox* CheckBox1() const { return checkBox1_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CentreCloseButton();

    QLabel* programIcon_;
    QCheckBox* checkBox1_;
    QWidget* bottomPanel_;
    QPushButton* closeButton_;
};

// The full-window drawing: a gradient under the chords of 24 points on a circle.
class TFormDisegno : public QDialog
{
    Q_OBJECT
public:
    explicit TFormDisegno(QWidget* parent = nullptr);
    // Painted at first need for the window's size, not at every step of its set-up.
    const QImage& Drawing() const;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    mutable QImage drawing_;
};

void ShowAboutBox();
// The modification date of the running program's file as a short date; empty when not found.
void ProgramFileDateText(QString& text);
// The same for any file (empty when it cannot be found).
QString FileDateText(const QString& path);
// Tests only: pretend the program file is this one (empty: the real one).
void SetProgramFileForTests(const QString& path);

// The 24 points on the circle of a drawing of the given size, one every 15 degrees.
QList<QPoint> DrawingPoints(int width, int height);
// The drawing of the welcome panel and of TFormDisegno: every chord of the 24 points drawn in
// both directions on navy, brightening from the start colour; navy comes out transparent.
QImage PaintChordDrawing(int width, int height, qint32 startColour);
