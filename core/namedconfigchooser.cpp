/*
 * Shows a modal dialog that lists the files in a folder whose names start with a prefix and end in
 * "." plus an extension. From it the user picks a file or stores one under a typed name, and can
 * delete entries, search the list, change the font size or switch to the platform's open dialog.
 * The chosen path is left in the global LastChosenFile: the constructor clears it, Choose and
 * LoadFromSystemDialog set it, and ChooseNamedFile and ChooseFile read it after the modal run.
 * listed_ holds each row's full path in the list's order, so SelectedPath maps the current row to
 * a path; FillList always rebuilds both together.
 */
#include "core/namedconfigchooser.h"

#include "core/windowpositions.h"

#include "core/filedialogs.h"
#include "core/globaldata.h"
#include "core/interfacecolours.h"
#include "core/messages.h"
#include "core/settings.h"
#include "core/texthelpers.h"
#include "core/waitwindow.h"
#include "platform/dialoghook.h"
#include "platform/winfs.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

// The stored size is used only from 6 to 32; any other value gives 10.
int EffectiveFontSize()
{
    const int size = ConfigPickerFontSize;
    return size >= 6 && size <= 32 ? size : 10;
}

// A blank filter becomes one for the extension alone, in the "caption|pattern" form the file
// dialog helpers take.
QString DialogFilter(const QString& filter, const QString& extension)
{
    return IsBlank(filter) ? QStringLiteral("File  |*.") + extension : filter;
}

// prefix + "*." + extension, compared without regard to case as the platform's search did;
// the names are compared literally, never turned into a pattern.
bool MatchesNamedFile(const QString& fileName, const QString& prefix, const QString& extension)
{
    // The length check stops prefix and tail from overlapping: with prefix "ab.c6d" and extension
    // "c6d", the name "ab.c6d" starts and ends right but is shorter than 6 + 4, so it is rejected.
    const QString tail = QLatin1Char('.') + extension;
    return fileName.size() >= prefix.size() + tail.size() && fileName.startsWith(prefix, Qt::CaseInsensitive) &&
           fileName.endsWith(tail, Qt::CaseInsensitive);
}

QPushButton* Button(const QString& caption, const QString& name, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    return button;
}

// The platform's open or save dialog; the chosen path, or empty when cancelled.
QString RunFileDialog(bool save, const QString& title, const QString& folder, const QString& fileName,
                      const QString& filter)
{
    FileDialogSettings dialog{title, filter, QString(), fileName, folder};
    const bool chosen = save ? ExecuteSaveDialog(dialog) : ExecuteOpenDialog(dialog);
    // A cancelled dialog gives an empty path, which every caller here treats as no choice.
    return chosen ? dialog.FileName : QString();
}

} // namespace

