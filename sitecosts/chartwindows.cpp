/*
 * Builds the modal chart window of the chart module. ChartSetupFor picks a setup by form name, and
 * the window reads the hand-over file as one series, as the multi-series state or as the Gantt
 * form. Rebuild turns the data into Qt Charts series and axes, then ApplyOptions applies the
 * option boxes and the mark style to them. Qt's own bars are made transparent; ChartDecoration,
 * two graphics items in the chart's scene, paints the bars, the 3D depth and the marks through the
 * chart's coordinate mapping. The Gantt kind swaps the chart for a GanttView and skips every
 * chart_ path. Printing draws a rendered image on a printer canvas, and the copy buttons copy
 * files to or from the hand-over file and then read it again.
 */
#include "sitecosts/chartwindows.h"

#include "core/filedialogs.h"
#include "core/globaldata.h"
#include "core/globalhelpers.h"
#include "core/helpwindow.h"
#include "core/interfacecolours.h"
#include "core/messages.h"
#include "core/texthelpers.h"
#include "core/widgethelpers.h"
#include "platform/canvas.h"
#include "platform/dialoghook.h"
#include "reports/reportdialogs.h"
#include "sitecosts/chartmodule.h"
#include "sitecosts/chartservices.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGraphicsLayout>
#include <QGraphicsObject>
#include <QGraphicsScene>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QRadialGradient>
#include <QRadioButton>
#include <QSet>
#include <QVBoxLayout>
#include <QtCharts/QAreaSeries>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QHorizontalBarSeries>
#include <QtCharts/QLegend>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QLineSeries>
#include <QtCharts/QPieSeries>
#include <QtCharts/QPieSlice>
#include <QtCharts/QScatterSeries>
#include <QtCharts/QValueAxis>

#include <algorithm>
#include <cmath>

namespace {

// Qt's bar series leaves half of each category empty; the decoration draws the bars there.
constexpr double BarWidth = 0.5;
// Depth of the 3D view in the chart's own units (pixels at the window's size).
constexpr double Depth3D = 10;
// Stacking of the chart's own items: grid below 3, series at 4, legend at 5.
constexpr double BackLayerZ = 3.5;
constexpr double FrontLayerZ = 4.5;

// Turns a stored colour, red + 256 x green + 65536 x blue, into a QColor.
QColor Colour(qint32 bgr)
{
    return ColourFromBgr(bgr);
}

// Category labels must differ for the axis to keep them all: repeated labels ("*") are told apart
// by invisible zero-width spaces.
QStringList DistinctLabels(const QStringList& labels)
{
    QStringList result;
    QSet<QString> seen;
    for (QString label : labels) {
        if (label.isEmpty())
            label = QStringLiteral(" ");
        // An empty label becomes a space first. Three "*" labels become "*", then "*" plus one
        // zero-width space, then "*" plus two.
        while (seen.contains(label))
            label += QChar(0x200B);
        seen.insert(label);
        result << label;
    }
    return result;
}

const QString ChartTitleCaption = QStringLiteral("Dati Analisi Statistica");
const QString ChartCopyFilter = QStringLiteral("Analisi|*.das");
const QString GanttCopyCaption = QStringLiteral("Dati Cronoprogramma");
const QString GanttCopyFilter = QStringLiteral("Cronoprogramma|*.dac");

} // namespace

// Draws over (or under) the Qt series what they cannot show themselves: the bars with a colour of
// their own, plain or with a gradient, the depth of the 3D view and the marks.
class ChartDecoration : public QGraphicsObject
{
public:
    // Back is painted under the series, so the depth ribbons of lines and areas lie below Qt's
    // lines. Front is painted over the series and carries the bars and marks.
    enum Layer { Back, Front };
    using SeriesView = ChartSeriesView;

    // As a child item of the chart, the decoration sits in the chart's scene. It repaints on every
    // plot-area change because each position comes from mapToPosition, which depends on that area.
    ChartDecoration(QChart* chart, Layer layer) : QGraphicsObject(chart), chart_(chart), layer_(layer)
    {
        setZValue(layer == Back ? BackLayerZ : FrontLayerZ);
        QObject::connect(chart, &QChart::plotAreaChanged, this, [this] { update(); });
    }

    // The series views point at data owned by the window, which must outlive the next Set.
    void Set(ChartKind kind, const QList<SeriesView>& series, bool labels, ChartMarkStyle style, bool threeD)
    {
        prepareGeometryChange();
        kind_ = kind;
        series_ = series;
        labels_ = labels;
        style_ = style;
        threeD_ = threeD;
        update();
    }

