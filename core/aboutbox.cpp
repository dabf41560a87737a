/*
 * Builds the about dialog and the frameless drawing window that opens when its icon is clicked.
 * Both show a chord drawing made by PaintChordDrawing, in which points on a circle are joined pair
 * by pair in colours stepped from the interface's start colour. The dialog's date line is the
 * modification date of the running executable, or of the file given to SetProgramFileForTests.
 * ShowAboutBox runs the dialog modally and then writes the check box back into ShowAboutAtStart.
 */
#include "core/aboutbox.h"

#include "core/dates.h"
#include "core/globaldata.h"
#include "core/helpwindow.h"
#include "core/interfacecolours.h"
#include "core/settings.h"
#include "core/texthelpers.h"
#include "platform/dialoghook.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadialGradient>
#include <QUrl>
#include <QVBoxLayout>
#include <cmath>
#include <numbers>

namespace {

// The maker's contact lines: placeholders of this project, left empty; their lines and links
// stay hidden while empty.
const QString MakerName;
const QString MakerTelephone;
const QString MakerFax;
const QString MakerWebAddress;
const QString MakerMailAddress;

const QColor Navy(0, 0, 128);
constexpr qint32 GradientStartColour = 9649677; // red 13, green 62, blue 147
constexpr qint32 GradientEndColour = 16577773;  // red 237, green 244, blue 252

// Empty means the running executable's own path is used.
QString programFileOverride;

// Rounds by the current rounding mode; under the default mode halves go to the even neighbour, so
// 2.5 gives 2 and 3.5 gives 4.
int RoundToPixels(double value)
{
    return static_cast<int>(std::nearbyint(value));
}

// The caption and the value share one label, and the label is hidden when the value is empty, so
// no bare "Tel. " is ever shown.
QLabel* ContactLine(const QString& caption, const QString& value, QWidget* parent)
{
    auto* label = new QLabel(caption + value, parent);
    label->setVisible(!value.isEmpty());
    return label;
}

// Both url and shown text are HTML-escaped so that a character such as & or < cannot break the
// anchor. Visibility depends only on the shown text, because the mail url always carries its
// "mailto:" prefix.
QLabel* LinkLine(const QString& name, const QString& url, const QString& shown, const QString& hint, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setText(QStringLiteral("<a href=\"%1\">%2</a>").arg(url.toHtmlEscaped(), shown.toHtmlEscaped()));
    label->setToolTip(hint);
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    QObject::connect(label, &QLabel::linkActivated, label,
                     [](const QString& link) { QDesktopServices::openUrl(QUrl(link)); });
    label->setVisible(!shown.isEmpty());
    return label;
}

} // namespace

void SetProgramFileForTests(const QString& path)
{
    programFileOverride = path;
}

// Returns an empty text for an empty path, a missing file or a folder; otherwise the date of the
// last modification, formatted by FormatDate.
QString FileDateText(const QString& path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists() || !info.isFile())
        return QString();
    const QDate date = info.lastModified().date();
    return FormatDate(date.day(), date.month(), date.year());
}

void ProgramFileDateText(QString& text)
{
    text = FileDateText(programFileOverride.isEmpty() ? QCoreApplication::applicationFilePath() : programFileOverride);
}

// 24 points at 15-degree steps (pi/12), starting at angle 0 on the right, with a radius of half
// the smaller side; for 64×64 the first point is (64, 32) and the seventh is (32, 64).
QList<QPoint> DrawingPoints(int width, int height)
{
    const double radius = std::min(width, height) / 2.0;
    const int cx = width / 2;
    const int cy = height / 2;
    QList<QPoint> points;
    for (int i = 1; i <= 24; ++i) {
        const double angle = (i - 1) * std::numbers::pi / 12;
        points.append(
            QPoint(RoundToPixels(cx + radius * std::cos(angle)), RoundToPixels(cy + radius * std::sin(angle))));
    }
    return points;
}

