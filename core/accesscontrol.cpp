/*
 * Lets an administrator edit the user slots, each user's rights per program module, the
 * administrator password and whether the program asks for a login at start. The constructor builds
 * two tabs and fills the users grid from the UserAccounts table, and from then on the grid is the
 * working copy. Picking a user row spreads that row's rights letters over the rights grid, and
 * each radio choice or press of "Liberi" writes the letters back into the row's "Tipo Accesso"
 * cell. Only Save, run by OK, copies the grid into UserAccounts and writes it out, and it puts the
 * table back as it was if any step fails. The state of the "Liberi" toggle is file-wide and
 * outlives the dialog.
 */
#include "core/accesscontrol.h"

#include "core/globalhelpers.h"
#include "core/interfacecolours.h"
#include "core/messages.h"
#include "core/settings.h"
#include "core/texthelpers.h"
#include "core/textwindows.h"
#include "core/useraccess.h"
#include "platform/dialoghook.h"
#include "platform/stringgrid.h"
#include "platform/winfs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QChildEvent>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Columns of the users grid. Row 0 is the header, so user slot k sits on row k, which matches
// UserAccounts.Slots[k].
enum UserColumn {
    ColNumber = 0,
    ColFullName = 1,
    ColUserName = 2,
    ColPassword = 3,
    ColActive = 4,
    ColRights = 5,
};

// The radio group " Stato " in its order, and the letter each choice stands for.
const QChar ChoiceLetters[] = {u'L', u'P', u'B', u'N'};

// What the "Password" column shows for a password that is set: never its text, nor its length.
const QString PasswordMask = QStringLiteral("••••••");

// Whether the next press of "Liberi" frees every module; alternates for the whole run.
bool nextToggleFrees = true;

// Gives the radio button index for a right letter. The free, protected and read-only letters give
// 0, 1 and 3, and every other letter gives 2, "Bloccato".
int ChoiceOfLetter(QChar letter)
{
    if (letter == RightFree)
        return 0;
    if (letter == RightProtected)
        return 1;
    if (letter == RightReadOnly)
        return 3;
    return 2;
}

// Builds a password-echo line edit that turns what is typed into capitals as it is typed.
// textEdited fires only for user edits, not for setText, so the handler does not trigger itself
// again. The cursor is saved and put back because setText would move it to the end.
QLineEdit* MaskedUpperCaseField(const QString& name, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setEchoMode(QLineEdit::Password);
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        const QString upper = UpperCaseAscii(text);
        if (upper != text) {
            const int cursor = edit->cursorPosition();
            edit->setText(upper);
            edit->setCursorPosition(cursor);
        }
    });
    return edit;
}

QString AccessLogPath()
{
    // Only DeleteAccessLog uses this path passed through ResolveCaseInsensitive.
    return ResolveCaseInsensitive(ProgramFilePath(AccessLogFileName));
}

} // namespace