TFormScNfil::TFormScNfil(const Request& request, QWidget* parent) : QDialog(parent), request_(request)
{
    setObjectName(QStringLiteral("TFormScNfil"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Trimmed before FillList matches names against it.
    request_.prefix = TrimBlanks(request_.prefix);
    // A blank folder means the program's own folder.
    folder_ = IsBlank(request_.folder) ? ProgramFolder() : request_.folder;

    auto* layout = new QVBoxLayout(this);
    auto* listGroup = new QGroupBox(QStringLiteral(" Elenco "), this);
    auto* listLayout = new QVBoxLayout(listGroup);
    listBox1_ = new QListWidget(listGroup);
    listBox1_->setObjectName(QStringLiteral("ListBox1"));
    listLayout->addWidget(listBox1_);
    layout->addWidget(listGroup, 1);

    nameGroup_ = new QGroupBox(QStringLiteral(" Nome "), this);
    auto* nameLayout = new QVBoxLayout(nameGroup_);
    edit1_ = new QLineEdit(nameGroup_);
    edit1_->setObjectName(QStringLiteral("Edit1"));
    nameLayout->addWidget(edit1_);
    layout->addWidget(nameGroup_);
    label1_ = new QLabel(this);
    label1_->setObjectName(QStringLiteral("Label1"));
    layout->addWidget(label1_);

    bottomPanel_ = new GradientPanel(this);
    auto* bottom = new QHBoxLayout(bottomPanel_);
    // The caption is set later from the request: the given caption, otherwise "Memorizza" or
    // "Seleziona".
    bitBtn1_ = Button(QString(), QStringLiteral("BitBtn1"), bottomPanel_);
    auto* cancel = Button(QStringLiteral("Annulla"), QStringLiteral("Annulla"), bottomPanel_);
    deleteButton_ = Button(QStringLiteral("Cancella"), QStringLiteral("Cancella"), bottomPanel_);
    checkBox1_ = new QCheckBox(bottomPanel_);
    checkBox1_->setObjectName(QStringLiteral("CheckBox1"));
    checkBox1_->setChecked(true);
    checkBox1_->setToolTip(QStringLiteral("Indica se chiedere conferma ad ogni cancellazione"));
    edit2_ = new QLineEdit(bottomPanel_);
    edit2_->setObjectName(QStringLiteral("Edit2"));
    edit2_->setPlaceholderText(QStringLiteral("Cerca ..."));
    edit2_->setToolTip(QStringLiteral("Consente di ricercare un testo all'interno dell'elenco"));
    auto* larger = Button(QStringLiteral("+"), QStringLiteral("Ingrandisci"), bottomPanel_);
    larger->setToolTip(QStringLiteral("Ingrandisce le scritte"));
    auto* smaller = Button(QStringLiteral("-"), QStringLiteral("Riduci"), bottomPanel_);
    smaller->setToolTip(QStringLiteral("Riduce le scritte"));
    buttonLoad_ = Button(QStringLiteral("..."), QStringLiteral("Button_Load"), bottomPanel_);
    buttonLoad_->setToolTip(QStringLiteral("Passa a \"Esplora Risorse\" di Windows"));
    for (QWidget* widget : std::initializer_list<QWidget*>{bitBtn1_, cancel, deleteButton_, checkBox1_, edit2_, larger,
                                                           smaller, buttonLoad_})
        bottom->addWidget(widget);
    layout->addWidget(bottomPanel_);

    connect(listBox1_, &QListWidget::itemSelectionChanged, this, &TFormScNfil::EntrySelected);
    // Choosing by double click works only while the choose button shows, that is, once
    // UpdateVisibility has found a selection or, in store mode, a name that is not blank.
    connect(listBox1_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        if (bitBtn1_->isHidden())
            return;
        listBox1_->setCurrentItem(item);
        Choose();
    });
    connect(edit1_, &QLineEdit::textChanged, this, &TFormScNfil::UpdateVisibility);
    // Every keystroke in the search box rebuilds the list.
    connect(edit2_, &QLineEdit::textChanged, this, &TFormScNfil::FillList);
    connect(bitBtn1_, &QPushButton::clicked, this, &TFormScNfil::Choose);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(deleteButton_, &QPushButton::clicked, this, &TFormScNfil::DeleteSelected);
    connect(larger, &QPushButton::clicked, this, [this] { ChangeFontSize(1); });
    connect(smaller, &QPushButton::clicked, this, [this] { ChangeFontSize(-1); });
    connect(buttonLoad_, &QPushButton::clicked, this, &TFormScNfil::LoadFromSystemDialog);

    // Cleared before the run, so closing or cancelling leaves it empty for the caller.
    LastChosenFile.clear();
    // Filled before the cases below, which depend on the list's count.
    FillList();
    setWindowTitle(IsBlank(request_.title) ? QStringLiteral("Gestione configurazioni") : request_.title);
    nameGroup_->setVisible(request_.storeMode);
    label1_->setVisible(!request_.storeMode);
    bitBtn1_->setText(!request_.buttonCaption.isEmpty() ? request_.buttonCaption
                      : request_.storeMode              ? QStringLiteral("Memorizza")
                                                        : QStringLiteral("Seleziona"));
    edit1_->setText(FileDisplayName(request_.defaultName));
    label1_->setText(FileDisplayName(request_.defaultName));
    buttonLoad_->setVisible(!request_.storeMode && request_.allowSystemDialog);

    if (request_.storeMode) {
        for (QWidget* widget : std::initializer_list<QWidget*>{listBox1_, edit1_, edit2_}) {
            QPalette palette = widget->palette();
            // In store mode the list and both edits take the tooltip background colour.
            palette.setColor(QPalette::Base, QToolTip::palette().color(QPalette::ToolTipBase));
            widget->setPalette(palette);
        }
        edit1_->setFocus();
    } else if (listBox1_->count() == 1) {
        listBox1_->setCurrentRow(0);
        listBox1_->scrollToItem(listBox1_->item(0));
        bitBtn1_->setFocus();
    } else {
        listBox1_->setFocus();
    }
    // Set before AdjustHeight, because WantedHeight measures rows with the list's font.
    ApplyFontSize();
    UpdateVisibility();
    AdjustHeight();
    CentreOnMainWindowWhenShown(this);
    InstallInterfaceColours(this);
}

void TFormScNfil::FillList()
{
    struct Entry
    {
        QString shown;
        QString path;
    };
    QList<Entry> entries;
    // Both sides are upper-cased in ASCII, so "lav" finds "Lavoro.c6d".
    const QString search = UpperCaseAscii(edit2_->text());
    // A hidden search box filters nothing, whatever it holds.
    const bool searching = !edit2_->isHidden() && !search.isEmpty();
    const QDir dir(NativePath(folder_));
    // Hidden and system files are listed too.
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!MatchesNamedFile(name, request_.prefix, request_.extension))
            continue;
        if (searching && !UpperCaseAscii(name).contains(search))
            continue;
        entries.append({FileDisplayName(name), dir.filePath(name)});
    }
    // Sorted by shown name without regard to case; equal names keep the folder's order.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.shown.compare(b.shown, Qt::CaseInsensitive) < 0; });

    // Clearing and refilling fire no selection change, which would otherwise overwrite the typed
    // name through EntrySelected; the visibility is updated explicitly at the end instead.
    const QSignalBlocker blocker(listBox1_);
    listBox1_->clear();
    listed_.clear();
    for (const Entry& entry : entries) {
        listBox1_->addItem(entry.shown);
        listed_.append(entry.path);
    }
    // The search box shows once more than 5 entries are listed, and stays while it holds text, so
    // a filter that narrows the list cannot hide the box being typed in.
    edit2_->setVisible(!edit2_->text().isEmpty() || listBox1_->count() > 5);
    UpdateVisibility();
}

