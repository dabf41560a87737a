#pragma once
#include "core/windowpositions.h"

#include <QDialog>
#include <QMarginsF>
#include <QSizeF>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QPainter;
class QPrinter;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QTabWidget;
class QTextDocument;
class QTextEdit;

// Margins of the preview pages: each the larger of half an inch and the printer's own margin
// (all in points).
QMarginsF RtfPreviewMargins(const QMarginsF& printerMargins);

// Lays the document out for pages of `content` size keeping every line whole, as a text report's
// fixed-width lines must be: lines wider than the page are set in smaller type, down to half size,
// and wrapped only beyond that. Gives the scale of the type; the document's page size is then in
// its own units (content / scale).
double LayOutWholeLines(QTextDocument& document, const QSizeF& content);

// Lays a rich-text document out into printer-sized pages, every line whole (LayOutWholeLines), and
// shows them at a scale; the same layout prints, so preview and paper paginate alike.
class RtfPreviewControl : public QWidget
{
    Q_OBJECT
public:
    enum class ScaleMode { FitHeight, FitWidth, Zoom, MultiPage };

    explicit RtfPreviewControl(QWidget* parent = nullptr);
    ~RtfPreviewControl() override;

    // Pages of paperSize (points) with the margins (points); the source is copied.
    void BuildPages(const QTextDocument& source, const QSizeF& paperSize, const QMarginsF& margins);
    int PageCount() const { return pageCount_; }

    ScaleMode Mode() const { return mode_; }
    void SetMode(ScaleMode mode);
    int Zoom() const { return zoom_; } // per cent, 1..500: the scale shown
    void SetZoom(int percent);
    int Columns() const { return columns_; }
    void SetColumns(int columns);
    int Rows() const { return rows_; }
    void SetRows(int rows);
    bool DrawMargins() const { return drawMargins_; }
    void SetDrawMargins(bool draw);
    // Recomputes the scale of the fitting modes for the given viewport.
    void FitTo(const QSize& viewport);

    // Prints pages first..last (1-based) on the printer, copies included.
    void PrintPages(QPrinter& printer, int first, int last) const;

signals:
    void Changed();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void DrawPageContent(QPainter& painter, int page) const;
    void Relayout();
    double LayoutDpi() const;

    std::unique_ptr<QTextDocument> document_;
    QSizeF paper_;      // layout units
    QMarginsF margins_; // layout units
    double scale_ = 1.0; // of the type on the page
    int pageCount_ = 0;
    ScaleMode mode_ = ScaleMode::FitWidth;
    int zoom_ = 100;
    int columns_ = 1;
    int rows_ = 1;
    bool drawMargins_ = false;
    QSize viewport_{600, 800};
};

// The print preview of a rich-text file.
class TFormAnteprimaSt3 : public PositionedDialog
{
    Q_OBJECT
public:
    explicit TFormAnteprimaSt3(QWidget* parent = nullptr);

    QTabWidget* Pages = nullptr;
    QTextEdit* Editor = nullptr; // on the hidden page
    QWidget* tabPreview = nullptr;
    QScrollArea* PreviewScroll = nullptr;
    RtfPreviewControl* JvPreviewDoc1 = nullptr;
    QLabel* LabelVisualizzare = nullptr;
    QComboBox* ModeList = nullptr;
    QLabel* LabelZoom = nullptr;
    QSpinBox* ZoomEdit = nullptr;
    QLabel* LabelColonne = nullptr;
    QSpinBox* ColumnsEdit = nullptr;
    QLabel* LabelRighe = nullptr;
    QSpinBox* RowsEdit = nullptr;
    QCheckBox* MarginsCheck = nullptr;
    QLabel* LabelMargini = nullptr;
    QLabel* PageCountLabel = nullptr;
    QPushButton* ButtonStampa = nullptr;
    QPushButton* ButtonEsci = nullptr;
    QPushButton* ButtonImposta = nullptr;
    QString PathName;

    bool LoadFile(const QString& path);
    void SetRtfPreviewMargins();
    void BuildRtfPreviewPages();
    void UpdateRtfPreviewControls();
    void Print();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowControlState();
    QMarginsF margins_;
};

// Shows the print preview of the file modally.
void PreviewRtfFile(const QString& fileName);