    // The bounds cover the whole chart; paint clips itself to the plot area.
    QRectF boundingRect() const override { return QRectF(QPointF(0, 0), chart_->size()); }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // The clip reaches Depth3D above and to the right of the plot so 3D tops and sides past
        // the frame stay visible, with 2 pixels of slack for pen widths.
        painter->setClipRect(chart_->plotArea().adjusted(-2, -Depth3D - 2, Depth3D + 2, 2));
        const bool bars = kind_ == ChartKind::Bar || kind_ == ChartKind::HorizontalBar || kind_ == ChartKind::MultiBar;
        // Bar kinds are painted only on the Front layer, since Qt's bar sets are transparent.
        // Other kinds get their depth on Back and their marks on Front.
        if (bars && layer_ == Front)
            PaintBars(*painter);
        if (!bars && layer_ == Back)
            PaintDepth(*painter);
        if (!bars && layer_ == Front && labels_)
            for (const SeriesView& view : series_)
                for (int i = 0; i < view.Data->Points.size(); ++i) {
                    const ChartPoint& point = view.Data->Points.at(i);
                    const QPointF at = chart_->mapToPosition(QPointF(i, point.Value), view.Series);
                    PaintMark(*painter, point, ChartShareTotal(view.Data->Points), at, point.Value >= 0, false);
                }
        painter->restore();
    }

private:
    bool Horizontal() const { return kind_ == ChartKind::HorizontalBar; }

    QRectF BarRect(const SeriesView& view, int seriesIndex, int seriesCount, int point) const
    {
        // Take BarWidth 0.5 with two series. The slot is 0.25, so in category 3 the second series
        // runs from 3 - 0.25 + 0.25 = 3.0 to 3.25 on the category axis, between 0 and its value on
        // the other axis.
        const double slot = BarWidth / seriesCount;
        const double from = point - BarWidth / 2 + seriesIndex * slot;
        const double value = view.Data->Points.at(point).Value;
        const QPointF a = Horizontal() ? chart_->mapToPosition(QPointF(0, from), view.Series)
                                       : chart_->mapToPosition(QPointF(from, 0), view.Series);
        const QPointF b = Horizontal() ? chart_->mapToPosition(QPointF(value, from + slot), view.Series)
                                       : chart_->mapToPosition(QPointF(from + slot, value), view.Series);
        // normalized() turns the rectangle of a negative bar, whose corner b lies past a, into one
        // with positive size.
        return QRectF(a, b).normalized();
    }

    void PaintBars(QPainter& painter) const
    {
        const int count = int(series_.size());
        for (int s = 0; s < count; ++s) {
            const SeriesView& view = series_.at(s);
            // Vertical bars of a series with a negative value are flat; horizontal bars always get
            // the gradient.
            const bool plain = view.Data->NegativeSeen && !Horizontal();
            for (int i = 0; i < view.Data->Points.size(); ++i) {
                const ChartPoint& point = view.Data->Points.at(i);
                const QRectF rect = BarRect(view, s, count, i);
                const QColor colour = Colour(point.Colour);
                // The 3D top and side go down before the front face, which then covers their
                // shared edges.
                if (threeD_)
                    PaintBox3D(painter, rect, colour);
                if (plain) {
                    painter.setBrush(colour);
                } else {
                    // Vertical bars shade from a lighter top to the full colour at the bottom;
                    // horizontal bars shade from the full colour on the left to lighter on the
                    // right.
                    QLinearGradient gradient(rect.topLeft(), Horizontal() ? rect.topRight() : rect.bottomLeft());
                    gradient.setColorAt(0, Horizontal() ? colour : colour.lighter(170));
                    gradient.setColorAt(1, Horizontal() ? colour.lighter(170) : colour);
                    painter.setBrush(gradient);
                }
                painter.setPen(QPen(Qt::black, 0.5));
                painter.drawRect(rect);
            }
        }
        // Marks come in a second pass so that no later bar is painted over a mark.
        if (!labels_)
            return;
        for (int s = 0; s < count; ++s) {
            const SeriesView& view = series_.at(s);
            const double total = ChartShareTotal(view.Data->Points);
            for (int i = 0; i < view.Data->Points.size(); ++i) {
                const ChartPoint& point = view.Data->Points.at(i);
                const QRectF rect = BarRect(view, s, count, i);
                // Marks clear the 3D top: a positive vertical bar's mark sits Depth3D above the
                // top and half a depth to the right. A negative bar's mark sits below the bar.
                const double depth = threeD_ ? Depth3D : 0;
                if (Horizontal())
                    PaintMark(
                        painter, point, total,
                        QPointF(point.Value >= 0 ? rect.right() + depth : rect.left(), rect.center().y() - depth / 2),
                        point.Value >= 0, true);
                else
                    PaintMark(
                        painter, point, total,
                        QPointF(rect.center().x() + depth / 2, point.Value >= 0 ? rect.top() - depth : rect.bottom()),
                        point.Value >= 0, false);
            }
        }
    }

    static void PaintBox3D(QPainter& painter, const QRectF& rect, const QColor& colour)
    {
        // Offsetting by (Depth3D, -Depth3D) moves right and up, because screen y grows downward;
        // the two polygons are the top face and the right face.
        const QPointF d(Depth3D, -Depth3D);
        painter.setPen(QPen(colour.darker(200), 0.5));
        painter.setBrush(colour.lighter(130));
        painter.drawPolygon(QPolygonF({rect.topLeft(), rect.topLeft() + d, rect.topRight() + d, rect.topRight()}));
        painter.setBrush(colour.darker(150));
        painter.drawPolygon(
            QPolygonF({rect.topRight(), rect.topRight() + d, rect.bottomRight() + d, rect.bottomRight()}));
    }

    // Lines and areas get a ribbon of depth along their points; points a shadow; areas their
    // fill, one colour per point from it to the next.
    void PaintDepth(QPainter& painter) const
    {
        const QPointF d(Depth3D, -Depth3D);
        for (const SeriesView& view : series_) {
            QList<QPointF> at;
            for (int i = 0; i < view.Data->Points.size(); ++i)
                at << chart_->mapToPosition(QPointF(i, view.Data->Points.at(i).Value), view.Series);
            // The pixel position of value 0, the edge each area segment is filled to, above or
            // below the line.
            const QPointF base = chart_->mapToPosition(QPointF(0, 0), view.Series);
            for (int i = 0; i < at.size(); ++i) {
                const QColor colour = Colour(view.Data->Points.at(i).Colour);
                if (kind_ == ChartKind::Point) {
                    if (threeD_) {
                        painter.setPen(Qt::NoPen);
                        painter.setBrush(colour.darker(220));
                        // The shadow sits half a depth up and to the right of the point, with a
                        // radius of 7 pixels.
                        painter.drawEllipse(at.at(i) + d / 2, 7, 7);
                    }
                    continue;
                }
                // The last point starts no segment.
                if (i + 1 >= at.size())
                    continue;
                const QPointF a = at.at(i);
                const QPointF b = at.at(i + 1);
                if (kind_ == ChartKind::Area) {
                    painter.setPen(Qt::NoPen);
                    painter.setBrush(colour);
                    painter.drawPolygon(QPolygonF({a, b, QPointF(b.x(), base.y()), QPointF(a.x(), base.y())}));
                }
                if (threeD_) {
                    const QColor line = Colour(view.LineColour);
                    // A line's ribbon is halfway between the line's colour and white. An area's
                    // ribbon is its own segment colour lightened.
                    const QColor ribbon =
                        kind_ == ChartKind::Area
                            ? colour.lighter(130)
                            : QColor((line.red() + 255) / 2, (line.green() + 255) / 2, (line.blue() + 255) / 2);
                    painter.setPen(QPen(ribbon.darker(150), 0.5));
                    painter.setBrush(ribbon);
                    painter.drawPolygon(QPolygonF({a, b, b + d, a + d}));
                }
            }
        }
    }

    void PaintMark(QPainter& painter, const ChartPoint& point, double total, QPointF at, bool above, bool rightOf) const
    {
        const QString text = ChartMarkText(style_, point, total);
        QFont font = painter.font();
        font.setPointSizeF(7.5);
        painter.setFont(font);
        const QFontMetricsF metrics(font);
        // The box is the text's width plus 6 and its height plus 2. To the right of the anchor it
        // starts 3 pixels away, centred vertically. Otherwise it is centred on the anchor, 3
        // pixels above or below it.
        QRectF box(QPointF(0, 0), QSizeF(metrics.horizontalAdvance(text) + 6, metrics.height() + 2));
        if (rightOf)
            box.moveTopLeft(QPointF(at.x() + 3, at.y() - box.height() / 2));
        else
            box.moveTopLeft(QPointF(at.x() - box.width() / 2, above ? at.y() - box.height() - 3 : at.y() + 3));
        painter.setPen(QPen(QColor(128, 128, 128), 0.5));
        painter.setBrush(QColor(255, 255, 225));
        painter.drawRect(box);
        painter.setPen(Qt::black);
        painter.drawText(box, Qt::AlignCenter, text);
    }

    QChart* chart_;
    Layer layer_;
    ChartKind kind_ = ChartKind::Bar;
    QList<SeriesView> series_;
    bool labels_ = false;
    ChartMarkStyle style_ = ChartMarkStyle::Value;
    bool threeD_ = true;
};