TFormDatiPassword::TFormDatiPassword(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFormDatiPassword"));
    setWindowTitle(QStringLiteral("Controlli accessi al programma"));
    auto* layout = new QVBoxLayout(this);
    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(pages_);

    // ---- "Utenti" ----
    auto* usersPage = new QWidget(pages_);
    usersPage->setObjectName(QStringLiteral("TabUtenti"));
    auto* usersLayout = new QHBoxLayout(usersPage);
    users_ = new StringGrid(usersPage);
    users_->setObjectName(QStringLiteral("StringGridUtente"));
    users_->SetColCount(6);
    // There are six columns, and one header row plus one row per user slot. Column 0, the slot
    // number, is fixed.
    users_->SetRowCount(UserSlotCount + 1);
    users_->SetFixedRows(1);
    users_->SetFixedCols(1);
    users_->SetEditable(true);
    users_->SetTabMovesBetweenCells(true);
    users_->SetFixedColour(GridFixedCellColour());
    usersLayout->addWidget(users_, 3);

    auto* accessGroup = new QGroupBox(QStringLiteral(" Accessi "), usersPage);
    auto* accessLayout = new QVBoxLayout(accessGroup);
    accessLayout->addWidget(new QLabel(QStringLiteral("Nome Utente: "), accessGroup));
    userNameLabel_ = new QLabel(accessGroup);
    userNameLabel_->setObjectName(QStringLiteral("LabelNomeUtente"));
    accessLayout->addWidget(userNameLabel_);
    rights_ = new StringGrid(accessGroup);
    rights_->setObjectName(QStringLiteral("StringGridStato"));
    rights_->SetColCount(2);
    // There is one row per program module under the header, so module m is on row m and its right
    // is character m-1 of the user's rights string.
    rights_->SetRowCount(ProgramModuleCount + 1);
    rights_->SetFixedRows(1);
    rights_->SetFixedCols(0);
    rights_->SetRowSelect(true);
    rights_->SetFixedColour(GridFixedCellColour());
    rights_->setMinimumHeight(7 * 26);
    accessLayout->addWidget(rights_);
    auto* radioGroup = new QGroupBox(QStringLiteral(" Stato "), accessGroup);
    radioGroup->setObjectName(QStringLiteral("RadioGroup1"));
    auto* radioLayout = new QGridLayout(radioGroup);
    // The button group is owned by the dialog, not by the box. Ids 0 to 3 index ChoiceLetters and
    // are laid out two per row, so id 2 goes to row 1, column 0.
    rightChoice_ = new QButtonGroup(this);
    const QString choices[] = {QStringLiteral("Libero"), QStringLiteral("Protetto"), QStringLiteral("Bloccato"),
                               QStringLiteral("No modifica")};
    for (int i = 0; i < 4; ++i) {
        auto* button = new QRadioButton(choices[i], radioGroup);
        button->setObjectName(QStringLiteral("RadioStato%1").arg(i));
        rightChoice_->addButton(button, i);
        radioLayout->addWidget(button, i / 2, i % 2);
    }
    accessLayout->addWidget(radioGroup);
    bitBtn3_ = new QPushButton(QStringLiteral("Liberi"), accessGroup);
    bitBtn3_->setObjectName(QStringLiteral("BitBtn3"));
    accessLayout->addWidget(bitBtn3_);
    auto* help = new QListWidget(accessGroup);
    help->setObjectName(QStringLiteral("ListBoxAiuto"));
    help->addItems({QStringLiteral("Controllo accessi"), QString(),
                    QStringLiteral("Tramite la tabella a lato è possibile regolare gli"),
                    QStringLiteral("accessi dell'utente ad alcune funzioni del programma.")});
    accessLayout->addWidget(help);
    usersLayout->addWidget(accessGroup, 2);
    pages_->addTab(usersPage, QStringLiteral("Utenti"));

    // ---- " Vari " ----
    auto* variousPage = new QWidget(pages_);
    variousPage->setObjectName(QStringLiteral("TabVari"));
    auto* variousLayout = new QVBoxLayout(variousPage);
    passwordBox_ = new QCheckBox(QStringLiteral("Modifica password amministratore"), variousPage);
    passwordBox_->setObjectName(QStringLiteral("CheckBoxPassword"));
    variousLayout->addWidget(passwordBox_);
    auto* oldLabel = new QLabel(QStringLiteral("Inserire vecchia password"), variousPage);
    oldPassword_ = MaskedUpperCaseField(QStringLiteral("EditVecchiaPassword"), variousPage);
    auto* newLabel = new QLabel(QStringLiteral("Inserire nuova password 2 volte"), variousPage);
    newPassword1_ = MaskedUpperCaseField(QStringLiteral("EditNuovaPassword1"), variousPage);
    newPassword2_ = MaskedUpperCaseField(QStringLiteral("EditNuovaPassword2"), variousPage);
    // The five widgets are kept together so PasswordBoxToggled can show or hide the whole
    // administrator-password block at once.
    passwordWidgets_ = {oldLabel, oldPassword_, newLabel, newPassword1_, newPassword2_};
    for (QWidget* widget : passwordWidgets_)
        variousLayout->addWidget(widget);
    auto* accessMode = new QGroupBox(QStringLiteral(" Accesso iniziale al programma "), variousPage);
    accessMode->setObjectName(QStringLiteral("RadioGroupAccesso"));
    auto* accessModeLayout = new QVBoxLayout(accessMode);
    freeAccess_ = new QRadioButton(QStringLiteral("Libero"), accessMode);
    freeAccess_->setObjectName(QStringLiteral("RadioAccessoLibero"));
    controlledAccess_ = new QRadioButton(QStringLiteral("Controllato con nome utente e password"), accessMode);
    controlledAccess_->setObjectName(QStringLiteral("RadioAccessoControllato"));
    accessModeLayout->addWidget(freeAccess_);
    accessModeLayout->addWidget(controlledAccess_);
    variousLayout->addWidget(accessMode);
    auto* showLog = new QPushButton(QStringLiteral("Visualizza Accessi"), variousPage);
    showLog->setObjectName(QStringLiteral("ButtonVisualizzaAccessi"));
    variousLayout->addWidget(showLog);
    deleteLogBox_ = new QCheckBox(QStringLiteral("Cancella Archivio Accessi"), variousPage);
    deleteLogBox_->setObjectName(QStringLiteral("CheckBoxCancellaAccessi"));
    deleteLogButton_ = new QPushButton(QStringLiteral("Cancella"), variousPage);
    deleteLogButton_->setObjectName(QStringLiteral("ButtonCancellaAccessi"));
    variousLayout->addWidget(deleteLogBox_);
    variousLayout->addWidget(deleteLogButton_);
    variousLayout->addStretch(1);
    // The tab index is kept so the currentChanged handler can tell when the user has left this
    // tab.
    variousPage_ = pages_->addTab(variousPage, QStringLiteral(" Vari "));

    auto* buttons = new QWidget(this);
    MarkButtonPanel(buttons);
    auto* buttonLayout = new QHBoxLayout(buttons);
    buttonLayout->addStretch(1);
    auto* ok = new QPushButton(QStringLiteral("OK"), buttons);
    ok->setObjectName(QStringLiteral("OK"));
    auto* cancel = new QPushButton(QStringLiteral("Annulla"), buttons);
    cancel->setObjectName(QStringLiteral("Annulla"));
    buttonLayout->addWidget(ok);
    buttonLayout->addWidget(cancel);
    layout->addWidget(buttons);

    // The dialog closes only when Save succeeds. On failure it stays open with the grid as edited.
    connect(ok, &QPushButton::clicked, this, [this] {
        if (Save())
            accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Only a change of row reselects, so moving across the columns of one user keeps the rights
    // panel as it is.
    connect(users_, &StringGrid::currentCellChanged, this, [this](int, int row, int, int previousRow) {
        if (row != previousRow)
            SelectUserRow(row);
    });
    connect(rights_, &StringGrid::currentCellChanged, this, [this](int, int row, int, int previousRow) {
        if (row != previousRow)
            SelectModuleRow(row);
    });
    connect(rightChoice_, &QButtonGroup::idClicked, this, &TFormDatiPassword::ChooseRight);
    connect(bitBtn3_, &QPushButton::clicked, this, &TFormDatiPassword::ToggleAll);
    // The key hook takes untyped cells on Enter, Return or Tab, and the edit-end hook takes typed
    // ones. The draw hook replaces whatever the Password column holds with what ShownPassword
    // returns.
    users_->SetKeyHook([this](int key, Qt::KeyboardModifiers) { return UsersGridKey(key); });
    users_->SetEditEndHook([this](int col, int row) { TakeUserCell(col, row); });
    users_->SetDrawHook([this](CellDraw& cell) {
        if (cell.col == ColPassword && cell.row > 0)
            cell.text = ShownPassword(cell.row);
    });
    // The in-place editor of the "Password" column masks what is typed.
    users_->viewport()->installEventFilter(this);
    rights_->viewport()->installEventFilter(this);
    // Leaving the Vari tab checks the administrator-password fields and reports problems, but it
    // does not stop the tab change; Save runs the same tests again.
    connect(pages_, &QTabWidget::currentChanged, this, [this](int) {
        if (pages_->currentIndex() != variousPage_)
            LeavingVariousTab();
    });
    connect(passwordBox_, &QCheckBox::toggled, this, &TFormDatiPassword::PasswordBoxToggled);
    connect(showLog, &QPushButton::clicked, this, &TFormDatiPassword::ShowAccessLog);
    // The Cancella button is visible only while its check box is ticked.
    connect(deleteLogBox_, &QCheckBox::toggled, deleteLogButton_, &QWidget::setVisible);
    connect(deleteLogButton_, &QPushButton::clicked, this, &TFormDatiPassword::DeleteAccessLog);

    setFixedSize(900, 560);
    InstallInterfaceColours(this);

    users_->SetCells(ColNumber, 0, QStringLiteral("N."));
    users_->SetCells(ColFullName, 0, QStringLiteral("Cognome e Nome"));
    users_->SetCells(ColUserName, 0, QStringLiteral("Nome Utente"));
    users_->SetCells(ColPassword, 0, QStringLiteral("Password"));
    users_->SetCells(ColActive, 0, QStringLiteral("Attivo S/N"));
    users_->SetCells(ColRights, 0, QStringLiteral("Tipo Accesso"));
    rights_->SetCells(0, 0, QStringLiteral("Accesso al modulo"));
    rights_->SetCells(1, 0, QStringLiteral("Stato"));
    // Module captions fill column 0. Column 1 is filled for each user by SelectUserRow.
    for (int m = 1; m <= ProgramModuleCount; ++m)
        rights_->SetCells(0, m, ModuleCaption(m));
    FillUsers();
    (UserAccounts.AccessControlOn ? controlledAccess_ : freeAccess_)->setChecked(true);
    // setChecked(false) on a box that is already unchecked emits no toggled signal, so the hiding
    // calls are made directly rather than through the connections.
    passwordBox_->setChecked(false);
    PasswordBoxToggled(false);
    deleteLogBox_->setChecked(false);
    deleteLogButton_->setVisible(false);
    LayOutColumns();

    // The dialog starts on the first user with its rights shown. SelectUserRow is called directly
    // so the panel is filled even if setting the cell signals no change of row.
    pages_->setCurrentIndex(0);
    users_->SetCurrentCell(ColFullName, 1);
    SelectUserRow(1);
    users_->setFocus();
}

// Copies every slot of the UserAccounts table into its row. Slot numbers below 10 get a leading
// zero, so slot 7 shows as "07" and slot 12 as "12".
void TFormDatiPassword::FillUsers()
{
    for (int k = 1; k <= UserSlotCount; ++k) {
        const UserAccount& slot = UserAccounts.Slots[k];
        users_->SetCells(ColNumber, k, k < 10 ? QStringLiteral("0%1").arg(k) : QString::number(k));
        users_->SetCells(ColFullName, k, slot.FullName);
        users_->SetCells(ColUserName, k, slot.UserName);
        users_->SetCells(ColPassword, k, QString()); // only a newly typed password goes here
        users_->SetCells(ColActive, k, BoolToSOrBlank(slot.Active));
        users_->SetCells(ColRights, k, slot.Rights);
    }
}

// Returns the mask when a password has been typed in the grid but not yet saved, or when the slot
// already has a stored one. Otherwise, and for the header or any row out of range, it returns
// empty text.
QString TFormDatiPassword::ShownPassword(int row) const
{
    if (row < 1 || row > UserSlotCount)
        return QString();
    const bool set = !users_->Cells(ColPassword, row).isEmpty() || !UserAccounts.Slots[row].Password.isEmpty();
    return set ? PasswordMask : QString();
}

// Splits each grid's client width into shares. The first four user columns get 5, 35, 24 and 24
// per cent, then the width RemainingColumnWidth reports goes to both Attivo and Tipo Accesso. The
// rights grid gives 70 per cent to the captions and the rest to the state.
void TFormDatiPassword::LayOutColumns()
{
    BeginColumnLayout(users_->ClientWidth());
    users_->SetColWidths(ColNumber, TakeColumnWidth(0.05));
    users_->SetColWidths(ColFullName, TakeColumnWidth(0.35));
    users_->SetColWidths(ColUserName, TakeColumnWidth(0.24));
    users_->SetColWidths(ColPassword, TakeColumnWidth(0.24));
    const int rest = RemainingColumnWidth();
    users_->SetColWidths(ColActive, rest);
    users_->SetColWidths(ColRights, rest);
    BeginColumnLayout(rights_->ClientWidth());
    rights_->SetColWidths(0, TakeColumnWidth(0.7));
    rights_->SetColWidths(1, RemainingColumnWidth());
}

bool TFormDatiPassword::eventFilter(QObject* watched, QEvent* event)
{
    // The widths are shares of the grids' widths, which are known only once they are laid out.
    if ((watched == users_->viewport() || watched == rights_->viewport()) && event->type() == QEvent::Resize)
        LayOutColumns();
    // The grid's in-place editor appears as a new child of the viewport. Its echo mode is set from
    // the current column when it is polished, so only Password cells are masked while typed.
    if (watched == users_->viewport() && event->type() == QEvent::ChildPolished) {
        auto* editor = qobject_cast<QLineEdit*>(static_cast<QChildEvent*>(event)->child());
        if (editor)
            editor->setEchoMode(users_->Col() == ColPassword ? QLineEdit::Password : QLineEdit::Normal);
    }
    return QDialog::eventFilter(watched, event);
}

// Clears the label and the state column first, so a row outside 1..UserSlotCount leaves them
// blank. For a user row, character m-1 of its Tipo Accesso cell becomes module m's caption. A
// string shorter than the module count gives an empty letter for the rest.
void TFormDatiPassword::SelectUserRow(int row)
{
    selectedUserRow_ = row;
    userNameLabel_->clear();
    for (int m = 1; m <= ProgramModuleCount; ++m)
        rights_->SetCells(1, m, QString());
    if (row >= 1 && row <= UserSlotCount) {
        userNameLabel_->setText(users_->Cells(ColUserName, row));
        const QString letters = users_->Cells(ColRights, row);
        for (int m = 1; m <= ProgramModuleCount; ++m)
            rights_->SetCells(1, m, RightCaption(letters.mid(m - 1, 1)));
    }
    {
        // Signals are blocked so moving to row 1 does not run SelectModuleRow through the
        // connection. The explicit call below runs it exactly once, even when the row was already
        // 1 and no change would be signalled.
        const QSignalBlocker blocker(rights_);
        rights_->SetRow(1);
    }
    SelectModuleRow(1);
}

void TFormDatiPassword::SelectModuleRow(int row)
{
    if (row < 1 || row > ProgramModuleCount)
        return;
    // The cell is normalised to the full caption of its first letter before the matching radio
    // button is marked.
    const QString caption = RightCaption(rights_->Cells(1, row).left(1));
    rights_->SetCells(1, row, caption);
    // Showing the row's right is not a choice: a user whose rights were never set keeps them
    // empty until a right is chosen.
    rightChoice_->button(ChoiceOfLetter(caption.at(0)))->setChecked(true);
}

// Writes the chosen right into the current module row; for example, choice 1 writes the caption of
// 'P'. It then rebuilds the selected user's rights string.
void TFormDatiPassword::ChooseRight(int choice)
{
    const int row = rights_->Row();
    if (row >= 1 && row <= ProgramModuleCount)
        rights_->SetCells(1, row, RightCaption(QString(ChoiceLetters[choice])));
    RebuildRights();
}

// Reads the first character of each module's caption into a string of ProgramModuleCount letters,
// reading an empty caption as the free letter, and stores it in the selected user's Tipo Accesso
// cell. Nothing is stored while no user row is selected.
void TFormDatiPassword::RebuildRights()
{
    if (selectedUserRow_ < 1 || selectedUserRow_ > UserSlotCount)
        return;
    QString letters;
    for (int m = 1; m <= ProgramModuleCount; ++m) {
        const QString caption = rights_->Cells(1, m);
        letters += caption.isEmpty() ? QChar(RightFree) : caption.at(0);
    }
    users_->SetCells(ColRights, selectedUserRow_, letters);
}

// Alternates on the file-wide flag, so a second dialog opened in the same run carries on where the
// last one left off. The button text names what the next press will do: after freeing everything
// it reads "Tutti Bloccati". The radio buttons follow, with 0 for Libero and 2 for Bloccato.
void TFormDatiPassword::ToggleAll()
{
    const bool frees = nextToggleFrees;
    nextToggleFrees = !nextToggleFrees;
    for (int m = 1; m <= ProgramModuleCount; ++m)
        rights_->SetCells(1, m, frees ? QStringLiteral("Libero") : QStringLiteral("Bloccato"));
    bitBtn3_->setText(frees ? QStringLiteral("Tutti Bloccati") : QStringLiteral("Tutti Liberi"));
    rightChoice_->button(frees ? 0 : 2)->setChecked(true);
    RebuildRights();
}

bool TFormDatiPassword::UsersGridKey(int key)
{
    // A typed cell is taken by the edit-end hook as the key closes its editor; one not typed, here.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab) && !users_->EditorMode())
        TakeUserCell(users_->Col(), users_->Row());
    return false;
}

void TFormDatiPassword::TakeUserCell(int col, int row)
{
    // A password is never copied from the row above.
    if (col != ColPassword)
        users_->ApplyPlusRule(col, row);
    // Columns Nome Utente through Tipo Accesso are upper-cased, including the password and Attivo;
    // the full name keeps its case.
    if (col >= ColUserName && col <= ColRights)
        users_->SetCells(col, row, UpperCaseAscii(users_->Cells(col, row)));
    // Keeps the label above the rights grid in step when the selected user's name is edited.
    if (col == ColUserName && row == selectedUserRow_)
        userNameLabel_->setText(users_->Cells(col, row));
}

void TFormDatiPassword::PasswordBoxToggled(bool ticked)
{
    for (QWidget* widget : passwordWidgets_)
        widget->setVisible(ticked);
}

void TFormDatiPassword::LeavingVariousTab()
{
    // Only the first failing test is reported, in this order: the old password (trimmed and
    // upper-cased before the check), then the two new ones matching, then the new one not being
    // blank. Nothing is reported while the change box is unticked.
    if (!passwordBox_->isChecked())
        return;
    if (!IsAdminPassword(TrimUpperCase(oldPassword_->text())))
        ReportError(QStringLiteral("Password non riconosciuta"));
    else if (newPassword1_->text() != newPassword2_->text())
        ReportError(QStringLiteral("Le nuove password non coincidono"));
    else if (IsBlank(newPassword1_->text()))
        ReportError(QStringLiteral("La nuova password non può essere vuota"));
}

void TFormDatiPassword::ShowAccessLog()
{
    ShowTextFile(QStringLiteral("File Accessi"), ProgramFilePath(AccessLogFileName), true, true, true);
}

void TFormDatiPassword::DeleteAccessLog()
{
    // The file is removed only after the user answers yes.
    if (AskYesNo(QStringLiteral("Confermi cancellazione archivio Accessi")))
        QFile::remove(AccessLogPath());
}

bool TFormDatiPassword::Save()
{
    // EndEdit first commits any open cell editor, so a value still being typed is saved. A copy of
    // the whole table is taken before any slot changes. Each failure path (a password that cannot
    // be set, an administrator password that cannot be set, a file that cannot be written)
    // restores that copy, so the in-memory table is never left half-changed.
    users_->EndEdit();
    const UserAccountTable before = UserAccounts;
    for (int k = 1; k <= UserSlotCount; ++k) {
        UserAccount& slot = UserAccounts.Slots[k];
        slot.FullName = TrimBlanks(users_->Cells(ColFullName, k));
        slot.UserName = TrimUpperCase(users_->Cells(ColUserName, k));
        const QString typed = users_->Cells(ColPassword, k);
        // A typed password replaces the stored one. An empty cell keeps the stored one unless the
        // user name is blank.
        if (!typed.isEmpty()) {
            if (!SetUserPassword(slot, typed)) {
                UserAccounts = before;
                ReportError(QStringLiteral("Calcolo della password non riuscito"));
                return false;
            }
        } else if (IsBlank(slot.UserName)) {
            slot.Password.clear(); // a freed slot does not hand its password to the next user
        }
        slot.Active = IsYesText(users_->Cells(ColActive, k));
        slot.Rights = TrimBlanks(users_->Cells(ColRights, k));
    }
    UserAccounts.AccessControlOn = controlledAccess_->isChecked();
    // The administrator password changes only when the same tests LeavingVariousTab reports on all
    // pass. If any test fails, the rest is still saved and no message is shown here.
    if (passwordBox_->isChecked() && IsAdminPassword(TrimUpperCase(oldPassword_->text())) &&
        newPassword1_->text() == newPassword2_->text() && IsNotBlank(newPassword1_->text())) {
        if (!SetAdministratorPassword(newPassword1_->text())) {
            UserAccounts = before;
            ReportError(QStringLiteral("Calcolo della password non riuscito"));
            return false;
        }
    }
    QString error;
    if (!SaveUserAccounts(&error)) {
        UserAccounts = before;
        ReportError(error);
        return false;
    }
    // AccessControlOnCopy follows the saved value only after the file has been written.
    AccessControlOnCopy = UserAccounts.AccessControlOn;
    return true;
}

void ShowAccessControl()
{
    // The table is loaded from file before the administrator check, so the dialog starts from what
    // is stored. When RequireAdministrator returns false, no window opens.
    LoadUserAccounts();
    if (!RequireAdministrator())
        return;
    TFormDatiPassword window;
    DialogHook::ExecModal(&window);
}

void ResetAccessControlToggle()
{
    nextToggleFrees = true;
}
