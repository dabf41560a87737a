#pragma once
// The window "Stampa Certificato": the payment certificate of the chosen progress statement,
// composed from the works data and edited by the user before "OK" writes it for the report.
#include "documents/paymentcertificate.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;
class RadioGroup;
class StringGrid;

// The certificate of statement CurrentSalNumber (1..50) of book, its works data read from the
// book's file into data. True when "OK" wrote the certificate text file.
bool ShowPaymentCertificateForm(LineDocument& book, WorksDataState& data);
// The same of the current measurement book, for the print chooser.
bool ShowPaymentCertificateForm();

class TForm28 : public QDialog
{
    Q_OBJECT
public:
    explicit TForm28(QWidget* parent = nullptr);

    void SetHeadings(int n, const TRecSAL& statement, const QString& bookPath);
    // Composes the certificate of statement n into the window.
    void ComposePaymentCertificate(int n, TCertificateBook& book);
    void Fill(const TPaymentCertificate& certificate);
    TPaymentCertificate Take() const;
    // Writes the certificate text file; false (the window stays open) when the total or the
    // date is invalid or the file could not be written.
    bool SavePaymentCertificate();
    bool Saved() const { return saved_; }
    // The amounts of the last composition.
    const TCertificateAmounts& Amounts() const { return amounts_; }

    QPlainTextEdit* Memo1 = nullptr;
    QWidget* Panel3 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QPushButton* JvXPButton1 = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLineEdit* Edit6 = nullptr;
    QPlainTextEdit* Memo2 = nullptr;
    StringGrid* StringGrid1 = nullptr;
    QPlainTextEdit* Memo3 = nullptr;
    QPlainTextEdit* Memo4 = nullptr;
    RadioGroup* RadioGroup1 = nullptr;
    QPushButton* BitBtn1n = nullptr; // "&OK"
    QPushButton* BitBtn2n = nullptr; // "&Annulla"
    QPushButton* BitBtn3n = nullptr; // "&Help"

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void Ok();
    bool GridKey(int key);
    // What Enter makes of a typed cell, however its edit ends: "+" the text above, a partial or a
    // total in the amount format. Taking a cell twice changes nothing.
    void TakeCell(int col, int row);
    void EditMemoInNotepad(QPlainTextEdit* memo);
    void SizeColumns();
    bool finalSal_ = false;
    QString currency_;
    int amountCode_ = 12;
    TCertificateAmounts amounts_;
    int lastGridWidth_ = -1;
    bool saved_ = false;
};
