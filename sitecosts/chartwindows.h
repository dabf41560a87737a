#pragma once
// The chart windows: one modal window per kind of chart, each loaded from the chart hand-over
// file. Bars, lines, areas, points and pies are Qt Charts series; what Qt Charts does not draw
// (a colour per bar, gradient bars, the 3D depth, marks with a label or a share) the window's
// decoration draws over the chart. The Gantt chart is drawn by its own code through the canvas.
#include "core/windowpositions.h"
#include "sitecosts/chartdata.h"
#include "sitecosts/chartgantt.h"

#include <QImage>

class Canvas;
class QButtonGroup;
class QCheckBox;
class QAbstractSeries;
class QChart;
class QChartView;
class QLabel;
class QPushButton;
class QRadioButton;
class QWidget;
class ChartDecoration;

enum class ChartKind { Bar, Pie, Line, HorizontalBar, Area, Point, MultiBar, MultiLine, Gantt };

// A series as the decoration draws it: its points and the Qt series whose axes place them.
struct ChartSeriesView
{
    const ChartSeriesData* Data = nullptr;
    QAbstractSeries* Series = nullptr;
    qint32 LineColour = 0;
};

// What sets one chart window apart from the others.
struct ChartWindowSetup
{
    QString FormName; // the window class, also its object name and position file
    QString Caption;
    ChartKind Kind = ChartKind::Bar;
    bool ProgramFolderCopies = false; // saved copies in the program folder, else beside the copy site
    bool OfferLabelPercent = false;   // "tit.%"
    bool LabelsAtStart = false;       // "Etichette"
    ChartMarkStyle StyleAtStart = ChartMarkStyle::Value;
    bool PrintHint = false; // "Stampa il grafico"
    bool LegendFollowsOnLoad = false;
};

ChartWindowSetup ChartSetupFor(const QString& formName);

// The window; its controls are found by their object names.
class ChartWindow : public PositionedDialog
{
    Q_OBJECT
public:
    ChartWindow(const ChartWindowSetup& setup, int pointsPerSeries = 0, QWidget* parent = nullptr);
    ~ChartWindow() override;

    const ChartWindowSetup& Setup() const { return setup_; }
    // The site (a path without extension) in whose folder the saved copies are kept.
    void SetCopySite(const QString& site) { copySite_ = site; }
    // Where "Salva" and "Apri" look for saved copies.
    QString CopyFolder() const;
    // The first load from the hand-over file.
    void LoadChart();
    // The chart drawn into an image of the given size; on one landscape page of a canvas.
    QImage RenderImage(QSize size);
    bool DrawChartPage(Canvas& canvas);

    // What is shown: the chart title, the single series or the multi-series state, the Gantt data.
    QString ChartTitle() const;
    const QList<ChartPoint>& Points() const { return points_; }
    bool PlainBars() const { return plainBars_; }
    const MultiChartState& Multi() const { return multi_; }
    const GanttChartData& Gantt() const { return gantt_; }
    QChart* Chart() const { return chart_; }
    QString NoteText() const;
    ChartMarkStyle MarkStyle() const;

    void Print();    // "Stampa"
    void SaveCopy(); // "Salva"
    void OpenCopy(); // "Apri"
    void AddCopy();  // "Aggiungi"
    void ClearAll(); // "Azzera"

    QCheckBox* CheckEtichette = nullptr;
    QRadioButton* RadioPercent = nullptr;
    QRadioButton* RadioValore = nullptr;
    QRadioButton* RadioTitolo = nullptr;
    QRadioButton* RadioTitPercent = nullptr;
    QCheckBox* Check3D = nullptr;
    QCheckBox* CheckColori = nullptr;
    QCheckBox* CheckLeggenda = nullptr;
    QPushButton* ButtonStampa = nullptr;
    QPushButton* ButtonSalva = nullptr;
    QPushButton* ButtonApri = nullptr;
    QPushButton* ButtonAggiungi = nullptr;
    QPushButton* ButtonAzzera = nullptr;
    QPushButton* ButtonHelp = nullptr;
    QPushButton* ButtonChiudi = nullptr;
    QLabel* NoteLabel = nullptr;

private:
    void BuildControls();
    void ReloadSingle();
    void ReloadGantt();
    void Rebuild();
    void BuildPie();
    void BuildCartesian();
    void ApplyOptions();
    void UpdateNote();
    bool IsMulti() const;
    bool AskCopyName(bool save, const QString& title, QString& path);

    ChartWindowSetup setup_;
    int pointsPerSeries_ = 0;
    QString copySite_;
    QChartView* view_ = nullptr;
    QChart* chart_ = nullptr;
    ChartDecoration* backDecoration_ = nullptr;
    ChartDecoration* decoration_ = nullptr;
    GanttView* ganttView_ = nullptr;
    QButtonGroup* styles_ = nullptr;
    QString title_;
    QList<ChartPoint> points_;
    int pointsLeftOut_ = 0;
    bool plainBars_ = false;
    ChartSeriesData singleSeries_;
    QList<ChartSeriesView> decorationViews_;
    MultiChartState multi_;
    GanttChartData gantt_;
};
