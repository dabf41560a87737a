#pragma once
#include "documents/documentconversion.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;
class GradientProgressBar;

// "Crea Libretto delle Misure" from the bill `from` into the book `to`, or "Crea Computo
// Metrico" from the book into the bill: the current ones, as the window's browsing opens the
// document chosen as the current one of its kind.
void ShowConvertDocumentDialog(LineDocument& from, LineDocument& to);
// "Aggiorna dati dettaglio" of the current bill or book doc from price-list slot `slot`.
void ShowUpdateFromPriceListDialog(LineDocument& doc, int slot);

class TForm38 : public QDialog
{
    Q_OBJECT
public:
    TForm38(LineDocument& from, LineDocument& to, QWidget* parent = nullptr);
    QString Source() const { return source_; }
    QString Target() const { return target_; }
    void Create();

    QGroupBox* GroupBox1 = nullptr;
    QLabel* Label1 = nullptr;       // the source
    QPushButton* Button1 = nullptr; // "Sfoglia" of the source
    QGroupBox* GroupBox2 = nullptr;
    QLineEdit* Edit1 = nullptr;     // the target
    QPushButton* Button2 = nullptr; // "Sfoglia" of the target
    QPushButton* BitBtn1 = nullptr; // "&Crea"
    QPushButton* BitBtn2 = nullptr; // "&Annulla"
    QPushButton* BitBtn3 = nullptr; // "&Help"

private:
    void BrowseSource();
    void BrowseTarget();
    void ShowPaths();

    LineDocument& from_;
    LineDocument& to_;
    bool toBill_;
    QString source_;
    QString target_;
};

class TForm39 : public QDialog
{
    Q_OBJECT
public:
    TForm39(LineDocument& doc, int slot, QWidget* parent = nullptr);
    UpdateFromPriceListOptions Options() const;
    void Update();

    QGroupBox* GroupBox1 = nullptr;
    QLabel* Label1 = nullptr;        // the document path
    QPushButton* Button1 = nullptr;  // "Sfoglia"
    QGroupBox* GroupBox2 = nullptr;  // " Dati dettaglio da aggiornare "
    QCheckBox* CheckBox1 = nullptr;  // "Prezzo 1"
    QCheckBox* CheckBox2 = nullptr;  // "Prezzo 2"
    QCheckBox* CheckBox3 = nullptr;  // "Prezzo 3"
    QCheckBox* CheckBox4 = nullptr;  // "Corpo d'opera"
    QCheckBox* CheckBox5 = nullptr;  // "Categoria"
    QCheckBox* CheckBox6 = nullptr;  // "Sub-Categoria"
    QCheckBox* CheckBox7 = nullptr;  // "Codice Numerico"
    QCheckBox* CheckBox8 = nullptr;  // "Codice Alfanumerico"
    QCheckBox* CheckBox9 = nullptr;  // "% Manodopera"
    QCheckBox* CheckBox10 = nullptr; // "% Sicurezza"
    QGroupBox* GroupBox3 = nullptr;  // " Aggiornare gli Articoli "
    QCheckBox* CheckBox11 = nullptr; // "Il dettaglio"
    QCheckBox* CheckBox12 = nullptr; // "L'elenco "
    QTextEdit* RichEdit1 = nullptr;  // the help text
    GradientProgressBar* ProgressBar1 = nullptr;
    QPushButton* BitBtn1 = nullptr; // "Aggi&orna"
    QPushButton* BitBtn2 = nullptr; // "&Annulla"

private:
    void ShowDocument();
    void UpdateButtons();

    LineDocument& doc_;
    bool isBill_;
    int slot_;
};
