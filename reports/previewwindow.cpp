/*
 * Shows the shared preview image in a modal dialog, either scaled down to fit the scroll area or
 * at its own size, and turns a mouse release on the image into page coordinates. Those coordinates
 * are kept in the globals PreviewPointX and PreviewPointY, and the last pressed point shows as the
 * image's tooltip. A context menu copies the image, shows the point, saves the image as BMP at a
 * chosen bit depth, or asks for a modification. ModifyModel sets PreviewModifyRequested and
 * accepts. ShowPreviewBitmap clears that flag, builds the dialog from the caller's scales, offsets
 * and margin, and runs it modally, so the caller reads the globals once it returns.
 */
#include "reports/previewwindow.h"

#include "core/filedialogs.h"
#include "core/globaldata.h"
#include "core/messages.h"
#include "core/outputfiles.h"
#include "core/texthelpers.h"
#include "core/widgethelpers.h"
#include "core/windowpositions.h"
#include "platform/bmpwriter.h"
#include "platform/dialoghook.h"
#include "reports/sheetcanvas.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

// Cleared at the start of every ShowPreviewBitmap call and set only by ModifyModel, so once the
// dialog returns it tells whether the modify action ended it.
bool PreviewModifyRequested = false;
// The last pressed point in the units PointOf yields; ShowPreviewBitmap does not reset it, so it
// carries over from one preview to the next and starts at 0.
int PreviewPointX = 0;
int PreviewPointY = 0;
// Offered as the starting file name and folder of the next save; SaveImage updates it once the
// dialog and the overwrite check have both passed.
QString LastPreviewImageName;

namespace {

// Maps an image pixel to page units by dividing by the scale and then subtracting offset and
// margin, e.g. pixel 236, scale 4, offset 5, margin 3 gives 59 - 5 - 3 = 51; a zero scale yields 0
// instead of dividing by zero.
int PointOf(double pixel, double scale, double offset, double margin)
{
    if (scale == 0)
        return 0;
    return RoundHalfEvenInt(pixel / scale - offset - margin);
}

const QString FormName = QStringLiteral("TFormAntpSt");

} // namespace