ChartWindowSetup ChartSetupFor(const QString& formName)
{
    static const QList<ChartWindowSetup> setups = {
        {"TFormGbar", "Grafico a barre", ChartKind::Bar, true, true, false, ChartMarkStyle::LabelPercent, true, false},
        {"TFormGcir", "Grafico circolare", ChartKind::Pie, true, true, true, ChartMarkStyle::LabelPercent, false, true},
        {"TFormGbarCostiC", "Grafico a barre", ChartKind::Bar, false, false, false, ChartMarkStyle::Value, true, false},
        {"TFormGcirCostiC", "Grafico circolare", ChartKind::Pie, false, false, true, ChartMarkStyle::Label, false,
         false},
        {"TFormGlin", "Grafico Lineare", ChartKind::Line, false, false, false, ChartMarkStyle::Value, false, false},
        {"TFormGorz", "Grafico orizzontale", ChartKind::HorizontalBar, false, false, true, ChartMarkStyle::Value, true,
         false},
        {"TFormGvol", "Grafico Volumetrico", ChartKind::Area, false, false, false, ChartMarkStyle::Value, false, false},
        {"TFormGpun", "Grafico a Punti", ChartKind::Point, false, false, false, ChartMarkStyle::Value, true, false},
        {"TFormGtot", "Grafico multi barre", ChartKind::MultiBar, false, false, false, ChartMarkStyle::Value, true,
         false},
        {"TFormGtli", "Grafico multi barre", ChartKind::MultiLine, false, false, false, ChartMarkStyle::Value, true,
         false},
        {"TFormCrGraf", "Diagramma di Gantt", ChartKind::Gantt, true, false, false, ChartMarkStyle::Label, true, false},
    };
    // An unknown form name gets the first setup, the one of TFormGbar.
    for (const ChartWindowSetup& setup : setups)
        if (setup.FormName == formName)
            return setup;
    return setups.first();
}

