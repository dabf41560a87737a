#pragma once
#include "core/windowpositions.h"

#include <QDialog>
#include <QString>
#include <QStringList>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPrinter;
class QPushButton;
class QTextDocument;
class QTextEdit;
class GradientPanel;

// Small modal windows for plain text: a one-line input, the find-and-replace pair, a viewer
// and editor of text files with printing, the notepad Appunti.txt and the RTF viewer.

// What InputString gives back for a field not to be shown, and for an empty entry.
inline const QString HiddenFieldMarker = QStringLiteral("[...]");
// True when the last InputString ended with "OK" (callers may also set it beforehand).
extern bool InputStringConfirmed;
// The last pair entered in the find-and-replace window, kept for the whole run.
extern QString FindText;
extern QString ReplaceText;

void InputString(const QString& caption, const QString& label, const QString& initialValue, bool hideBox, int fontSize,
                 QString& result);
// True for "&Sostituisci"; the pair is then in FindText and ReplaceText.
bool AskFindReplace(QString find, QString replace);
void ShowTextFile(const QString& caption, const QString& fileName, bool editable, bool printable, bool fixedPitch);
// The notepad on Appunti.txt in the program folder; true when the user pressed "OK".
bool EditMemoFile();
void ShowRtfDocument(const QString& title, const QString& fileName, const QString& missingMessage, bool print);

// ---- Logic shared by the windows ----

// The lines of a memo's text: a final line break makes no extra line.
QStringList MemoLines(const QString& text);
// The memo's text for lines, such that MemoLines gives them back unchanged.
QString MemoText(const QStringList& lines);
// Writes the lines unchanged (CR LF, Windows-1252); when every line is blank, or there is none,
// the file is deleted after writing. False, the reason in `error`, when the file could not be written.
bool SaveMemoLines(const QString& path, const QStringList& lines, QString* error = nullptr);
// Sends lines of plain text to the printer in the font's family at 10 points, page after page.
void PrintTextLines(QPrinter& printer, const QStringList& lines, const QString& fontFamily);
// The copy of a read RTF document that the viewer shows: hidden text left out, type and
// pictures scaled to the zoom in percent.
void PrepareRtfDisplay(const QTextDocument& source, int zoomPercent, QTextDocument& display);

// ---- The windows ----

class TFormLeggiStr : public QDialog
{
    Q_OBJECT
public:
    explicit TFormLeggiStr(QWidget* parent = nullptr);
    QLabel* LabeledEdit1Label = nullptr;
    QLineEdit* LabeledEdit1 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QWidget* Panel1n = nullptr;
    QPushButton* BitBtnOK = nullptr;
    QPushButton* BitBtnAnnulla = nullptr;
};

class TFormLegSos : public QDialog
{
    Q_OBJECT
public:
    explicit TFormLegSos(QWidget* parent = nullptr);
    QLabel* LabeledEdit1Label = nullptr;
    QLineEdit* LabeledEdit1 = nullptr;
    QLabel* LabeledEdit2Label = nullptr;
    QLineEdit* LabeledEdit2 = nullptr;
    QWidget* Panel1n = nullptr;
    QPushButton* BitBtnSostituisci = nullptr;
    QPushButton* BitBtnAnnulla = nullptr;
};

class TFormAgg : public QDialog
{
    Q_OBJECT
public:
    explicit TFormAgg(QWidget* parent = nullptr);
    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* BitBtn2 = nullptr; // OK
    QPushButton* BitBtn4 = nullptr; // Stampa
    QPushButton* BitBtn1 = nullptr; // Chiudi
    bool Confirmed = false;
    QString SaveTo; // the file "OK" writes the text back to; empty: "OK" only closes
    // "OK": the text written back first, when there is a file to write; a failed write is told
    // and the window stays.
    void Confirm();
    void Print();
};

class TForm33 : public PositionedDialog
{
    Q_OBJECT
public:
    explicit TForm33(QWidget* parent = nullptr);
    QPlainTextEdit* Memo1 = nullptr;
    QWidget* Panel1n = nullptr;
    QPushButton* BitBtn2n = nullptr; // OK
    QPushButton* BitBtn4n = nullptr; // Salva ...
    QPushButton* BitBtn5n = nullptr; // Copia da
    QPushButton* BitBtn3n = nullptr; // Cancella
    QPushButton* BitBtn1n = nullptr; // Annulla
    bool Confirmed = false;

private:
    void SaveAs();
    void CopyFrom();
    // The memo to path; false, the user told why, when it could not be written.
    bool SaveMemo(const QString& path);
};

class TFormVisMan : public PositionedDialog
{
    Q_OBJECT
public:
    explicit TFormVisMan(QWidget* parent = nullptr);
    QTextEdit* RichEdit1 = nullptr;
    QWidget* Panel1n = nullptr;
    QPushButton* BitBtn2 = nullptr;     // Stampa
    QPushButton* Button_Ridc = nullptr; // Zoom -
    QPushButton* Button_Ingr = nullptr; // Zoom +
    QPushButton* BitBtn1 = nullptr;     // Chiudi

    // Reads the file into the window; a file that is not RTF shows as plain text.
    void LoadDocument(const QString& fileName);
    int Zoom() const { return zoom_; }
    void SetZoom(int percent);
    void Print();
    // The document as read (before hiding and zoom).
    const QTextDocument& Document() const { return *document_; }

private:
    QTextDocument* document_ = nullptr;
    int zoom_ = 100;
};