QString TFormScNfil::SelectedPath() const
{
    const int row = listBox1_->currentRow();
    // A current row with no selected item counts as no selection.
    if (row < 0 || row >= listed_.size() || !listBox1_->currentItem() || !listBox1_->currentItem()->isSelected())
        return QString();
    return listed_[row];
}

void TFormScNfil::UpdateVisibility()
{
    const bool selected = !SelectedPath().isEmpty();
    // In store mode any name that is not blank can be stored; otherwise a listed file must be
    // selected.
    bitBtn1_->setVisible(request_.storeMode ? IsNotBlank(edit1_->text()) : selected);
    deleteButton_->setVisible(selected);
    checkBox1_->setVisible(selected);
}

int TFormScNfil::WantedHeight(int entries, int screenHeight) const
{
    const int itemHeight = listBox1_->fontMetrics().height();
    // Two extra rows of item height plus one pixel each, the name group, the bottom panel and 42
    // pixels more; with 10 entries at 16 pixels, the rows alone are 12 × 17 = 204.
    const int h =
        (entries + 2) * (itemHeight + 1) + nameGroup_->sizeHint().height() + bottomPanel_->sizeHint().height() + 42;
    return std::min(h, static_cast<int>(std::lround(0.9 * screenHeight)));
}

void TFormScNfil::AdjustHeight()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen, a height of 768 is assumed.
    const int screenHeight = screen ? screen->availableGeometry().height() : 768;
    int h = WantedHeight(listBox1_->count(), screenHeight);
    if (h == height())
        return;
    // Kept between 270 and 30 pixels short of the screen's height.
    h = Clamp(h, 270, screenHeight - 30);
    resize(width(), h);
    // Placed when shown, on the main window: a move now would pin the window where it stands before it is shown.
}

void TFormScNfil::ApplyFontSize()
{
    for (QWidget* widget : std::initializer_list<QWidget*>{listBox1_, edit1_}) {
        QFont font = widget->font();
        font.setPointSize(EffectiveFontSize());
        widget->setFont(font);
    }
}

void TFormScNfil::ChangeFontSize(int delta)
{
    // A step past 6 or 32 is ignored; from a stored size out of range, the step starts from 10.
    const int size = EffectiveFontSize() + delta;
    if (size < 6 || size > 32)
        return;
    // Kept in the global setting, so the next dialog opens at this size.
    ConfigPickerFontSize = size;
    ApplyFontSize();
}

void TFormScNfil::EntrySelected()
{
    if (QListWidgetItem* item = listBox1_->currentItem(); item && item->isSelected()) {
        edit1_->setText(item->text());
        label1_->setText(item->text());
    }
    UpdateVisibility();
}

