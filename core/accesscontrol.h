#pragma once
#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;
class StringGrid;

// The administrator's editor of users and rights, "Controlli accessi al programma".
// Passwords are never shown: the "Password" column is set-only, and a typed password is
// masked while typed and stored only as a hash.
class TFormDatiPassword : public QDialog
{
    Q_OBJECT
public:
    explicit TFormDatiPassword(QWidget* parent = nullptr);

    StringGrid* StringGridUtente() const { return users_; }
    StringGrid* StringGridStato() const { return rights_; }

    // Turns the grid and the fields into the users table and saves it; false (after telling
    // the user) when the file could not be written, with the table in memory as it was.
    bool Save();

    // The text the grid shows in the "Password" column of a row.
    QString ShownPassword(int row) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillUsers();
    void LayOutColumns();
    void SelectUserRow(int row);
    void SelectModuleRow(int row);
    void ChooseRight(int choice);
    void RebuildRights();
    void ToggleAll();
    bool UsersGridKey(int key);
    // What Enter makes of a typed user cell, however its edit ends: "+" the text above (never for a
    // password), names and rights in capitals.
    void TakeUserCell(int col, int row);
    void LeavingVariousTab();
    void ShowAccessLog();
    void DeleteAccessLog();
    void PasswordBoxToggled(bool ticked);

    QTabWidget* pages_;
    StringGrid* users_;
    StringGrid* rights_;
    QLabel* userNameLabel_;
    QButtonGroup* rightChoice_;
    QPushButton* bitBtn3_;
    QCheckBox* passwordBox_;
    QList<QWidget*> passwordWidgets_;
    QLineEdit* oldPassword_;
    QLineEdit* newPassword1_;
    QLineEdit* newPassword2_;
    QRadioButton* freeAccess_;
    QRadioButton* controlledAccess_;
    QCheckBox* deleteLogBox_;
    QPushButton* deleteLogButton_;
    int selectedUserRow_ = 0;
    int variousPage_ = 1;
};

void ShowAccessControl();

// The next press of "Liberi" frees every module again, as at the start of a run.
void ResetAccessControlToggle();
