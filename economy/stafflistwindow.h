#pragma once
// The window "Elenco nominativi Personale": the staff list of a measurement book, shown to pick a
// worker and edited. The window edits a copy of the list: only "Salva" and "OK" hand it back, so
// "Annulla" leaves the list, and whatever saves it later, as it was.
#include "platform/griddata.h"

#include <QDialog>
#include <QString>

class QPushButton;
class StringGrid;

// Sorts the list by name and shows it in view mode, saved to the book at bookPath (no extension);
// true when the user chose (the row's article and name may be blank). `unchosen`, when given, is
// the list to keep, sorted the same way, when the window is left without a choice and without a save.
bool PickStaffMember(const QString& bookPath, QString& article, QString& name, const GridData* unchosen = nullptr);
// "Importa" into table: the dialog opens on the book's folder.
void ImportStaffList(GridData& table, const QString& bookPath);

class TFormElencoPers : public QDialog
{
    Q_OBJECT
public:
    explicit TFormElencoPers(QWidget* parent = nullptr);
    void SetEditMode(bool edit);
    bool EditMode() const { return editMode_; }
    void Choose();
    // "Salva": the table edited to the book's file and, once written, into the staff list.
    bool Save();
    void Print();

    GridData Table{2, 13}; // the copy of the staff list the window shows and edits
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
    bool Saved = false; // "Salva" wrote the table during this showing
    QString BookPath; // the book whose list is shown

private:
    bool editMode_ = false;
};
// The window and the print columns it kept.
void FreeStaffListForm();