// Every ordered pair i ≠ j is drawn, so each chord is drawn twice, 24 × 23 = 552 lines in all. k
// counts those lines and the brightness step is round(k / 18), which runs from 0 up to round(551 /
// 18) = 31.
QImage PaintChordDrawing(int width, int height, qint32 startColour)
{
    // Premultiplied: Qt paints and shows it without converting every pixel (all but the
    // transparent ones are opaque, so the colours are those of a plain ARGB image).
    QImage image(std::max(width, 1), std::max(height, 1), QImage::Format_ARGB32_Premultiplied);
    // Navy is the transparent colour, so the gradient below shows through: the ground starts
    // transparent, and only a chord drawn in navy needs the pass that clears it.
    image.fill(Qt::transparent);
    const QRgb navy = Navy.rgb();
    bool navyChord = false;
    {
        QPainter painter(&image);
        const QList<QPoint> points = DrawingPoints(width, height);
        int k = 0;
        for (int i = 0; i < points.size(); ++i)
            for (int j = 0; j < points.size(); ++j) {
                if (i == j)
                    continue;
                const QColor colour = ColourToQColor(AdjustColourBrightness(startColour, RoundToPixels(k / 18.0)));
                // Remembers whether any chord came out exactly navy, because only then is the
                // clearing pass below needed.
                navyChord = navyChord || colour.rgb() == navy;
                painter.setPen(QPen(colour, 1));
                ++k;
                painter.drawLine(points[i], points[j]);
            }
    }
    image.setPixel(0, 0, 0);
    image.setPixel(0, image.height() - 1, 0);
    // Because navyChord is part of the loop condition, no row is scanned when no chord was navy.
    // Only pixels exactly equal to opaque navy are cleared to fully transparent.
    for (int y = 0; navyChord && y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (line[x] == navy)
                line[x] = 0;
    }
    return image;
}

// The icon is the 64×64 chord drawing and is made clickable through the event filter. The check
// box starts from ShowAboutAtStart, and Chiudi accepts the dialog.
TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TAboutBox"));
    setWindowTitle(QStringLiteral("Versione"));
    auto* layout = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    programIcon_ = new QLabel(this);
    programIcon_->setObjectName(QStringLiteral("ProgramIcon"));
    programIcon_->setPixmap(QPixmap::fromImage(PaintChordDrawing(64, 64, InterfaceColours.StartDrawingColour)));
    programIcon_->setCursor(Qt::PointingHandCursor);
    programIcon_->installEventFilter(this);
    top->addWidget(programIcon_);
    auto* texts = new QVBoxLayout;
    auto* version = new QLabel(QStringLiteral("Versione 8"), this);
    version->setObjectName(QStringLiteral("Version"));
    QString date;
    ProgramFileDateText(date);
    auto* comments = new QLabel(QStringLiteral("Aggiornata al ") + date, this);
    comments->setObjectName(QStringLiteral("Comments"));
    texts->addWidget(version);
    texts->addWidget(comments);
    top->addLayout(texts, 1);
    layout->addLayout(top);

    checkBox1_ = new QCheckBox(QStringLiteral("Mostra questa finestra all'avvio del programma"), this);
    checkBox1_->setObjectName(QStringLiteral("CheckBox1"));
    checkBox1_->setChecked(ShowAboutAtStart);
    layout->addWidget(checkBox1_);

    auto* manual = new QPushButton(QStringLiteral("Visualizza Manuale"), this);
    manual->setObjectName(QStringLiteral("VisualizzaManuale"));
    manual->setToolTip(QStringLiteral("Consente di visualizzare il manuale del programma"));
    connect(manual, &QPushButton::clicked, this, [] { ShowHtmlManual(); });
    layout->addWidget(manual);

    layout->addWidget(ContactLine(QStringLiteral("Tel. "), MakerTelephone, this));
    layout->addWidget(ContactLine(QStringLiteral("Fax "), MakerFax, this));
    layout->addWidget(LinkLine(QStringLiteral("LinkWeb"), MakerWebAddress, MakerWebAddress,
                               QStringLiteral("Collegamento al sito web della ") + MakerName, this));
    layout->addWidget(LinkLine(QStringLiteral("LinkMail"), QStringLiteral("mailto:") + MakerMailAddress,
                               MakerMailAddress, QStringLiteral("Scrivi e-mail"), this));

    bottomPanel_ = new GradientPanel(this);
    bottomPanel_->setMinimumHeight(44);
    // The button is a child of the panel and belongs to no layout, so its position is set by
    // CentreCloseButton here and on every resize.
    closeButton_ = new QPushButton(QStringLiteral("Chiudi"), bottomPanel_);
    closeButton_->setObjectName(QStringLiteral("Chiudi"));
    closeButton_->adjustSize();
    connect(closeButton_, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(bottomPanel_);
    InstallInterfaceColours(this);
    CentreCloseButton();
}