ChartWindow::ChartWindow(const ChartWindowSetup& setup, int pointsPerSeries, QWidget* parent)
    : PositionedDialog(setup.FormName, parent), setup_(setup), pointsPerSeries_(std::max(0, pointsPerSeries))
{
    setObjectName(setup.FormName);
    setWindowTitle(setup.Caption);
    SetKeepDesignGeometryWithoutFile(true);
    resize(760, 540);
    // Clear sets Current to -1, so the first load fills series 0.
    multi_.Clear();
    // The multi-line window cuts series titles to 10 characters; every other kind cuts them to
    // 100.
    multi_.TitleLength = setup.Kind == ChartKind::MultiLine ? 10 : 100;
    BuildControls();
    InstallInterfaceColours(this);
}

ChartWindow::~ChartWindow() = default;

bool ChartWindow::IsMulti() const
{
    return setup_.Kind == ChartKind::MultiBar || setup_.Kind == ChartKind::MultiLine;
}

void ChartWindow::BuildControls()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* options = new QWidget(this);
    options->setObjectName(QStringLiteral("PanelOpzioni"));
    auto* optionRow = new QHBoxLayout(options);
    auto check = [&](const char* name, const QString& caption, bool on) {
        auto* box = new QCheckBox(caption, options);
        box->setObjectName(QString::fromLatin1(name));
        box->setChecked(on);
        optionRow->addWidget(box);
        return box;
    };
    CheckEtichette = check("CheckEtichette", QStringLiteral("Etichette"), setup_.LabelsAtStart);
    styles_ = new QButtonGroup(this);
    auto radio = [&](const char* name, const QString& caption, ChartMarkStyle style) {
        auto* button = new QRadioButton(caption, options);
        button->setObjectName(QString::fromLatin1(name));
        // Each radio button's id is its ChartMarkStyle value, which MarkStyle casts checkedId back
        // to.
        styles_->addButton(button, int(style));
        optionRow->addWidget(button);
        return button;
    };
    RadioPercent = radio("RadioPercent", QStringLiteral("%"), ChartMarkStyle::Percent);
    RadioValore = radio("RadioValore", QStringLiteral("valore"), ChartMarkStyle::Value);
    RadioTitolo = radio("RadioTitolo", QStringLiteral("titolo"), ChartMarkStyle::Label);
    RadioTitPercent = radio("RadioTitPercent", QStringLiteral("tit.%"), ChartMarkStyle::LabelPercent);
    // The starting style is checked before any signal is connected, so it triggers nothing.
    if (QAbstractButton* start = styles_->button(int(setup_.StyleAtStart)))
        start->setChecked(true);
    Check3D = check("Check3D", QStringLiteral("3D"), true);
    CheckColori = check("CheckColori", QStringLiteral("Colori"), true);
    CheckLeggenda = check("CheckLeggenda", QStringLiteral("Leggenda"), false);
    optionRow->addStretch(1);
    layout->addWidget(options);

    // For the Gantt kind, chart_, view_ and both decorations stay null; every method that uses
    // them returns earlier for Gantt.
    if (setup_.Kind == ChartKind::Gantt) {
        ganttView_ = new GanttView(this);
        layout->addWidget(ganttView_, 1);
    } else {
        chart_ = new QChart;
        chart_->setAnimationOptions(QChart::NoAnimation);
        view_ = new QChartView(chart_, this);
        view_->setObjectName(QStringLiteral("Chart1"));
        view_->setRenderHint(QPainter::Antialiasing);
        layout->addWidget(view_, 1);
        backDecoration_ = new ChartDecoration(chart_, ChartDecoration::Back);
        decoration_ = new ChartDecoration(chart_, ChartDecoration::Front);
    }

    NoteLabel = new QLabel(this);
    NoteLabel->setObjectName(QStringLiteral("NoteLabel"));
    NoteLabel->setStyleSheet(QStringLiteral("color: rgb(128, 0, 0)"));
    NoteLabel->hide();
    layout->addWidget(NoteLabel);

    auto* bottom = new GradientPanel(this);
    bottom->setObjectName(QStringLiteral("JvGradient1"));
    auto* bottomRow = new QHBoxLayout(bottom);
    auto* panel = new QWidget(bottom);
    panel->setObjectName(QStringLiteral("Panel1"));
    MarkButtonPanel(panel);
    auto* buttons = new QHBoxLayout(panel);
    bottomRow->addStretch(1);
    bottomRow->addWidget(panel);
    ButtonStampa = MakeNamedButton(panel, "ButtonStampa", QStringLiteral("Stampa"),
                                   setup_.PrintHint ? QStringLiteral("Stampa il grafico") : QString());
    buttons->addWidget(ButtonStampa);
    if (IsMulti()) {
        const QString hint = QStringLiteral("Carica i dati di una precedente analisi");
        ButtonAggiungi = MakeNamedButton(panel, "ButtonAggiungi", QStringLiteral("Aggiungi"), hint);
        ButtonAzzera = MakeNamedButton(panel, "ButtonAzzera", QStringLiteral("Azzera"),
                                       QStringLiteral("Annulla gli eventuali grafici visualizzati"));
        buttons->addWidget(ButtonAggiungi);
        buttons->addWidget(ButtonAzzera);
        connect(ButtonAggiungi, &QPushButton::clicked, this, &ChartWindow::AddCopy);
        connect(ButtonAzzera, &QPushButton::clicked, this, &ChartWindow::ClearAll);
        // Series colours come from MultiChartSeriesColour, so the colours box has nothing to
        // change in a multi window.
        CheckColori->hide();
    } else {
        ButtonSalva =
            MakeNamedButton(panel, "ButtonSalva", QStringLiteral("Salva"), QStringLiteral("Salva i dati dell'analisi"));
        ButtonApri = MakeNamedButton(panel, "ButtonApri", QStringLiteral("Apri"),
                                     QStringLiteral("Carica i dati di una precedente analisi"));
        buttons->addWidget(ButtonSalva);
        buttons->addWidget(ButtonApri);
        connect(ButtonSalva, &QPushButton::clicked, this, &ChartWindow::SaveCopy);
        connect(ButtonApri, &QPushButton::clicked, this, &ChartWindow::OpenCopy);
    }
    if (setup_.Kind == ChartKind::Gantt) {
        ButtonHelp = MakeNamedButton(panel, "ButtonHelp", QStringLiteral("Help"));
        buttons->addWidget(ButtonHelp);
        connect(ButtonHelp, &QPushButton::clicked, this,
                [] { ShowHelpTopic(QStringLiteral("allegati/diagramma_gantt.html")); });
    }
    ButtonChiudi = MakeNamedButton(panel, "ButtonChiudi", QStringLiteral("Chiudi"));
    buttons->addWidget(ButtonChiudi);
    layout->addWidget(bottom);

    // The connections are made only after every control exists, so ApplyOptions never runs on a
    // half-built window.
    connect(ButtonStampa, &QPushButton::clicked, this, &ChartWindow::Print);
    connect(ButtonChiudi, &QPushButton::clicked, this, &QDialog::reject);
    connect(CheckEtichette, &QCheckBox::toggled, this, &ChartWindow::ApplyOptions);
    connect(styles_, &QButtonGroup::idToggled, this, [this](int, bool on) {
        if (on)
            ApplyOptions();
    });
    connect(Check3D, &QCheckBox::toggled, this, &ChartWindow::ApplyOptions);
    connect(CheckLeggenda, &QCheckBox::toggled, this, &ChartWindow::ApplyOptions);
    // Colours are assigned when the file is read, so switching them reads the file again.
    connect(CheckColori, &QCheckBox::toggled, this, [this] {
        if (setup_.Kind == ChartKind::Gantt)
            ReloadGantt();
        else
            ReloadSingle();
    });
    // Runs before any data is loaded: it sets which style buttons show, and the Gantt view or the
    // empty chart.
    ApplyOptions();
}

