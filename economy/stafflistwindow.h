#pragma once
// The window "Elenco nominativi Personale": the staff list of the current measurement book,
// shown to pick a worker and edited in place.
#include <QDialog>

class QPushButton;
class StringGrid;

// Sorts the list by name and shows it in view mode; true when the user chose (the row's article
// and name may be blank).
bool PickStaffMember(QString& article, QString& name);
void ImportStaffList(); // "Importa"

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

private:
    bool editMode_ = false;
};
void FreeStaffListForm();