// The x is centred on the dialog's width and then shifted by the panel's own x, since the button
// is placed in panel coordinates; with width 300, a button 80 wide and the panel at x 9, that
// gives (300 - 80) / 2 - 9 = 101.
void TAboutBox::CentreCloseButton()
{
    closeButton_->move((width() - closeButton_->width()) / 2 - bottomPanel_->x(),
                       (bottomPanel_->height() - closeButton_->height()) / 2);
}

void TAboutBox::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    CentreCloseButton();
}

// A button release on the icon opens the drawing window modally, and returning true consumes the
// event.
bool TAboutBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == programIcon_ && event->type() == QEvent::MouseButtonRelease) {
        TFormDisegno drawing(this);
        DialogHook::ExecModal(&drawing);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

QImage ProgramLogo()
{
    // The picture is compiled into the static library, whose resources only register when asked for.
    static const bool registered = [] {
        Q_INIT_RESOURCE(vemo);
        return true;
    }();
    (void)registered;
    // If the resource cannot be loaded the result is a null image; paintEvent checks for that and
    // then draws no logo.
    return QImage(QStringLiteral(":/vemo/logo.png"));
}

// The window is frameless and 600×600, and any mouse press inside it rejects it.
TFormDisegno::TFormDisegno(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    logo_ = ProgramLogo();
    setObjectName(QStringLiteral("TFormDisegno"));
    setWindowTitle(QStringLiteral("Vemo – Computo Metrico e Contabilità Lavori"));
    resize(600, 600);
    // The hidden cancel button of the window: Esc closes it.
    auto* cancel = new QPushButton(this);
    cancel->setObjectName(QStringLiteral("Annulla"));
    cancel->hide();
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    InstallInterfaceColours(this);
}

void TFormDisegno::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A null image never matches the window's size, so the next call to Drawing() paints it again.
    drawing_ = QImage(); // the colours may have changed since it was last shown
}

void TFormDisegno::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    update();
}

// The cached drawing is rebuilt only when its size differs from the window's, which happens after
// a resize or after showEvent has cleared it.
const QImage& TFormDisegno::Drawing() const
{
    if (drawing_.size() != size())
        drawing_ = PaintChordDrawing(width(), height(), InterfaceColours.StartDrawingColour);
    return drawing_;
}

void TFormDisegno::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The gradient is centred with a radius of half the larger side. The drawing painted over it
    // has a transparent ground, so the gradient shows between the chords.
    QRadialGradient gradient(rect().center(), std::max(width(), height()) / 2.0);
    gradient.setColorAt(0, ColourToQColor(GradientStartColour));
    gradient.setColorAt(1, ColourToQColor(GradientEndColour));
    painter.fillRect(rect(), gradient);
    painter.drawImage(0, 0, Drawing());
    if (!logo_.isNull()) {
        const QRect area = LogoArea(size(), logo_.size());
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(area, logo_);
    }
}

// The side is two fifths of the window's smaller side, and the logo is scaled to fit it keeping
// its aspect and then centred; a 200×100 logo in a 600×600 window becomes 240×120 at (180, 240).
QRect TFormDisegno::LogoArea(const QSize& window, const QSize& logo)
{
    // Inside the circle of the drawing, so the chords frame it.
    const int side = std::min(window.width(), window.height()) * 2 / 5;
    const QSize size = logo.scaled(side, side, Qt::KeepAspectRatio);
    return QRect(QPoint((window.width() - size.width()) / 2, (window.height() - size.height()) / 2), size);
}

void TFormDisegno::mousePressEvent(QMouseEvent*)
{
    reject();
}

void ShowAboutBox()
{
    TAboutBox box;
    DialogHook::ExecModal(&box);
    // The box is still alive here, so the check box is read once the modal run has returned,
    // however the dialog was closed.
    ShowAboutAtStart = box.CheckBox1()->isChecked();
}