// A margin above 1 is stored reduced by 2 (5 becomes 3), while 1 or less is kept as given, so the
// plain preview's margin 0 stays 0.
TFormAntpSt::TFormAntpSt(bool allowModify, double scaleX, double scaleY, double offsetX, double offsetY, double margin,
                         QWidget* parent)
    : QDialog(parent), scaleX_(scaleX), scaleY_(scaleY), offsetX_(offsetX), offsetY_(offsetY),
      margin_(margin > 1 ? margin - 2 : margin)
{
    setObjectName(FormName);
    setWindowTitle(QStringLiteral("Anteprima di Stampa"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setAlignment(Qt::AlignCenter);
    Image1 = new QLabel;
    Image1->setObjectName(QStringLiteral("Image1"));
    // Mouse releases on the label reach eventFilter, which turns them into a page point through
    // PressAt.
    Image1->installEventFilter(this);
    Image1->setContextMenuPolicy(Qt::CustomContextMenu);
    ScrollBox1->setWidget(Image1);
    layout->addWidget(ScrollBox1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(6, 4, 6, 6);
    ButtonAdatta = new QPushButton(QStringLiteral("Dimensioni reali"), this);
    ButtonAdatta->setObjectName(QStringLiteral("ButtonAdatta"));
    ButtonModifica = new QPushButton(QStringLiteral("Modifica Modulo"), this);
    ButtonModifica->setObjectName(QStringLiteral("ButtonModifica"));
    ButtonModifica->setToolTip(QStringLiteral("Modifica il modulo nel punto premuto sulla pagina"));
    // The modify button and the matching menu action are shown only when the caller allows
    // modification.
    ButtonModifica->setVisible(allowModify);
    ButtonChiudi = new QPushButton(QStringLiteral("Chiudi"), this);
    ButtonChiudi->setObjectName(QStringLiteral("ButtonChiudi"));
    buttons->addWidget(ButtonAdatta);
    buttons->addStretch(1);
    buttons->addWidget(ButtonModifica);
    buttons->addWidget(ButtonChiudi);
    layout->addLayout(buttons);
    // The dialog starts fitted (fitted_ defaults to true); each press flips the mode and redraws
    // the image at the new scale.
    connect(ButtonAdatta, &QPushButton::clicked, this, [this] { SetFitted(!fitted_); });
    connect(ButtonModifica, &QPushButton::clicked, this, [this] { ModifyModel(); });
    // Closing by reject still passes through done, so the window geometry is saved in this case
    // too.
    connect(ButtonChiudi, &QPushButton::clicked, this, &QDialog::reject);

    // Without a stored place the window takes most of the screen's height, the page's shape.
    const QScreen* screen = QGuiApplication::primaryScreen();
    // The window uses at most 90% of the primary screen's available area, or 800x600 when there is
    // no primary screen.
    const QSize room = screen ? screen->availableGeometry().size() * 0.9 : QSize(800, 600);
    // Without an image the start size is 3 wide for 4 tall, e.g. room 1000x900 gives 675x900.
    QSize size(room.height() * 3 / 4, room.height());
    // With an image the window asks for 40 extra pixels of width and 80 of height around it;
    // boundedTo then trims each side to the room, so a 2480x3508 page fills the room.
    if (SharedPreviewBitmap && !SharedPreviewBitmap->isNull())
        size = QSize(SharedPreviewBitmap->width() + 40, SharedPreviewBitmap->height() + 80);
    resize(size.boundedTo(room));
    // The image is drawn after the resize so that the fitted scale is taken from the new viewport
    // size.
    ShowImage();

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // Creates a named menu action and connects its triggered signal to the given lambda.
    auto add = [this](const char* name, const QString& caption, auto slot) {
        QAction* a = PopupMenu1->addAction(caption);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    ModificaModulo = add("ModificaModulo", QStringLiteral("Modifica Modulo"), [this] { ModifyModel(); });
    CoordinatePunto = add("CoordinatePunto", QStringLiteral("Coordinate punto"), [this] { ShowPointCoordinates(); });
    CopiaAppunti = add("CopiaAppunti", QStringLiteral("Copia in appunti"), [this] { CopyToClipboard(); });
    SalvaMono = add("SalvaMono", QStringLiteral("Salva immagine monocromatica"), [this] { SaveImage(1); });
    Salva8 = add("Salva8", QStringLiteral("Salva immagine a colori (8 bit)"), [this] { SaveImage(8); });
    Salva16 = add("Salva16", QStringLiteral("Salva immagine a colori (16 bit)"), [this] { SaveImage(16); });
    Salva32 = add("Salva32", QStringLiteral("Salva immagine a colori (32 bit)"), [this] { SaveImage(32); });
    ModificaModulo->setVisible(allowModify);
    // The menu pops up at the pressed spot, which is mapped from label coordinates to screen
    // coordinates.
    connect(Image1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu1->popup(Image1->mapToGlobal(pos)); });
}

// Divides the release position by displayScale_ to get back to image pixels, e.g. at scale 0.25 a
// release at (100, 50) is pixel (400, 200). Any mouse button counts, and the event always goes on
// to the base filter.
bool TFormAntpSt::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Image1 && event->type() == QEvent::MouseButtonRelease) {
        const QPointF shown = static_cast<QMouseEvent*>(event)->position();
        PressAt(QPoint(int(std::lround(shown.x() / displayScale_)), int(std::lround(shown.y() / displayScale_))));
    }
    return QDialog::eventFilter(watched, event);
}

// The button caption changes together with the mode, and the image is redrawn straight away.
void TFormAntpSt::SetFitted(bool fitted)
{
    fitted_ = fitted;
    ButtonAdatta->setText(fitted ? QStringLiteral("Dimensioni reali") : QStringLiteral("Pagina intera"));
    ShowImage();
}

// A missing or null shared image clears the label and leaves displayScale_ unchanged.
void TFormAntpSt::ShowImage()
{
    if (!SharedPreviewBitmap || SharedPreviewBitmap->isNull()) {
        Image1->clear();
        return;
    }
    const QImage& image = *SharedPreviewBitmap;
    // In fitted mode the scroll bars are switched off, so the whole viewport is available and no
    // bar takes up space.
    const Qt::ScrollBarPolicy bars = fitted_ ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded;
    ScrollBox1->setHorizontalScrollBarPolicy(bars);
    ScrollBox1->setVerticalScrollBarPolicy(bars);
    displayScale_ = 1;
    if (fitted_) {
        // Never larger than the image itself: an enlarged page only blurs.
        const QSize room = ScrollBox1->maximumViewportSize();
        // Takes the smaller of the two fit ratios, capped at 1, e.g. a 600x800 viewport and a
        // 2480x3508 image give min(0.242, 0.228) = 0.228.
        displayScale_ = std::min({1.0, double(room.width()) / image.width(), double(room.height()) / image.height()});
        // A floor of 0.01 keeps the scale above zero even for an empty viewport, since eventFilter
        // divides by it.
        displayScale_ = std::max(displayScale_, 0.01);
    }
    // At scale 1 the image is used unscaled, so a displayed pixel matches an image pixel exactly.
    if (displayScale_ == 1) {
        Image1->setPixmap(QPixmap::fromImage(image));
    } else {
        // Sizes are truncated and kept at least 1 pixel, e.g. 2480 x 0.228 = 565.4 gives 565
        // pixels.
        const QSize shown(std::max(1, int(image.width() * displayScale_)),
                          std::max(1, int(image.height() * displayScale_)));
        Image1->setPixmap(QPixmap::fromImage(image.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    }
    // The label is resized to the pixmap so that mouse positions start at the image's corner.
    Image1->adjustSize();
}

// Only fitted mode depends on the window size; at the image's own size the scroll area handles the
// resize.
void TFormAntpSt::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    if (fitted_)
        ShowImage();
}

// Each axis uses its own scale and offset but the same margin; the result also becomes the image's
// tooltip as "x,y".
void TFormAntpSt::PressAt(const QPoint& pixel)
{
    PreviewPointX = PointOf(pixel.x(), scaleX_, offsetX_, margin_);
    PreviewPointY = PointOf(pixel.y(), scaleY_, offsetY_, margin_);
    Image1->setToolTip(QString::number(PreviewPointX) + QLatin1Char(',') + QString::number(PreviewPointY));
}

// accept ends the modal run, and the caller reads PreviewModifyRequested to decide what to do
// next.
void TFormAntpSt::ModifyModel()
{
    PreviewModifyRequested = true;
    accept();
}

// Shows the point stored by the last press, which may come from an earlier preview.
void TFormAntpSt::ShowPointCoordinates()
{
    ShowMessageDialog(QString(), QStringLiteral("Le coordinate del punto sono: x = ") + QString::number(PreviewPointX) +
                                     QStringLiteral("     y = ") + QString::number(PreviewPointY));
}

// The wait cursor lasts only for this scope, so it is restored once the clipboard holds the image.
void TFormAntpSt::CopyToClipboard()
{
    if (!SharedPreviewBitmap)
        return;
    WaitCursor wait;
    QApplication::clipboard()->setImage(*SharedPreviewBitmap);
}

// bits is passed to WriteBmpFile unchanged; the menu only offers 1, 8, 16 and 32.
void TFormAntpSt::SaveImage(int bits)
{
    if (!SharedPreviewBitmap)
        return;
    FileDialogSettings dialog;
    dialog.Filter = QStringLiteral("All (*.jpg;*.bmp)|*.jpg;*.bmp|JPEG Image File (*.jpg)|*.jpg|Bitmaps (*.bmp)|*.bmp");
    dialog.DefaultExt = QStringLiteral("bmp");
    dialog.FileName = LastPreviewImageName;
    // The starting folder comes from DialogInitialFolder, given the last saved name with the
    // program folder as the other choice.
    dialog.InitialDir = DialogInitialFolder(LastPreviewImageName, QString(), ProgramFolder());
    if (!ExecuteSaveDialog(dialog))
        return;
    // What is written is a bitmap, whichever of the filter's kinds the name was given.
    const QString name = ChangeExtension(dialog.FileName, QStringLiteral("bmp"));
    // If ConfirmOutputFile declines, for example an existing file the user will not replace,
    // nothing is written.
    if (!ConfirmOutputFile(name))
        return;
    {
        WaitCursor wait;
        if (!WriteBmpFile(*SharedPreviewBitmap, bits, name))
            ReportError(QStringLiteral("Impossibile scrivere il file ") + name);
    }
    // The name is stored as the user chose it, not with the .bmp extension that was actually
    // written.
    LastPreviewImageName = dialog.FileName;
}

// The geometry that PlaceWindow returns is kept so that done can pass it back when it saves the
// window position.
void TFormAntpSt::showEvent(QShowEvent* event)
{
    // The file keeps the outer frame: placed and saved through it, the window comes back where it was.
    const FormGeometry loaded = PlaceWindow(this, FormName);
    loadedWidth_ = loaded.Width;
    loadedHeight_ = loaded.Height;
    loadedTop_ = loaded.Top;
    loadedLeft_ = loaded.Left;
    QDialog::showEvent(event);
}

// Geometry is saved only while the window is visible, so closing a dialog that was never shown
// records nothing.
void TFormAntpSt::done(int result)
{
    if (isVisible())
        SaveWindowPosition(this, FormName, FormGeometry{loadedWidth_, loadedHeight_, loadedTop_, loadedLeft_});
    QDialog::done(result);
}

// The flag is reset before the null check, so it reads false even when no image exists and no
// dialog appears.
void ShowPreviewBitmap(bool allowModify, const QString& caption, double scaleX, double scaleY, double offsetX,
                       double offsetY, double margin)
{
    PreviewModifyRequested = false;
    if (!SharedPreviewBitmap)
        return;
    // The dialog lives on the stack and is destroyed when this function returns, after the modal
    // run.
    TFormAntpSt form(allowModify, scaleX, scaleY, offsetX, offsetY, margin);
    if (!caption.isEmpty())
        form.setWindowTitle(caption);
    DialogHook::ExecModal(&form);
}

// With scale 1, offset 1 and margin 0 the reported point is the pixel minus 1, e.g. pixel 10 gives
// 9, and modification is not offered.
void ShowPreviewBitmapPlain()
{
    ShowPreviewBitmap(false, QString(), 1, 1, 1, 1, 0);
}