QString ChartWindow::ChartTitle() const
{
    if (IsMulti())
        return multi_.ChartTitle;
    return setup_.Kind == ChartKind::Gantt ? gantt_.Title : title_;
}

ChartMarkStyle ChartWindow::MarkStyle() const
{
    const int id = styles_->checkedId();
    // A LabelPercent start in a setup that does not offer it falls back to Label, as does having
    // no button checked (id -1).
    if (id == int(ChartMarkStyle::LabelPercent) && !setup_.OfferLabelPercent)
        return ChartMarkStyle::Label;
    return id < 0 ? ChartMarkStyle::Label : ChartMarkStyle(id);
}

QString ChartWindow::NoteText() const
{
    // Each kind has its own count; for example 1200 pairs show a note about 200 points left out.
    int leftOut = pointsLeftOut_;
    if (IsMulti())
        leftOut = multi_.PointsLeftOut;
    else if (setup_.Kind == ChartKind::Gantt)
        leftOut = gantt_.BarsLeftOut;
    if (leftOut <= 0)
        return QString();
    return QStringLiteral("Il file contiene %1 dati oltre i %2 che il grafico può mostrare: non sono visualizzati")
        .arg(leftOut)
        .arg(MaxChartPoints);
}

void ChartWindow::UpdateNote()
{
    NoteLabel->setText(NoteText());
    NoteLabel->setVisible(!NoteLabel->text().isEmpty());
}

void ChartWindow::LoadChart()
{
    if (IsMulti()) {
        // The window's first load passes first as true, so the file's title becomes the chart
        // title.
        MultiChartReadData(multi_, ChartDataFilePath(), true, pointsPerSeries_);
        Rebuild();
    } else if (setup_.Kind == ChartKind::Gantt) {
        ReloadGantt();
    } else {
        ReloadSingle();
    }
}

