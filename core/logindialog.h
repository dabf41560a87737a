#pragma once
#include <QDialog>

class QCheckBox;
class QLineEdit;

// The login dialog: user name, password and the administrator box.
class TFormPassWord : public QDialog
{
    Q_OBJECT
public:
    explicit TFormPassWord(const QString& userName, QWidget* parent = nullptr);
    QString EnteredUserName() const; // trimmed, upper case
    QString EnteredPassword() const; // trimmed, upper case

private:
    void AdministratorToggled(bool ticked);

    QLineEdit* edit1_;
    QLineEdit* edit2_;
    QCheckBox* checkBox1_;
    QString rememberedName_;
};

// Shows the login dialog pre-filled with the user name; on "OK" returns true with the trimmed,
// upper-cased name and password. "Annulla" or the close box return false and leave the name.
bool AskCredentials(QString& userName, QString& password);
