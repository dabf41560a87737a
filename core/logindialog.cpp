/*
 * Builds the login dialog and runs it modally for AskCredentials. Both fields turn typed letters
 * to upper case, and the getters return the text trimmed and upper-cased, so the caller gets the
 * same text whatever case was typed. Ticking the administrator box puts the administrator name in
 * the name field and locks it. Unticking it brings back the name the dialog was opened with.
 */
#include "core/logindialog.h"

#include "core/dates.h"
#include "core/globaldata.h"
#include "core/messages.h"
#include "core/settings.h"
#include "core/texthelpers.h"
#include "core/useraccess.h"
#include "core/waitwindow.h"
#include "platform/dialoghook.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Typed letters become upper case as they are typed, keeping the cursor where it was.
void ForceUpperCase(QLineEdit* edit)
{
    // textEdited fires only for user edits, so the setText below does not re-enter this handler.
    // Text set by code, such as the administrator name, is left as given.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        const QString upper = UpperCaseAscii(text);
        if (upper != text) {
            // The cursor is saved before setText, which would otherwise move it to the end of the
            // text.
            const int cursor = edit->cursorPosition();
            edit->setText(upper);
            edit->setCursorPosition(cursor);
        }
    });
}

} // namespace

TFormPassWord::TFormPassWord(const QString& userName, QWidget* parent) : QDialog(parent), rememberedName_(userName)
{
    setObjectName(QStringLiteral("TFormPassWord"));
    setWindowTitle(QStringLiteral("Controllo"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Inserire nome utente e password"), this));
    auto* form = new QFormLayout;
    edit1_ = new QLineEdit(this);
    edit1_->setObjectName(QStringLiteral("Edit1"));
    edit2_ = new QLineEdit(this);
    edit2_->setObjectName(QStringLiteral("Edit2"));
    edit2_->setEchoMode(QLineEdit::Password);
    edit2_->setStyleSheet(QStringLiteral("lineedit-password-character: 111")); // "o"
    ForceUpperCase(edit1_);
    ForceUpperCase(edit2_);
    form->addRow(QStringLiteral("Nome Utente"), edit1_);
    form->addRow(QStringLiteral("Password"), edit2_);
    layout->addLayout(form);
    checkBox1_ = new QCheckBox(QStringLiteral("Amministratore"), this);
    checkBox1_->setObjectName(QStringLiteral("CheckBox1"));
    layout->addWidget(checkBox1_);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("OK"));
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(QStringLiteral("Annulla"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("Annulla"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    edit1_->setText(userName);
    // The box starts ticked when the remembered name is the administrator's.
    checkBox1_->setChecked(userName == AdministratorUserName);
    connect(checkBox1_, &QCheckBox::toggled, this, &TFormPassWord::AdministratorToggled);
    // Called directly because toggled does not fire for the state set before the connection was
    // made.
    AdministratorToggled(checkBox1_->isChecked());
    edit2_->setFocus();
}

void TFormPassWord::AdministratorToggled(bool ticked)
{
    // Unticking restores the name the dialog was opened with, not whatever the user typed before
    // ticking.
    edit1_->setText(ticked ? AdministratorUserName : rememberedName_);
    edit1_->setEnabled(!ticked);
}

QString TFormPassWord::EnteredUserName() const
{
    return TrimUpperCase(edit1_->text());
}

QString TFormPassWord::EnteredPassword() const
{
    return TrimUpperCase(edit2_->text());
}

bool AskCredentials(QString& userName, QString& password)
{
    // Cleared first, so a cancelled dialog leaves the password empty while the name stays as
    // passed in.
    password.clear();
    TFormPassWord dialog(userName);
    if (DialogHook::ExecModal(&dialog) != QDialog::Accepted)
        return false;
    userName = dialog.EnteredUserName();
    password = dialog.EnteredPassword();
    return true;
}