void ChartWindow::ReloadSingle()
{
    const ChartFileContent content = ReadChartData(ChartDataFilePath());
    // Without a file the previous title stays, while the points become empty.
    if (content.Opened)
        title_ = content.Title;
    points_ = ColourChartPoints(content.Points, CheckColori->isChecked());
    pointsLeftOut_ = content.PointsLeftOut;
    // Only the plain bar chart uses this; it becomes the single series' NegativeSeen flag.
    plainBars_ = setup_.Kind == ChartKind::Bar && AnyNegative(points_);
    Rebuild();
}

void ChartWindow::ReloadGantt()
{
    // A missing file gives empty data with an empty title.
    gantt_ = ReadGanttData(ChartDataFilePath());
    for (GanttBar& bar : gantt_.Bars)
        bar.Colour = CheckColori->isChecked() ? NextChartColour() : RgbColour(255, 0, 0);
    Rebuild();
}

void ChartWindow::Rebuild()
{
    UpdateNote();
    if (setup_.Kind == ChartKind::Gantt) {
        ApplyOptions();
        return;
    }
    // Series and axes from the last build go, so the new ones never stack on them.
    chart_->removeAllSeries();
    for (QAbstractAxis* axis : chart_->axes())
        chart_->removeAxis(axis);
    chart_->setTitle(ChartTitle());
    if (setup_.Kind == ChartKind::Pie)
        BuildPie();
    else
        BuildCartesian();
    ApplyOptions();
}

void ChartWindow::BuildPie()
{
    auto* series = new QPieSeries(chart_);
    for (const ChartPoint& point : points_) {
        // Slices take absolute values, since a slice cannot be negative.
        QPieSlice* slice = series->append(point.Label, std::fabs(point.Value));
        slice->setColor(Colour(point.Colour));
        slice->setBorderColor(Qt::black);
        slice->setBorderWidth(0.5);
    }
    series->setPieSize(0.7);
    chart_->addSeries(series);
}

void ChartWindow::BuildCartesian()
{
    // The series shown and the labels of the category axis, longest series first.
    QList<const ChartSeriesData*> shown;
    // A local copy: it is moved into singleSeries_ at the end, once the views are built.
    ChartSeriesData single{title_, points_, plainBars_};
    if (IsMulti()) {
        for (int s = 0; s < multi_.SeriesLoaded; ++s)
            shown << &multi_.Series[size_t(s)];
    } else {
        shown << &single;
    }
    QStringList labels;
    double low = 0;
    double high = 0;
    for (const ChartSeriesData* data : shown)
        for (int i = 0; i < data->Points.size(); ++i) {
            // Labels come from whichever series first reaches each index, so the axis has as many
            // categories as the longest series has points.
            if (i >= labels.size())
                labels << data->Points.at(i).Label;
            low = std::min(low, data->Points.at(i).Value);
            high = std::max(high, data->Points.at(i).Value);
        }
    // When low equals high, for example when every value is 0, the range gets a width of 1.
    if (low == high)
        high = low + 1;
    // Say low is -50 and high is 150. Then the headroom is 24, and the axis runs from -74 to 174
    // before nice numbers round it; with no negatives, it starts at 0.
    const double headroom = (high - low) * 0.12;

    auto* categories = new QBarCategoryAxis(chart_);
    categories->append(DistinctLabels(labels));
    auto* values = new QValueAxis(chart_);
    values->setRange(low < 0 ? low - headroom : 0, high > 0 ? high + headroom : 0);
    values->applyNiceNumbers();
    values->setLabelFormat(QStringLiteral("%.0f"));
    const bool horizontal = setup_.Kind == ChartKind::HorizontalBar;
    chart_->addAxis(categories, horizontal ? Qt::AlignLeft : Qt::AlignBottom);
    chart_->addAxis(values, horizontal ? Qt::AlignBottom : Qt::AlignLeft);

    QList<ChartSeriesView> views;
    const bool bars =
        setup_.Kind == ChartKind::Bar || setup_.Kind == ChartKind::HorizontalBar || setup_.Kind == ChartKind::MultiBar;
    if (bars) {
        // The bars are the decoration's; Qt's series keeps the axes and the legend.
        QAbstractBarSeries* series = horizontal ? static_cast<QAbstractBarSeries*>(new QHorizontalBarSeries(chart_))
                                                : static_cast<QAbstractBarSeries*>(new QBarSeries(chart_));
        series->setBarWidth(BarWidth);
        for (int s = 0; s < shown.size(); ++s) {
            auto* set = new QBarSet(shown.at(s)->Title, series);
            for (const ChartPoint& point : shown.at(s)->Points)
                set->append(point.Value);
            set->setBrush(Qt::transparent);
            set->setPen(Qt::NoPen);
            series->append(set);
        }
        chart_->addSeries(series);
        series->attachAxis(categories);
        series->attachAxis(values);
        for (int s = 0; s < shown.size(); ++s) {
            views.append({shown.at(s), series, 0});
            const QList<QLegendMarker*> markers = chart_->legend()->markers(series);
            // Legend markers take the colour of each series' first point, or 0 when the series is
            // empty.
            if (s < markers.size())
                markers.at(s)->setBrush(Colour(shown.at(s)->Points.value(0).Colour));
        }
    } else {
        for (const ChartSeriesData* data : shown) {
            QXYSeries* series = nullptr;
            if (setup_.Kind == ChartKind::Point)
                series = new QScatterSeries(chart_);
            else
                series = new QLineSeries(chart_);
            for (int i = 0; i < data->Points.size(); ++i)
                series->append(i, data->Points.at(i).Value);
            series->setName(data->Title);
            // A multi series draws its line in its own series colour. A single series draws navy
            // when colours are on and red when they are off.
            const qint32 lineColour = IsMulti()
                                          ? data->Points.value(0).Colour
                                          : (CheckColori->isChecked() ? RgbColour(0, 0, 128) : RgbColour(255, 0, 0));
            QAbstractSeries* shownSeries = series;
            if (setup_.Kind == ChartKind::Area) {
                auto* area = new QAreaSeries(static_cast<QLineSeries*>(series));
                area->setParent(chart_);
                area->setName(data->Title);
                // Transparent, because PaintDepth fills each segment in its own point's colour.
                area->setBrush(Qt::transparent);
                area->setPen(QPen(Qt::black, 1));
                shownSeries = area;
            } else {
                series->setColor(Colour(lineColour));
                if (!IsMulti()) {
                    series->setPointsVisible(true);
                    series->setMarkerSize(9);
                    // Single-series markers are coloured point by point.
                    for (int i = 0; i < data->Points.size(); ++i)
                        series->setPointConfiguration(i, QXYSeries::PointConfiguration::Color,
                                                      Colour(data->Points.at(i).Colour));
                }
                if (auto* scatter = qobject_cast<QScatterSeries*>(series)) {
                    scatter->setMarkerSize(14);
                    scatter->setBorderColor(Qt::black);
                }
            }
            chart_->addSeries(shownSeries);
            shownSeries->attachAxis(categories);
            shownSeries->attachAxis(values);
            views.append({data, shownSeries, lineColour});
        }
    }
    // Single-series views point at a copy of their data: keep it alive as long as the chart.
    if (!IsMulti()) {
        singleSeries_ = single;
        for (auto& view : views)
            view.Data = &singleSeries_;
    }
    // Set stores these views in both decoration layers, which paint from them.
    decorationViews_ = views;
}

