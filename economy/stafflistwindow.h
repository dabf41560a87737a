#pragma once
// The window "Elenco nominativi Personale": the staff list of a measurement book, shown to pick a
// worker and edited in place.
#include <QDialog>
#include <QString>

class QPushButton;
class StringGrid;

// Sorts the list by name and shows it in view mode, saved to the book at bookPath (no extension);
// true when the user chose (the row's article and name may be blank).
bool PickStaffMember(const QString& bookPath, QString& article, QString& name);
// "Importa": the dialog opens on the book's folder.
void ImportStaffList(const QString& bookPath);

class TFormElencoPers : public QDialog
{
    Q_OBJECT
public:
    explicit TFormElencoPers(QWidget* parent = nullptr);
    void SetEditMode(bool edit);
    bool EditMode() const { return editMode_; }
    void Choose();
    void Print();

    StringGrid* StringGrid1 = nullptr;
    QPushButton* BtnModifica = nullptr;
    QPushButton* BtnCancella = nullptr;
    QPushButton* BtnSalva = nullptr;
    QPushButton* BtnAzzera = nullptr;
    QPushButton* BtnImporta = nullptr;
    QPushButton* BtnStampa = nullptr;
    QPushButton* BtnOK = nullptr;
    QPushButton* BtnAnnulla = nullptr;
    bool Chosen = false;
    QString BookPath; // the book whose list is shown

private:
    bool editMode_ = false;
};
// The window and the print columns it kept.
void FreeStaffListForm();
