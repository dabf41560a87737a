#pragma once
#include <QDialog>
#include <QString>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QScrollArea;

// Preview window state kept for the run.
extern bool PreviewModifyRequested;
extern int PreviewPointX;
extern int PreviewPointY;
extern QString LastPreviewImageName;

// "Anteprima di Stampa": shows SharedPreviewBitmap, reports the millimetre point pressed,
// copies the image to the clipboard and saves it as a BMP file. The page opens fitted to the
// window, so it is seen whole; a button shows it at its own size.
class TFormAntpSt : public QDialog
{
    Q_OBJECT
public:
    TFormAntpSt(bool allowModify, double scaleX, double scaleY, double offsetX, double offsetY, double margin,
                QWidget* parent = nullptr);

    // The image pixel pressed, as the mouse release on the image reports it.
    void PressAt(const QPoint& pixel);
    // Whole page inside the window, or the image at its own size (scrolling).
    void SetFitted(bool fitted);
    bool Fitted() const { return fitted_; }
    // Displayed pixels per image pixel.
    double DisplayScale() const { return displayScale_; }
    void ModifyModel();
    void ShowPointCoordinates();
    void CopyToClipboard();
    // bits 1, 8, 16 or 32.
    void SaveImage(int bits);

    QLabel* Image1 = nullptr;
    QScrollArea* ScrollBox1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* ModificaModulo = nullptr;
    QAction* CoordinatePunto = nullptr;
    QAction* CopiaAppunti = nullptr;
    QAction* SalvaMono = nullptr;
    QAction* Salva8 = nullptr;
    QAction* Salva16 = nullptr;
    QAction* Salva32 = nullptr;
    QPushButton* ButtonAdatta = nullptr;
    QPushButton* ButtonModifica = nullptr;
    QPushButton* ButtonChiudi = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void done(int result) override;

private:
    void ShowImage();
    double scaleX_, scaleY_, offsetX_, offsetY_, margin_;
    bool fitted_ = true;
    double displayScale_ = 1;
    int loadedWidth_ = 0, loadedHeight_ = 0, loadedTop_ = 0, loadedLeft_ = 0;
};

void ShowPreviewBitmap(bool allowModify, const QString& caption, double scaleX, double scaleY, double offsetX,
                       double offsetY, double margin);
void ShowPreviewBitmapPlain();