void ChartWindow::ApplyOptions()
{
    const bool labels = CheckEtichette->isChecked();
    for (QAbstractButton* button : styles_->buttons())
        button->setVisible(labels && (button != RadioTitPercent || setup_.OfferLabelPercent));
    const bool threeD = Check3D->isChecked();
    if (setup_.Kind == ChartKind::Gantt) {
        ganttView_->SetChart(&gantt_, GanttDrawOptions{labels, threeD});
        return;
    }
    chart_->legend()->setVisible(CheckLeggenda->isChecked());
    const ChartMarkStyle style = MarkStyle();
    if (setup_.Kind == ChartKind::Pie) {
        for (QAbstractSeries* series : chart_->series()) {
            auto* pie = qobject_cast<QPieSeries*>(series);
            if (!pie)
                continue;
            const double total = ChartShareTotal(points_);
            const QList<QPieSlice*> slices = pie->slices();
            for (int i = 0; i < slices.size() && i < points_.size(); ++i) {
                QPieSlice* slice = slices.at(i);
                // Slice labels are recomputed from the points on every call, so a change of style
                // or label setting shows at once.
                slice->setLabel(ChartMarkText(style, points_.at(i), total));
                slice->setLabelVisible(labels);
                const QColor colour = Colour(points_.at(i).Colour);
                if (threeD) {
                    QRadialGradient shade(0.5, 0.5, 0.5);
                    // In object-bounding mode the gradient is centred on each slice's own bounding
                    // box.
                    shade.setCoordinateMode(QGradient::ObjectBoundingMode);
                    shade.setColorAt(0, colour.lighter(140));
                    shade.setColorAt(1, colour.darker(140));
                    slice->setBrush(shade);
                } else {
                    slice->setBrush(colour);
                }
            }
            const QList<QLegendMarker*> markers = chart_->legend()->markers(pie);
            for (int i = 0; i < markers.size() && i < points_.size(); ++i)
                markers.at(i)->setLabel(points_.at(i).Label);
        }
        return;
    }
    for (QAbstractSeries* series : chart_->series())
        if (auto* line = qobject_cast<QLineSeries*>(series))
            line->setPen(QPen(line->color(), threeD ? 1 : 3));
    for (ChartDecoration* layer : {backDecoration_, decoration_})
        layer->Set(setup_.Kind, decorationViews_, labels, style, threeD);
}

QImage ChartWindow::RenderImage(QSize size)
{
    size = size.expandedTo(QSize(1, 1));
    if (setup_.Kind == ChartKind::Gantt)
        return ganttView_->Render(size);
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    // Laid out at a screen size of the image's shape, then drawn scaled: fonts and marks keep
    // their proportions at any resolution.
    const double width = 1000;
    // A target of 2400 x 1200 is laid out at 1000 x 500 and drawn scaled by 2.4.
    const QSizeF layoutSize(width, width * size.height() / size.width());
    const QSizeF previous = chart_->size();
    chart_->resize(layoutSize);
    chart_->layout()->activate();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    chart_->scene()->render(&painter, QRectF(QPointF(0, 0), size), QRectF(chart_->pos(), layoutSize));
    painter.end();
    // The chart goes back to its window size once the image is drawn.
    chart_->resize(previous);
    chart_->layout()->activate();
    return image;
}

