#pragma once
#include "reports/textgridreport.h"
#include "reports/textreportdocument.h"

#include "core/windowpositions.h"

#include <QDialog>

class QPrinter;
class QTextDocument;

class GridData;
class QAction;
class QButtonGroup;
class QCheckBox;
class QFont;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTextEdit;
class GradientPanel;

// The text preview: an editable rich-text editor holding the report's fixed-width lines,
// with print, save, open, RTF print preview and the parameters of the text report.
// Created once and kept for the run; callers may fill `Editor` before ShowTextPreview.
// Prints the document with every line whole, as the preview shows it: lines wider than the
// printable width are scaled down to it, and wrapped only where that would take the text below
// half its size. False when the printer could not be started.
bool PrintWholeLines(const QTextDocument& document, QPrinter& printer);

class TFormAnteprimaSt : public PositionedDialog
{
    Q_OBJECT
public:
    explicit TFormAnteprimaSt(QWidget* parent = nullptr);
    ~TFormAnteprimaSt() override;

    QTextEdit* Editor = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* FontStampa = nullptr;      // its font is the report font
    GridData* StringGrid_st = nullptr; // hidden grid that callers fill with CopyGridToTextPreview
    QString PathName = QStringLiteral("SenzaNome");

    GradientPanel* BottomPanel = nullptr;
    QPushButton* ButtonStampa = nullptr;
    QPushButton* ButtonSalva = nullptr;
    QPushButton* ButtonParametri = nullptr;
    QPushButton* ButtonEsci = nullptr;
    QPushButton* ButtonAnteprima = nullptr;
    QAction* MenuApri = nullptr;
    QAction* MenuSalva = nullptr;
    QAction* MenuSalvaConNome = nullptr;
    QAction* MenuAnteprima = nullptr;
    QAction* MenuStampa = nullptr;
    QAction* MenuImpostaStampante = nullptr;
    QAction* MenuEsci = nullptr;
    QAction* MenuTaglia = nullptr;
    QAction* MenuCopia = nullptr;
    QAction* MenuIncolla = nullptr;
    QAction* MenuCancella = nullptr;
    QAction* MenuSelezionaTutto = nullptr;
    QAction* MenuFont = nullptr;
    QAction* MenuParametri = nullptr;

    // Shows the window modally; true when the user asked for "Parametri".
    bool RunPreview(bool withParameters);

    // The actions of the buttons and menus.
    void Print();
    void PrinterSetup();
    void PreviewAsRtf();
    void OpenFile();
    bool Save();
    bool SaveAs();
    void ChooseFont();
    void RequestParameters();
    void UpdateEditMenu();

    // Adds lines at the end of the report's document that the editor shows; ClearEditor empties it.
    void AppendLines(const QStringList& lines);
    void ClearEditor();

    // Loads a file into the editor: RTF when it is one, otherwise Windows-1252 text.
    bool LoadFile(const QString& path);
    // Writes the editor: plain text for a ".txt" name, RTF otherwise. False after the error box.
    bool WriteFile(const QString& path);

protected:
    void done(int result) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool ConfirmClose();
    void AfterClose();
    void SetPathName(const QString& path);

    QMenu* editMenu_ = nullptr;
    bool parametersRequested_ = false;
    bool closing_ = false;
};

// The window of the run (created at the first use).
TFormAnteprimaSt& TextPreviewForm();
// Deletes it if it was made.
void FreeTextPreviewForm();

// "Parametri di Stampa" of the text report.
class TFormAnStParametri : public QDialog
{
    Q_OBJECT
public:
    explicit TFormAnStParametri(QWidget* parent = nullptr);

    QSpinBox* WidthEdit = nullptr; // "Larghezza foglio mm" of the current orientation
    QPushButton* SheetButton = nullptr;
    QPushButton* PrinterSetupButton = nullptr;
    QSpinBox* FontSizeEdit = nullptr;
    QSpinBox* InterlineEdit = nullptr;
    QCheckBox* SplitCheck = nullptr;
    QSpinBox* ExtraLinesEdit = nullptr;
    QLabel* ExtraLinesLabel = nullptr;
    QCheckBox* CutWordsCheck = nullptr;
    QCheckBox* HorizontalRulesCheck = nullptr;
    QCheckBox* VerticalRulesCheck = nullptr;
    QCheckBox* MinimiseWidthCheck = nullptr;
    QLabel* ColumnListLabel = nullptr;
    QListWidget* ColumnList = nullptr;
    QWidget* NextPrintGroup = nullptr;
    QRadioButton* TextModeRadio = nullptr;
    QRadioButton* GraphicModeRadio = nullptr;
    QPushButton* OkButton = nullptr;
    QPushButton* CancelButton = nullptr;

    void LoadSettings(const TTextReportSettings& settings);
    void StoreSettings(TTextReportSettings& settings) const;
    void UpdateView();
    void SetLandscape(bool landscape);
    void InvertColumnList();
    bool Landscape() const { return landscape_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SheetOrPrinterSetup();
    bool landscape_ = false;
    int portraitWidth_ = 210;
    int landscapeWidth_ = 297;
};

// Shows the preview with "Parametri"; true when done, false when the parameters were confirmed
// and the text must be written again.
bool ShowTextReportPreview(const GridData& grid, int firstColumn, int lastColumn, QString& columnMask,
                           bool showModeChoice);
// Shows the preview of a text the caller put into the editor; "Parametri" hidden.
void ShowTextPreview();
// Shows lines in the preview in `font`; the preview is emptied and has its own font again after.
void PreviewLinesInFont(const QStringList& lines, const QFont& font);
// The hidden grid of the preview window takes the grid's size and cells.
void CopyGridToTextPreview(const GridData& grid);
// Runs "Parametri di Stampa"; true when confirmed with "OK".
bool ShowTextReportParameters(const GridData& grid, int firstColumn, int lastColumn, QString& columnMask,
                              bool showModeChoice);