void TFormScNfil::Choose()
{
    chosen_.clear();
    // A blank name accepts with no choice: chosen_ and LastChosenFile stay empty, so the caller
    // sees a cancel.
    if (IsBlank(edit1_->text())) {
        accept();
        return;
    }
    const QString selected = SelectedPath();
    if (!request_.storeMode) {
        // The selected path, or empty when no row is selected.
        chosen_ = selected;
    } else {
        // A name that shows like a listed file means that file, whatever the case of its name.
        const QString built =
            MakeFilePath(folder_, TitleCase(KeepFileNameChars(edit1_->text()), false), request_.extension);
        const QString shown = FileDisplayName(built);
        // The selected entry comes first, then the first listed path showing the same name, and
        // only then the new path.
        if (!selected.isEmpty() && FileDisplayName(selected) == shown) {
            chosen_ = selected;
        } else {
            chosen_ = built;
            for (const QString& path : listed_)
                if (FileDisplayName(path) == shown) {
                    chosen_ = path;
                    break;
                }
        }
    }
    LastChosenFile = chosen_;
    accept();
}

void TFormScNfil::LoadFromSystemDialog()
{
    // Always an open dialog, at the folder ResolveFolder gives; the button that runs this shows
    // only outside store mode.
    const QString file = RunFileDialog(false, request_.title, ResolveFolder(request_.folder), request_.defaultName,
                                       DialogFilter(request_.filter, request_.extension));
    if (file.isEmpty())
        return;
    // The file is taken as chosen, with no check against the prefix or the extension.
    chosen_ = file;
    LastChosenFile = file;
    accept();
}

void TFormScNfil::DeleteSelected()
{
    const QString path = SelectedPath();
    if (path.isEmpty())
        return;
    const QString entry = listBox1_->currentItem()->text();
    // Asks only while the confirm box is ticked; any answer but "&Si" keeps the file.
    if (checkBox1_->isChecked() && !AskYesNo(QStringLiteral("Confermi cancellazione \"") + entry + QLatin1Char('"')))
        return;
    QFile::remove(path);
    // Rebuilt from the folder, so the list shows what remains there.
    FillList();
    if (listBox1_->count() > 0)
        listBox1_->setFocus();
}

void ChooseNamedFile(const QString& title, const QString& defaultName, const QString& folder, const QString& extension,
                     const QString& filter, const QString& prefix, bool storeMode, bool allowSystemDialog,
                     QString& path)
{
    // No custom caption, so the button reads "Memorizza" or "Seleziona".
    TFormScNfil dialog({title, QString(), defaultName, folder, extension, filter, prefix, storeMode, allowSystemDialog},
                       QApplication::activeWindow());
    DialogHook::ExecModal(&dialog);
    // Empty when the dialog ended without a choice.
    path = LastChosenFile;
}

bool ChooseFile(const QString& title, const QString& buttonCaption, const QString& defaultName, const QString& folder,
                const QString& extension, const QString& filter, const QString& prefix, bool storeMode)
{
    LastChosenFile.clear();
    if (!UseWindowsFileDialogs) {
        TFormScNfil dialog({title, buttonCaption, defaultName, folder, extension, filter, prefix, storeMode, true},
                           QApplication::activeWindow());
        DialogHook::ExecModal(&dialog);
        return !LastChosenFile.isEmpty();
    }
    // The platform's save dialog in store mode and its open dialog otherwise; the result then gets
    // the extension through AddOwnExtension.
    const QString file =
        RunFileDialog(storeMode, title, ResolveFolder(folder), defaultName, DialogFilter(filter, extension));
    if (file.isEmpty())
        return false;
    const QString chosen = AddOwnExtension(file, extension);
    // Refusing to overwrite returns false with LastChosenFile still cleared.
    if (storeMode && !ConfirmOverwrite(chosen))
        return false;
    LastChosenFile = chosen;
    return true;
}

void ChooseFolder(const QString& defaultFolder, const QString& title, QString& folder)
{
    // A folder is picked by choosing a file in it, and that file's folder is taken; a cancel keeps
    // defaultFolder.
    const QString file = RunFileDialog(false, title, ProgramFolder(), QStringLiteral("Nome"),
                                       QStringLiteral("Cartelle |*.|Tutti i file *.*|*.*"));
    folder = file.isEmpty() ? defaultFolder : ExtractFolder(file);
}