bool ChartWindow::DrawChartPage(Canvas& canvas)
{
    // The margin is a twentieth of the shorter side: 100 on a 3000 x 2000 page.
    const int margin = std::min(canvas.PageWidth(), canvas.PageHeight()) / 20;
    const QRect area(margin, margin, canvas.PageWidth() - 2 * margin, canvas.PageHeight() - 2 * margin);
    if (area.width() <= 0 || area.height() <= 0)
        return false;
    if (setup_.Kind == ChartKind::Gantt) {
        DrawGanttChart(canvas, area, gantt_, GanttDrawOptions{CheckEtichette->isChecked(), Check3D->isChecked()});
    } else {
        const int width = 2400;
        // The image is 2400 pixels wide with the area's proportions, and StretchDraw then fits it
        // to the area.
        canvas.StretchDraw(area, RenderImage(QSize(width, std::max(1, width * area.height() / area.width()))));
    }
    return !canvas.Failed();
}

void ChartWindow::Print()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(windowTitle());
    printer.setPageOrientation(QPageLayout::Landscape);
    if (!reportdialogs::RunPrintDialog(this, printer))
        return;
    // Set again after the dialog, so the chart always prints in landscape.
    printer.setPageOrientation(QPageLayout::Landscape);
    PrinterCanvas canvas(printer);
    // The checks stop at the first step that fails, and the document is then aborted.
    if (!canvas.BeginDocument() || !DrawChartPage(canvas) || !canvas.EndDocument()) {
        canvas.Abort();
        ReportError(QStringLiteral("Errore durante la stampa"));
    }
}

QString ChartWindow::CopyFolder() const
{
    return setup_.ProgramFolderCopies ? ProgramFolder() : FileFolderOrProgramFolder(copySite_);
}

bool ChartWindow::AskCopyName(bool save, const QString& title, QString& path)
{
    const bool gantt = setup_.Kind == ChartKind::Gantt;
    const QString extension = gantt ? QStringLiteral("dac") : QStringLiteral("das");
    FileDialogSettings dialog;
    dialog.Title = gantt ? GanttCopyCaption : title;
    dialog.Filter = gantt ? GanttCopyFilter : ChartCopyFilter;
    dialog.DefaultExt = extension;
    if (save)
        PrepareSaveDialog(dialog, CopyFolder());
    else
        PrepareOpenDialog(dialog, CopyFolder());
    if (!(save ? ExecuteSaveDialog(dialog) : ExecuteOpenDialog(dialog)))
        return false;
    // A saved name always gets the kind's own extension, das or dac.
    path = save ? AddOwnExtension(dialog.FileName, extension) : dialog.FileName;
    return !path.isEmpty();
}

void ChartWindow::SaveCopy()
{
    QString path;
    // Overwriting is confirmed before anything is copied. What is saved is the hand-over file, not
    // the window's controls.
    if (!AskCopyName(true, ChartTitleCaption, path) || !ConfirmOverwrite(path))
        return;
    if (!SaveChartCopy(path))
        ReportError(QStringLiteral("Impossibile scrivere il file ") + path);
}

void ChartWindow::OpenCopy()
{
    QString path;
    if (!AskCopyName(false, ChartTitleCaption, path))
        return;
    // A copy that cannot be read leaves the hand-over file as it was, and the chart is read again from it.
    if (!LoadChartCopy(path))
        ReportError(QStringLiteral("Impossibile leggere il file ") + path);
    // The chart is read again from the hand-over file in every case.
    if (setup_.Kind == ChartKind::Gantt)
        ReloadGantt();
    else
        ReloadSingle();
}

void ChartWindow::AddCopy()
{
    QString path;
    if (!AskCopyName(false, QStringLiteral("Dati Analisi da confrontare"), path))
        return;
    // A copy that cannot be read adds no series.
    if (!LoadChartCopy(path)) {
        ReportError(QStringLiteral("Impossibile leggere il file ") + path);
        return;
    }
    // The copy goes into the next slot as a single series titled by its file, with first false, so
    // the chart title stays.
    MultiChartReadData(multi_, ChartDataFilePath(), false, 0);
    Rebuild();
}

void ChartWindow::ClearAll()
{
    // Every series is emptied and the next load fills the first slot; Rebuild then shows the empty
    // chart.
    multi_.Clear();
    Rebuild();
}

namespace {

void ShowChartWindow(const QString& formName, const QString& copySite, int pointsPerSeries)
{
    // The window is built with the active window as parent, and its copy site is set before
    // LoadChart. ExecModal blocks until the window closes, and the window is destroyed on return.
    ChartWindow window(ChartSetupFor(formName), pointsPerSeries, QApplication::activeWindow());
    window.SetCopySite(copySite);
    window.LoadChart();
    DialogHook::ExecModal(&window);
}

// Runs when the module is loaded, or at the start of a binary that links the windows in.
[[maybe_unused]] const bool chartWindowsRegistered = (RegisterChartWindows(ShowChartWindow), true);

} // namespace
