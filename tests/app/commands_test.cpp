#include "app/commands.h"
#include "app/mainwindow.h"
#include "attachments/covermodeleditor.h"
#include "attachments/documenteditor.h"
#include "core/aboutbox.h"
#include "core/colourschemes.h"
#include "core/globaldata.h"
#include "core/interfacecolours.h"
#include "core/messages.h"
#include "core/settings.h"
#include "core/startup.h"
#include "core/texthelpers.h"
#include "core/useraccess.h"
#include "core/valuetablewindow.h"
#include "core/windowpositions.h"
#include "documents/billeditorwindow.h"
#include "documents/bookeditorwindow.h"
#include "documents/categorytotalswindow.h"
#include "documents/currentdocuments.h"
#include "documents/rebarbookeditor.h"
#include "documents/worksdatawindow.h"
#include "economy/fortnightlistwindow.h"
#include "economy/workorderwindow.h"
#include "mainwindowsteps.h"
#include "platform/dialoghook.h"
#include "platform/stringgrid.h"
#include "pricelist/articlecard.h"
#include "pricelist/articlepicker.h"
#include "pricelist/articlesearchwindow.h"
#include "pricelist/pricelistcopywindow.h"
#include "pricelist/pricelistfiles.h"
#include "pricelist/unitsofmeasurewindow.h"
#include "reports/textpreview.h"
#include "sitecosts/costcodeseditor.h"
#include "sitecosts/currentsite.h"
#include "sitecosts/sitechoosers.h"
#include "support/bytes.h"
#include "support/dialogs.h"
#include "support/programfolder.h"
#include "support/startedprogram.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QPointer>
#include <QRadioButton>
#include <QScreen>
#include <QSet>
#include <QStatusBar>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrlQuery>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>

namespace {

void Pump()
{
    PumpEvents();
}

QStringList NoticesShown()
{
    QStringList texts;
    for (const auto& message : DialogHook::Messages())
        if (message.kind == QLatin1String("notice"))
            texts << message.text;
    return texts;
}

class CommandLayerTest : public StartedProgramTest
{
protected:
    // Access control on, with one user of the given rights, who logs in at the start.
    void LogInWithRights(const QString& rights) { AddMarioWithRights(rights); }
};

struct CommandCase
{
    const char* item;
    const char* window; // the object name of the modal window it opens
};

// Every window in the program that the main window reaches, by its menu item.
const CommandCase WindowCommands[] = {
    {"Dati2", "TForm2"},
    {"Inserisci1", "TForm5"},
    {"Modifica1", "TFormSelezMan"},
    {"Visualizza1", "TFormSelezMan"},
    {"Cancella2", "TFormSelezMan"},
    {"Categorie2", "TForm13"},
    {"ModificaPrezzi1", "TForm41"},
    {"ModificaDatiinTabella1", "TFormSelezMan"}, // the articles are picked first
    {"Stampa1", "TFormSelezMan"},
    {"Importa1", "TFormImportaArtc"},
    {"Unitdimisura1", "TForm_Umis"},
    {"Categorie3", "TForm13"},
    {"Categorie4", "TForm13"},
    {"Visualizza2", "TForm11"},
    {"Stampa2", "Form17"},
    {"Visualizza3", "TForm25"},
    {"Dati3", "TForm30"},
    {"SommeaDisp1", "Form22"},
    {"Dati1", "TForm30"},
    {"RiepilogoSAL1", "TFormRplSal"},
    {"Stampa3", "TForm48"},
    {"RiepxCategorie1", "TForm23"},
    {"RiepxCategorie2", "TForm23"},
    {"CorpidOpera1", "TForm23"},
    {"CorpidOpera2", "TForm23"},
    {"Visualizza4", "TForm34"},
    {"Stampa4", "TFormDtStLmis"},
    {"CreaLibretto1", "TForm38"},
    {"CreaComputo1", "TForm38"},
    {"AggiornaDettaglio1", "TForm39"},
    {"AggiornaDettaglio2", "TForm39"},
    {"LavoriinEconomia1", "TFormLeggimmaa"}, // the fortnight first; cancelled, the list stays shut
    {"ParametridiSistema1", "FormDatSys"},
    {"SalvataggioDati1", "FormSavPer"},
    {"CambiaColori1", "FormPerCol"},
    {"ImportaEPversione61", "Form_ImpVers6"},
    {"ControlloAccessialProgramma1", "TFormPassWord"}, // the administrator's password first
    {"Calcolatrice1", "TFormCalc"},
    {"CalcolaDate1", "TFormCalcDate"},
    {"Sistema1", "TAboutBox"},
    {"Aggiornamenti1", "FormVisMan"},
    {"CopertineElaboratiPreventivazione1", "TFormDefCop"},
    {"CopertineElaborati1", "TFormDefCop"},
    {"CopertineContabilit1", "TFormDefCop"},
    {"CopertineElaborati2", "TFormDefCop"},
    {"Capitolati2", "EditorMainForm"},
    {"Attivari1", "EditorMainForm"},
    {"CopertineElaboratitesto1", "EditorMainForm"},
    {"Aprischeda1", "TFormpScSche"},
    {"Meseatt1", "TFormpScSche"}, // no current site: the month chooser names one first
    {"Saldimensili1", "TFormpSalMen"},
    {"CodiciCosti1", "TFormpCodMov"},
    {"Ricerca1", "TFormpRicerc"},
    {"Bilancio1", "TFormpBilanc"},
    {"ModificaCancella1", "TFormpModDaa"},
    {"Cronoprogramma1", "FormCronoP"},
    {"Grafici1", "TFormpStat"},
};

TEST_F(CommandLayerTest, RealStartRegistersEveryWindowOfTheProgram)
{
    TForm1* form = Start();
    ASSERT_NE(form, nullptr);
    CurrentBillPath = folder_.FilePath(QStringLiteral("scuola"));
    CurrentBookPath = folder_.FilePath(QStringLiteral("scuola"));
    CurrentRebarBookPath = folder_.FilePath(QStringLiteral("ferri"));
    CurrentScheduleFile = folder_.WriteFile(QStringLiteral("lavori.CrP"), "VersCronoP_6.07_2003\r\n1\r\n");
    folder_.WriteFile(QStringLiteral("vemoAggior.rtf"), "{\\rtf1 Novit\\'e0\\par}");
    for (const CommandCase& c : WindowCommands) {
        SCOPED_TRACE(c.item);
        QAction* item = form->MenuItem(QString::fromLatin1(c.item));
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(item->isEnabled());
        DialogHook::ClearMessages();
        item->trigger();
        Pump();
        const QStringList shown = ModalWindowsShown();
        EXPECT_TRUE(shown.contains(QString::fromLatin1(c.window))) << shown.join(' ').toStdString();
    }
    // The copy of price lists selects its articles through the article picker.
    EXPECT_TRUE(form->MenuItem(QStringLiteral("Copia1"))->isEnabled());
    EXPECT_TRUE(CopyArticlePicker.IsFilled());
}

// What the smallest common laptop screen asks of a window: it fits, with the scroll bars of its
// own where its content cannot, and a table it shows to scroll through shows a few whole rows. Once
// opened through its command, with its data, no button goes without a caption or an icon and the
// columns of its tables (on tabs not shown yet too) open as wide as their headers.
const QSize SmallScreen(1366, 768);

QStringList SmallScreenMisfits(QWidget* window, bool opened)
{
    QStringList misfits;
    const auto check = [&misfits](bool fits, const QString& what, int value, int limit) {
        if (!fits)
            misfits << QStringLiteral("%1 %2 (limit %3)").arg(what).arg(value).arg(limit);
    };
    const QSize size = window->frameGeometry().size();
    check(size.width() <= SmallScreen.width(), QStringLiteral("width"), size.width(), SmallScreen.width());
    check(size.height() <= SmallScreen.height(), QStringLiteral("height"), size.height(), SmallScreen.height());
    const QSize hint = window->minimumSizeHint();
    check(hint.width() <= SmallScreen.width(), QStringLiteral("minimum width hint"), hint.width(), SmallScreen.width());
    check(hint.height() <= SmallScreen.height(), QStringLiteral("minimum height hint"), hint.height(),
          SmallScreen.height());
    check(window->minimumWidth() <= SmallScreen.width(), QStringLiteral("minimum width"), window->minimumWidth(),
          SmallScreen.width());
    check(window->minimumHeight() <= SmallScreen.height(), QStringLiteral("minimum height"), window->minimumHeight(),
          SmallScreen.height());
    // On that screen (the one the program's tests run on), no window opens with its outer frame, title bar and
    // foot included, past the screen's foot or right edge.
    const FormGeometry outer = WindowFrameGeometry(window);
    const int pastFoot = outer.Top + outer.Height - SmallScreen.height();
    const int pastEdge = outer.Left + outer.Width - SmallScreen.width();
    if (window->isVisible() && window->screen()->size() == SmallScreen) {
        if (pastFoot > 0)
            misfits << QStringLiteral("opens %1 px past the screen's foot").arg(pastFoot);
        if (pastEdge > 0)
            misfits << QStringLiteral("opens %1 px past the screen's right edge").arg(pastEdge);
    }
    // A table with more rows than it shows is one to scroll through: a row or two of it is none.
    constexpr int FewestScrolledRows = 3;
    for (StringGrid* grid : window->findChildren<StringGrid*>()) {
        const int rows = grid->RowCount() - grid->FixedRows();
        const int shown = grid->VisibleRowCount();
        if (grid->isVisible() && rows > shown && shown < FewestScrolledRows)
            misfits << QStringLiteral("%1 shows %2 whole rows of %3").arg(grid->objectName()).arg(shown).arg(rows);
    }
    if (!opened)
        return misfits;
    // A table sized to its area before its vertical scroll bar showed is wider than the area by
    // about the bar: it opens with a horizontal bar of its own and its last column cut. Tables
    // meant to be scrolled across are wider by far more.
    for (StringGrid* grid : window->findChildren<StringGrid*>()) {
        if (!grid->isVisible())
            continue;
        int width = 0;
        for (int col = 0; col < grid->ColCount(); ++col)
            width += std::max(grid->ColWidths(col), 0);
        const int over = width - grid->viewport()->width();
        if (over > 0 && over <= grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid))
            misfits << QStringLiteral("%1 opens %2 px wider than its area").arg(grid->objectName()).arg(over);
    }
    for (StringGrid* grid : window->findChildren<StringGrid*>())
        for (int col = 0; col < grid->ColCount() && grid->FixedRows() > 0; ++col) {
            const int header = grid->fontMetrics().horizontalAdvance(grid->Cells(col, 0).trimmed()) + 4;
            if (grid->ColWidths(col) > 0 && grid->ColWidths(col) < header)
                misfits << QStringLiteral("%1 column %2 narrower than its header").arg(grid->objectName()).arg(col);
        }
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
        if (button->isVisibleTo(window) && !qobject_cast<QCheckBox*>(button) && !qobject_cast<QRadioButton*>(button) &&
            button->text().trimmed().isEmpty() && button->icon().isNull())
            misfits << QStringLiteral("button %1 without caption or icon").arg(button->objectName());
    return misfits;
}

// A window manager's frame, known once a window is up, as the program meets it on a real display.
class WindowManagerFrames
{
public:
    WindowManagerFrames()
    {
        SetFrameMeasure([](const QWidget* w) { return w->isVisible() ? QMargins(1, 20, 1, 5) : QMargins(); });
    }
    ~WindowManagerFrames() { SetFrameMeasure({}); }
};

void ExpectFitsASmallScreen(QWidget* window, bool opened)
{
    const QStringList misfits = SmallScreenMisfits(window, opened);
    EXPECT_TRUE(misfits.isEmpty()) << window->objectName().toStdString() << ": "
                                   << misfits.join(QStringLiteral("; ")).toStdString();
}

// Opens every window the program can open, modal or not, and checks its size against the small
// screen: through every command of the main window, then through the buttons of every window
// reached so (once per window), and the windows those open in turn; a window's buttons that close
// it go last.
class WindowWalk
{
public:
    explicit WindowWalk(QWidget* mainWindow) : mainWindow_(mainWindow)
    {
        // A button's own menu would wait for a choice: it is closed as soon as it is up.
        popupCloser_.setInterval(20);
        QObject::connect(&popupCloser_, &QTimer::timeout, [] {
            if (QWidget* popup = QApplication::activePopupWidget())
                popup->close();
        });
        popupCloser_.start();
    }
    ~WindowWalk() { DialogHook::Reset(); }

    // Opens what `open` opens; `how` names the way in misfits found on it.
    void Open(const QString& how, const std::function<void()>& open)
    {
        how_ = how;
        DialogHook::Reset();
        QueueModalVisit();
        const QSet<QWidget*> before = ShownWindows();
        open();
        PumpEvents();
        VisitNewWindows(before);
    }

    // Object names of the windows seen, and the misfits of each.
    const QMap<QString, QStringList>& Seen() const { return seen_; }

private:
    void QueueModalVisit()
    {
        DialogHook::QueueModalAction([this](QDialog* dialog) {
            QueueModalVisit(); // for the windows this one opens
            Visit(dialog);
            // Past any question about changes the pressed buttons made.
            if (dialog->isVisible())
                dialog->QDialog::done(QDialog::Rejected);
        });
    }

    QSet<QWidget*> ShownWindows() const
    {
        QSet<QWidget*> shown;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w != mainWindow_ && w->windowType() != Qt::Popup && w->windowType() != Qt::ToolTip)
                shown.insert(w);
        return shown;
    }

    void VisitNewWindows(const QSet<QWidget*>& before)
    {
        for (QWidget* w : ShownWindows())
            if (!before.contains(w)) {
                Visit(w);
                w->hide();
            }
    }

    static bool Closes(QAbstractButton* button)
    {
        if (auto* box = qobject_cast<QDialogButtonBox*>(button->parentWidget())) {
            const QDialogButtonBox::ButtonRole role = box->buttonRole(button);
            if (role != QDialogButtonBox::ActionRole && role != QDialogButtonBox::HelpRole)
                return true;
        }
        static const QStringList closing = {"ok", "annulla", "chiudi", "esci", "fine", "conferma", "&ok"};
        return closing.contains(button->text().remove(QLatin1Char('&')).trimmed().toLower());
    }

    void Visit(QWidget* window)
    {
        const QString name = window->objectName();
        // The buttons pressed before change what a window shows: only its size is checked here.
        const QStringList misfits = SmallScreenMisfits(window, false);
        QStringList& seen = seen_[name];
        for (const QString& misfit : misfits)
            if (!seen.contains(misfit))
                seen << misfit + QStringLiteral(" (through ") + how_ + QLatin1Char(')');
        if (pressing_ || pressed_.contains(name))
            return;
        pressed_.insert(name);
        QList<QAbstractButton*> buttons;
        for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
            if (!qobject_cast<QCheckBox*>(button) && !qobject_cast<QRadioButton*>(button))
                buttons << button;
        std::stable_partition(buttons.begin(), buttons.end(), [](QAbstractButton* b) { return !Closes(b); });
        pressing_ = true;
        for (const QPointer<QAbstractButton> button : buttons) {
            if (!window->isVisible())
                break;
            if (!button || !button->isVisibleTo(window) || !button->isEnabled())
                continue;
            const QSet<QWidget*> before = ShownWindows();
            button->click();
            PumpEvents();
            VisitNewWindows(before);
        }
        pressing_ = false;
    }

    QWidget* mainWindow_;
    QTimer popupCloser_;
    QMap<QString, QStringList> seen_;
    QSet<QString> pressed_;
    bool pressing_ = false;
    QString how_;
};

TEST_F(CommandLayerTest, EveryWindowFitsASmallLaptopScreen)
{
    const WindowManagerFrames frames;
    TForm1* form = Start();
    ASSERT_NE(form, nullptr);
    CurrentBillPath = folder_.FilePath(QStringLiteral("scuola"));
    CurrentBookPath = folder_.FilePath(QStringLiteral("scuola"));
    CurrentRebarBookPath = folder_.FilePath(QStringLiteral("ferri"));
    CurrentScheduleFile = folder_.WriteFile(QStringLiteral("lavori.CrP"), "VersCronoP_6.07_2003\r\n1\r\n");
    for (const CommandCase& c : WindowCommands) {
        SCOPED_TRACE(c.item);
        DialogHook::QueueModalAction([&](QDialog* dialog) {
            ExpectFitsASmallScreen(dialog, true);
            dialog->reject();
        });
        form->MenuItem(QString::fromLatin1(c.item))->trigger();
        Pump();
        EXPECT_FALSE(DialogHook::HasModalAction()) << "no window opened";
        DialogHook::Reset();
    }
}

// Every window the program opens, through any command and the buttons of what that opens, fits.
TEST_F(CommandLayerTest, EveryWindowReachedThroughCommandsAndButtonsFitsASmallLaptopScreen)
{
    const WindowManagerFrames frames;
    TForm1* form = Start();
    ASSERT_NE(form, nullptr);
    folder_.WriteFile(QStringLiteral("vemoAggior.rtf"), "{\\rtf1 Novit\\'e0\\par}");
    WindowWalk walk(form);
    for (const MainCommandRow& row : MainCommandTable()) {
        // The pause's only window is the login, which access control opens too.
        if (!row.run || QLatin1String(row.item) == QLatin1String("MettiinPausa1"))
            continue;
        // The documents every command opens, whatever an earlier one chose.
        CurrentBillPath = folder_.FilePath(QStringLiteral("scuola"));
        CurrentBookPath = folder_.FilePath(QStringLiteral("scuola"));
        CurrentRebarBookPath = folder_.FilePath(QStringLiteral("ferri"));
        CurrentScheduleFile = folder_.WriteFile(QStringLiteral("lavori.CrP"), "VersCronoP_6.07_2003\r\n1\r\n");
        walk.Open(QString::fromLatin1(row.item), [&] { form->MenuItem(QString::fromLatin1(row.item))->trigger(); });
        ASSERT_TRUE(form->isVisible()) << row.item;
    }
    for (const CommandCase& c : WindowCommands)
        EXPECT_TRUE(walk.Seen().contains(QString::fromLatin1(c.window))) << c.item << " opened no " << c.window;
    for (auto it = walk.Seen().cbegin(); it != walk.Seen().cend(); ++it)
        EXPECT_TRUE(it.value().isEmpty())
            << it.key().toStdString() << ": " << it.value().join(QStringLiteral("; ")).toStdString();
    // The two widest windows are looked at too, not only passed by.
    for (const char* name : {"TFormpStat", "FormCronoP"})
        EXPECT_TRUE(walk.Seen().contains(QString::fromLatin1(name))) << name << " was not reached";
}

// The windows kept for the whole run, shown on their own (non-modal, before any data) as well as
// through the menus, and the main window itself.
TEST_F(CommandLayerTest, EveryLongLivedWindowFitsASmallLaptopScreen)
{
    const WindowManagerFrames frames;
    TForm1* form = Start();
    ASSERT_NE(form, nullptr);
    ExpectFitsASmallScreen(form, false);
    const std::pair<const char*, std::function<QWidget*()>> windows[] = {
        {"bill editor", [] { return static_cast<QWidget*>(BillEditorForm()); }},
        {"book editor", [] { return static_cast<QWidget*>(BookEditorForm()); }},
        {"rebar book editor", [] { return static_cast<QWidget*>(RebarBookEditorForm()); }},
        {"article card", [] { return static_cast<QWidget*>(ArticleCardForm()); }},
        {"article picker", [] { return static_cast<QWidget*>(ArticlePickerForm()); }},
        {"search across lists", [] { return static_cast<QWidget*>(MultiListSearchForm()); }},
        {"price list copy", [] { return static_cast<QWidget*>(CopyPriceListForm()); }},
        {"totals by category", [] { return static_cast<QWidget*>(TotalsByCategoryForm()); }},
        {"works data", [] { return static_cast<QWidget*>(WorksDataForm()); }},
        {"text preview", [] { return static_cast<QWidget*>(&TextPreviewForm()); }},
        {"value table", [] { return static_cast<QWidget*>(ValueTableForm()); }},
        {"units of measure", [] { return static_cast<QWidget*>(UnitsOfMeasureForm()); }},
        {"cover model editor", [] { return static_cast<QWidget*>(CoverModelEditor()); }},
        {"document editor", [] { return static_cast<QWidget*>(DocumentEditorForm()); }},
        {"fortnight list", [] { return static_cast<QWidget*>(FortnightListForm()); }},
        {"work order", [] { return static_cast<QWidget*>(WorkOrderForm()); }},
        {"month chooser", [] { return static_cast<QWidget*>(&MonthChooserForm()); }},
    };
    for (const auto& [what, get] : windows) {
        SCOPED_TRACE(what);
        QWidget* window = get();
        ASSERT_NE(window, nullptr);
        window->show();
        Pump();
        ExpectFitsASmallScreen(window, false);
        window->hide();
        Pump();
    }
}

TEST_F(CommandLayerTest, RebarBookCommandsWarnAndOpenTheEditor)
{
    TForm1* form = Start();
    ASSERT_NE(form, nullptr);
    const QString existing = folder_.WriteFile(QStringLiteral("pilastri.LdF"), "1\r\n");
    DialogHook::QueueFileName(existing);
    form->MenuItem(QStringLiteral("Nuovo_librettof"))->trigger();
    Pump();
    EXPECT_EQ(CurrentRebarBookPath, folder_.FilePath(QStringLiteral("pilastri")));
    EXPECT_TRUE(DialogHook::MessageTexts().contains("Attenzione! Libretto dei ferri esistente"));
    EXPECT_EQ(ModalWindowsShown(), QStringList{"TForm34"});

    DialogHook::ClearMessages();
    DialogHook::QueueFileName(folder_.FilePath(QStringLiteral("travi.LdF")));
    form->MenuItem(QStringLiteral("Apri_librettof"))->trigger();
    Pump();
    EXPECT_TRUE(DialogHook::MessageTexts().contains("Attenzione! Libretto dei ferri non trovato"));
    EXPECT_EQ(ModalWindowsShown(), QStringList{"TForm34"});

    // A cancelled dialog opens nothing.
    DialogHook::ClearMessages();
    DialogHook::QueueFileName(QString());
    form->MenuItem(QStringLiteral("Nuovo_librettof"))->trigger();
    Pump();
    EXPECT_TRUE(ModalWindowsShown().isEmpty());
}

TEST_F(CommandLayerTest, ReplacingKeysOnAFileRunsFromItsMenuItem)
{
    TForm1* form = Start();
    ASSERT_NE(form, nullptr);
    const QString model = folder_.WriteFile(QStringLiteral("modello.rtf"), "{\\rtf1 [[999]]}");
    DialogHook::QueueFileName(model);
    DialogHook::QueueFileName(folder_.FilePath(QStringLiteral("uscita.rtf")));
    DialogHook::QueueAnswer(AnswerNo);
    form->MenuItem(QStringLiteral("SostituisciChiavi1"))->trigger();
    Pump();
    QFile output(folder_.FilePath(QStringLiteral("uscita.rtf")));
    ASSERT_TRUE(output.open(QIODevice::ReadOnly));
    EXPECT_EQ(output.readAll(), "{\\rtf1 ......}\r\n");
}

TEST_F(CommandLayerTest, MenuItemRunsItsEntryOnlyWithTheModuleRight)
{
    LogInWithRights(QStringLiteral("BLLLLL"));
    TForm1* form = Start();
    ASSERT_TRUE(form->LoginSucceeded());
    for (const char* name : {"Categorie2", "Importa1"}) {
        DialogHook::ClearMessages();
        form->MenuItem(QString::fromLatin1(name))->trigger();
        Pump();
        EXPECT_TRUE(ModalWindowsShown().isEmpty()) << name;
        ASSERT_EQ(NoticesShown().size(), 1) << name;
        EXPECT_TRUE(NoticesShown().first().startsWith("Utente non autorizzato all'utilizzo del modulo")) << name;
    }

    // The same user reaches the lists of the bill, whose module is free to them.
    DialogHook::ClearMessages();
    form->MenuItem(QStringLiteral("Categorie3"))->trigger();
    Pump();
    EXPECT_EQ(ModalWindowsShown(), QStringList{"TForm13"});
    EXPECT_TRUE(NoticesShown().isEmpty());
}

TEST_F(CommandLayerTest, AccountingCommandsNeedTheAccountingRight)
{
    LogInWithRights(QStringLiteral("LLBLLL"));
    TForm1* form = Start();
    ASSERT_TRUE(form->LoginSucceeded());
    CurrentBookPath = folder_.FilePath(QStringLiteral("scuola"));
    for (const char* name : {"RiepilogoSAL1", "LavoriinEconomia1"}) {
        DialogHook::ClearMessages();
        form->MenuItem(QString::fromLatin1(name))->trigger();
        Pump();
        EXPECT_TRUE(ModalWindowsShown().isEmpty()) << name;
        ASSERT_EQ(NoticesShown().size(), 1) << name;
        EXPECT_TRUE(NoticesShown().first().startsWith("Utente non autorizzato all'utilizzo del modulo")) << name;
    }
}

TEST_F(CommandLayerTest, WorksInEconomyOpenTheChosenFortnightOfTheBook)
{
    TForm1* form = Start();
    ASSERT_NE(form, nullptr);
    CurrentBookPath = folder_.FilePath(QStringLiteral("scuola"));
    DialogHook::QueueModalAction([](QDialog* picker) {
        EXPECT_EQ(picker->objectName(), "TFormLeggimmaa");
        picker->accept();
    });
    form->MenuItem(QStringLiteral("LavoriinEconomia1"))->trigger();
    Pump();
    EXPECT_EQ(ModalWindowsShown(), QStringList{"TFormListQu"});
}

TEST_F(CommandLayerTest, ConversionNeedsTheRightOfTheTargetModuleToo)
{
    LogInWithRights(QStringLiteral("LLBLLL"));
    TForm1* form = Start();
    ASSERT_TRUE(form->LoginSucceeded());
    CurrentBillPath = folder_.FilePath(QStringLiteral("scuola"));
    form->MenuItem(QStringLiteral("CreaLibretto1"))->trigger();
    Pump();
    EXPECT_TRUE(ModalWindowsShown().isEmpty());
    ASSERT_EQ(NoticesShown().size(), 1);
    EXPECT_TRUE(NoticesShown().first().startsWith("Utente non autorizzato all'utilizzo del modulo"));
    // The refresh of the bill stays within the bill's module.
    DialogHook::ClearMessages();
    form->MenuItem(QStringLiteral("AggiornaDettaglio1"))->trigger();
    Pump();
    EXPECT_EQ(ModalWindowsShown(), QStringList{"TForm39"});
}

TEST_F(CommandLayerTest, BookCommandsOpenShowAndDeleteTheBook)
{
    TForm1* form = Start();
    ASSERT_NE(form, nullptr);
    CurrentBookPath.clear();
    // "Apri e Visualizza" on a name not yet used: the notice, then the editor on it.
    DialogHook::QueueFileName(folder_.FilePath(QStringLiteral("strada.L6d")));
    form->MenuItem(QStringLiteral("Apri_Lmis"))->trigger();
    Pump();
    EXPECT_EQ(CurrentBookPath, folder_.FilePath(QStringLiteral("strada")));
    EXPECT_TRUE(DialogHook::MessageTexts().contains("Attenzione! Libretto delle misure non trovato"));
    EXPECT_EQ(ModalWindowsShown(), QStringList{"TForm25"});
    // "Visualizza" shows it again and brings the "Contabilità" tab forward.
    DialogHook::ClearMessages();
    form->PageControl1->setCurrentIndex(0);
    form->MenuItem(QStringLiteral("Visualizza3"))->trigger();
    Pump();
    EXPECT_EQ(ModalWindowsShown(), QStringList{"TForm25"});
    EXPECT_EQ(form->PageControl1->currentIndex(), 2);
    // "Cancella" asks for the book and removes its files; beside the bill of its job, not the job's lists.
    folder_.WriteFile(QStringLiteral("strada.L6d"), "x");
    folder_.WriteFile(QStringLiteral("strada.c6d"), "x");
    folder_.WriteFile(QStringLiteral("strada1032024.L6e"), "x");
    DialogHook::QueueFileName(folder_.FilePath(QStringLiteral("strada.L6d")));
    DialogHook::QueueAnswer(AnswerYes);
    form->MenuItem(QStringLiteral("Cancella4"))->trigger();
    Pump();
    EXPECT_FALSE(QFile::exists(folder_.FilePath(QStringLiteral("strada.L6d"))));
    EXPECT_TRUE(QFile::exists(folder_.FilePath(QStringLiteral("strada1032024.L6e"))));
}

TEST_F(CommandLayerTest, UtilitiesWorkWithoutAnyModuleRight)
{
    LogInWithRights(QString());
    TForm1* form = Start();
    ASSERT_TRUE(form->LoginSucceeded());
    for (const char* name : {"Calcolatrice1", "CalcolaDate1", "Sistema1"}) {
        DialogHook::ClearMessages();
        form->MenuItem(QString::fromLatin1(name))->trigger();
        Pump();
        EXPECT_EQ(ModalWindowsShown().size(), 1) << name;
        EXPECT_TRUE(NoticesShown().isEmpty()) << name;
    }
    // The folder commands hand their folder to the shell.
    DialogHook::ClearMessages();
    form->MenuItem(QStringLiteral("Programma1"))->trigger();
    form->MenuItem(QStringLiteral("Livellosuperiore1"))->trigger();
    ASSERT_EQ(DialogHook::Messages().size(), 2);
    EXPECT_EQ(DialogHook::Messages()[0].kind, "shell");
    EXPECT_EQ(DialogHook::Messages()[0].caption, "explore");
    EXPECT_EQ(DialogHook::Messages()[0].text, ProgramFolder());
    EXPECT_EQ(DialogHook::Messages()[1].text, ExtractFolder(ProgramFolder()));
}

// A named scheme that comes with the program, chosen and tried, recolours the main window at once.
TEST_F(CommandLayerTest, ATriedColourSchemeRecoloursTheMainWindow)
{
    QFile shipped(QStringLiteral(VEMO_DATA_DIR "/Motivi/Colori03.dat"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    folder_.WriteFile(QStringLiteral("Motivi/Colori03.dat"), shipped.readAll());
    TForm1* form = Start();
    const QColor before = form->palette().color(QPalette::Window);
    QColor tried;
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        auto* window = static_cast<TFormPerCol*>(dialog);
        window->ComboBox1->setCurrentIndex(3); // "S m e r a l d o"
        window->TryButton->click();
        tried = form->palette().color(QPalette::Window);
        window->OkButton->click();
    });
    form->MenuItem(QStringLiteral("CambiaColori1"))->trigger();
    Pump();
    EXPECT_NE(tried, before);
    EXPECT_EQ(tried, ColourToQColor(InterfaceColours.WindowColour));
    EXPECT_EQ(form->palette().color(QPalette::Window), tried);
    EXPECT_EQ(ColourSchemeIndex, 3);
}

TEST_F(CommandLayerTest, ProductLabelAndStatusBarPressesRunTheirCommands)
{
    TForm1* form = Start();
    form->resize(1000, 700);
    Pump();
    QTest::mouseClick(form->Label_vemo, Qt::LeftButton);
    Pump();
    EXPECT_EQ(ModalWindowsShown(), QStringList{"TAboutBox"});

    DialogHook::ClearMessages();
    QTest::mouseClick(form->StatusPanel[1], Qt::LeftButton);
    Pump();
    EXPECT_EQ(ModalWindowsShown(), QStringList{"TAboutBox"});

    // The panels on either side open the documents' editors, not the about box.
    QStringList run;
    RegisterMainCommand(QStringLiteral("Visualizza2"), 0, [&run] { run << "bill"; });
    RegisterMainCommand(QStringLiteral("Visualizza3"), 0, [&run] { run << "book"; });
    DialogHook::ClearMessages();
    QTest::mouseClick(form->StatusPanel[0], Qt::LeftButton);
    QTest::mouseClick(form->StatusPanel[2], Qt::LeftButton);
    Pump();
    RegisterMainCommand(QStringLiteral("Visualizza2"), 0, nullptr);
    RegisterMainCommand(QStringLiteral("Visualizza3"), 0, nullptr);
    EXPECT_EQ(run, (QStringList{"bill", "book"}));
    EXPECT_TRUE(ModalWindowsShown().isEmpty());
}

TEST(StatusBarCommand, PanelsOfThePress)
{
    EXPECT_EQ(StatusBarCommand(0, 180, 282), "Visualizza2");
    EXPECT_EQ(StatusBarCommand(180, 180, 282), "Visualizza2");
    EXPECT_EQ(StatusBarCommand(181, 180, 282), "Sistema1");
    EXPECT_EQ(StatusBarCommand(282, 180, 282), "Sistema1");
    EXPECT_EQ(StatusBarCommand(283, 180, 282), "Visualizza3");
}

TEST_F(CommandLayerTest, PauseDisablesTheMenusUntilTheLogin)
{
    LogInWithRights(QStringLiteral("LLLLLL"));
    TForm1* form = Start();
    ASSERT_TRUE(form->MenuItem(QStringLiteral("MettiinPausa1"))->isVisible());
    bool menusOffDuringLogin = false;
    DialogHook::QueueModalAction([form, &menusOffDuringLogin](QDialog* dialog) {
        menusOffDuringLogin =
            !form->TopMenu(0)->menuAction()->isEnabled() && !form->TopMenu(6)->menuAction()->isEnabled();
        dialog->findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(QStringLiteral("MARIO"));
        dialog->findChild<QLineEdit*>(QStringLiteral("Edit2"))->setText(QStringLiteral("SEGRETO"));
        dialog->accept();
    });
    form->MenuItem(QStringLiteral("MettiinPausa1"))->trigger();
    Pump();
    EXPECT_TRUE(menusOffDuringLogin);
    EXPECT_TRUE(form->TopMenu(0)->menuAction()->isEnabled());
    EXPECT_TRUE(form->isVisible());

    // A failed login ends the run.
    DialogHook::QueueModalAction([](QDialog* dialog) { dialog->reject(); });
    form->MenuItem(QStringLiteral("MettiinPausa1"))->trigger();
    Pump();
    EXPECT_FALSE(form->isVisible());
}

TEST_F(CommandLayerTest, BillCommandsOpenTheEditorOnTheChosenBill)
{
    TForm1* form = Start();
    ASSERT_NE(form, nullptr);
    const QString bill = folder_.FilePath(QStringLiteral("nuovo.c6d"));
    DialogHook::QueueFileName(bill);
    form->MenuItem(QStringLiteral("Nuovo_Cmet"))->trigger();
    Pump();
    EXPECT_EQ(CurrentBillPath, folder_.FilePath(QStringLiteral("nuovo")));
    EXPECT_TRUE(ModalWindowsShown().contains("TForm11"));

    // "Seleziona" makes the bill current without the editor; "Apri" of a missing bill warns.
    DialogHook::ClearMessages();
    DialogHook::QueueFileName(folder_.FilePath(QStringLiteral("altro.c6d")));
    form->MenuItem(QStringLiteral("Seleziona1_Cmet"))->trigger();
    Pump();
    EXPECT_EQ(CurrentBillPath, folder_.FilePath(QStringLiteral("altro")));
    EXPECT_FALSE(ModalWindowsShown().contains("TForm11"));
    EXPECT_TRUE(DialogHook::MessageTexts().contains("Attenzione! Computo metrico non trovato"));

    QFile file(bill);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    DialogHook::QueueFileName(bill);
    DialogHook::QueueAnswer(AnswerYes);
    form->MenuItem(QStringLiteral("Cancella3"))->trigger();
    Pump();
    EXPECT_FALSE(QFile::exists(bill));
}

TEST_F(CommandLayerTest, NewPriceListFromAnEmptyFolderOpensTheCardOnIt)
{
    TForm1* form = Start();
    ASSERT_NE(form, nullptr);
    const QString list = folder_.FilePath(QStringLiteral("Listino"));
    DialogHook::QueueFileName(list + QStringLiteral(".e7p"));
    form->MenuItem(QStringLiteral("Nuovo3"))->trigger();
    Pump();
    EXPECT_EQ(PriceListBaseName[ActivePriceListSlot], list);
    EXPECT_EQ(ModalWindowsShown(), QStringList{"TForm5"});
    EXPECT_EQ(form->windowTitle(), "Vemo 8 - " + DisplayPath(list));
    EXPECT_EQ(RecentPriceLists[0].compare(list, Qt::CaseInsensitive), 0);
    EXPECT_EQ(form->ComboBox[0]->itemText(0), ShortDisplayPath(RecentPriceLists[0]));
    EXPECT_EQ(MessagesShown(QStringLiteral("opendialog")).size(), 1);
    for (const auto& message : DialogHook::Messages())
        if (message.kind == QLatin1String("opendialog")) {
            EXPECT_EQ(message.caption, "Nuovo Elenco Prezzi");
        }
}

// Cancelling the dialog of "Nuovo", "Crea e Importa E.P." or "Seleziona" leaves the active list
// as it was: its name, its index and its open files.
TEST_F(CommandLayerTest, CancelledPriceListDialogsLeaveTheActiveListAsItWas)
{
    TForm1* form = Start();
    ASSERT_NE(form, nullptr);
    const QString list = folder_.FilePath(QStringLiteral("Listino"));
    DialogHook::QueueFileName(list + QStringLiteral(".e7p"));
    DialogHook::QueueModalAction([](QDialog* card) { card->reject(); });
    form->MenuItem(QStringLiteral("Nuovo3"))->trigger();
    Pump();
    ASSERT_EQ(PriceListBaseName[ActivePriceListSlot], list);
    ASSERT_TRUE(OpenPriceListFiles(ActivePriceListSlot));
    const TArticleIndexNode* head = ArticleIndex[ActivePriceListSlot].Head;
    const QString openFile = ArticleFile.Path();
    const QString title = form->windowTitle();
    for (const char* item : {"Nuovo3", "CreaeImportaEP1", "Scegli1"}) {
        SCOPED_TRACE(item);
        DialogHook::ClearMessages();
        DialogHook::QueueFileName(QString());
        form->MenuItem(QString::fromLatin1(item))->trigger();
        Pump();
        EXPECT_EQ(PriceListBaseName[ActivePriceListSlot], list);
        EXPECT_EQ(ArticleIndex[ActivePriceListSlot].Head, head);
        EXPECT_TRUE(ArticleFile.IsOpen());
        EXPECT_EQ(ArticleFile.Path(), openFile);
        EXPECT_EQ(form->windowTitle(), title);
        EXPECT_TRUE(ModalWindowsShown().isEmpty());
    }
    ClosePriceListFiles();
}

TEST_F(CommandLayerTest, CreateAndImportOpensTheImportOnTheNewList)
{
    TForm1* form = Start();
    ASSERT_NE(form, nullptr);
    const QString list = folder_.FilePath(QStringLiteral("Importato"));
    DialogHook::QueueFileName(list + QStringLiteral(".e7p"));
    form->MenuItem(QStringLiteral("CreaeImportaEP1"))->trigger();
    Pump();
    EXPECT_EQ(PriceListBaseName[ActivePriceListSlot], list);
    EXPECT_EQ(ModalWindowsShown(), QStringList{"TFormImportaArtc"});

    // "Seleziona" makes a chosen list active without opening anything on it.
    DialogHook::ClearMessages();
    const QString other = folder_.FilePath(QStringLiteral("Altro"));
    DialogHook::QueueFileName(other + QStringLiteral(".e7p"));
    form->MenuItem(QStringLiteral("Scegli1"))->trigger();
    Pump();
    EXPECT_EQ(PriceListBaseName[ActivePriceListSlot], other);
    EXPECT_TRUE(ModalWindowsShown().isEmpty());
    EXPECT_EQ(form->windowTitle(), "Vemo 8 - " + DisplayPath(other));
}

// "Apri e Visualizza" of the bill with the book's name typed tells that it is a measurement book and opens or makes
// nothing; the book's the same with a bill's name. A bill whose name ends like a book's, "Prezzi.L6d", is shown by
// its whole name in the status bar and the recent list, never as the book "Prezzi" beside it.
TEST_F(CommandLayerTest, ADocumentsOpenNeverTakesAnotherKindsFileAndEachShowsItsWholeName)
{
    TForm1* form = Start();
    ASSERT_NE(form, nullptr);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    folder_.WriteFile(QStringLiteral("Prezzi.L6d"), "x");
    folder_.WriteFile(QStringLiteral("Lavoro.c6d"), "x");
    const QString bill = CurrentBillPath;
    const QString book = CurrentBookPath;
    const QStringList files = QDir(folder_.Path()).entryList(QDir::Files | QDir::Hidden);
    const struct
    {
        const char* menu;
        const char* typed;
        const char* text;
        const char* editor;
    } cases[] = {
        {"Computo", "Prezzi.L6d", "un libretto delle misure, non di un computo metrico", "TForm11"},
        {"Contabilità", "Lavoro.c6d", "un computo metrico, non di un libretto delle misure", "TForm25"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        DialogHook::ClearMessages();
        DialogHook::QueueFileName(folder_.FilePath(QString::fromLatin1(c.typed)));
        ChooseFromMenuBar(form->menuBar(), QString::fromUtf8(c.menu), QStringLiteral("Apri e Visualizza"));
        Pump();
        EXPECT_EQ(MessagesShown(QStringLiteral("error")),
                  QStringList{QString::fromUtf8("Errore: \"%1\" è il nome di %2: nulla è stato aperto. Si apre con il "
                                                "comando del suo tipo di documento.")
                                  .arg(QString::fromLatin1(c.typed), QString::fromUtf8(c.text))});
        EXPECT_FALSE(ModalWindowsShown().contains(QLatin1String(c.editor)));
        EXPECT_EQ(CurrentBillPath, bill);
        EXPECT_EQ(CurrentBookPath, book);
        EXPECT_EQ(QDir(folder_.Path()).entryList(QDir::Files | QDir::Hidden), files);
    }

    // The bill "Prezzi.L6d" (Prezzi.L6d.c6d) and the book "Prezzi" side by side, each chosen on its own. The new
    // bill's list would be the book's, which is asked first.
    OpenSameJobInBoth = false;
    DialogHook::ClearMessages();
    DialogHook::QueueFileName(folder_.FilePath(QStringLiteral("Prezzi.L6d.c6d")));
    DialogHook::QueueAnswer(AnswerYes);
    ChooseFromMenuBar(form->menuBar(), QStringLiteral("Computo"), QStringLiteral("Seleziona"));
    Pump();
    EXPECT_TRUE(DialogHook::MessageTexts().join('\n').contains(QString::fromUtf8("userà l'elenco \"Prezzi\"")));
    DialogHook::QueueFileName(folder_.FilePath(QStringLiteral("Prezzi.L6d")));
    ChooseFromMenuBar(form->menuBar(), QString::fromUtf8("Contabilità"), QStringLiteral("Seleziona"));
    Pump();
    EXPECT_EQ(CurrentBillPath, folder_.FilePath(QStringLiteral("Prezzi.L6d")));
    EXPECT_EQ(CurrentBookPath, folder_.FilePath(QStringLiteral("Prezzi")));
    EXPECT_EQ(form->StatusPanel[0]->text(), QStringLiteral(" Computo: ../Prezzi.L6d"));
    EXPECT_EQ(form->StatusPanel[2]->text(), QStringLiteral(" Libretto: ../Prezzi"));
    EXPECT_EQ(RecentBills[0], folder_.FilePath(QStringLiteral("Prezzi.L6d")));
    EXPECT_EQ(form->ComboBox[1]->itemText(0), QStringLiteral("../Prezzi.L6d"));
    EXPECT_EQ(form->ComboBox[2]->itemText(0), QStringLiteral("../Prezzi"));
}

TEST_F(CommandLayerTest, CaptionsAndRecentListsFollowTheDocumentsTheCommandsChange)
{
    TForm1* form = Start();
    ASSERT_NE(form, nullptr);
    const QString first = folder_.FilePath(QStringLiteral("primo"));
    const QString renamed = folder_.FilePath(QStringLiteral("secondo"));
    // "Salva con nome" inside the editor renames the bill; the main window follows once the
    // command is over.
    QString statusWhileEditing;
    DialogHook::QueueFileName(first + QStringLiteral(".c6d"));
    // No other price list for the new bill, whose active list is empty.
    DialogHook::QueueModalAction([](QDialog* question) { question->reject(); });
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        auto* editor = qobject_cast<TForm11*>(dialog);
        ASSERT_TRUE(editor);
        statusWhileEditing = form->StatusPanel[0]->text();
        DialogHook::QueueFileName(renamed + QStringLiteral(".c6d"));
        EXPECT_TRUE(editor->SaveBillAs());
        dialog->reject();
    });
    form->MenuItem(QStringLiteral("Nuovo_Cmet"))->trigger();
    Pump();
    EXPECT_EQ(CurrentBillPath, renamed);
    EXPECT_EQ(form->StatusPanel[0]->text(), " Computo: " + DisplayPath(renamed));
    EXPECT_EQ(RecentBills[0], renamed);
    EXPECT_EQ(RecentBills[1], first);
    EXPECT_EQ(form->ComboBox[1]->itemText(0), ShortDisplayPath(renamed));
    EXPECT_FALSE(statusWhileEditing.contains(QStringLiteral("secondo")));

    // A routine that makes a document current without announcing it is followed all the same.
    const QString book = folder_.FilePath(QStringLiteral("strada"));
    RegisterMainCommand(QStringLiteral("RiepilogoSAL1"), 0, [book] { CurrentBookPath = book; });
    form->MenuItem(QStringLiteral("RiepilogoSAL1"))->trigger();
    Pump();
    RegisterMainCommand(QStringLiteral("RiepilogoSAL1"), 0, nullptr);
    EXPECT_EQ(form->StatusPanel[2]->text(), " Libretto: " + DisplayPath(book));
    EXPECT_EQ(RecentMeasurementBooks[0], book);
}

// "Scelta Cantiere" makes the chosen site's code list the one the code editor shows and saves, the
// program's shared list or the site's own, whichever list the site before it kept.
TEST_F(CommandLayerTest, TheCodeEditorEditsTheListOfTheSiteChosen)
{
    TForm1* form = Start();
    ASSERT_NE(form, nullptr);
    const auto list = [](const char* code, const char* description) {
        CostCodes codes;
        codes.push_back(CODM{RecCODM{code, description, "", 0, 0}, 0});
        return codes;
    };
    const QString shared = folder_.FilePath(QStringLiteral("CodCosti.dat"));
    ASSERT_TRUE(WriteCostCodes(shared, list("U0001", "Comune")));
    const QString own = folder_.FilePath(QStringLiteral("Proprio"));
    const QString common = folder_.FilePath(QStringLiteral("Comune"));
    ASSERT_TRUE(WriteSiteHeader(own, false));
    ASSERT_TRUE(WriteCostCodes(own + QStringLiteral(".cdc"), list("U0002", "Propria")));
    ASSERT_TRUE(WriteSiteHeader(common, true));

    struct Step
    {
        QString from;
        QString to;
        const char* shown;
        QString saved;
        QString untouched;
    };
    const Step steps[] = {
        {common, own, "Propria", own + QStringLiteral(".cdc"), shared},
        {own, common, "Comune", shared, own + QStringLiteral(".cdc")},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.to.toStdString());
        CurrentSite = step.from;
        UseDefaultCostCodes = step.from == common;
        DialogHook::QueueFileName(step.to + QStringLiteral(".csc"));
        form->MenuItem(QStringLiteral("SceltaCantiere1"))->trigger();
        Pump();
        ASSERT_EQ(CurrentSite, step.to);
        const QByteArray untouched = ReadWholeFile(step.untouched);
        QString shown;
        DialogHook::QueueModalAction([&](QDialog* dialog) {
            auto* editor = qobject_cast<TFormpCodMov*>(dialog);
            ASSERT_NE(editor, nullptr);
            shown = editor->GridUscite->Cells(1, 1);
            editor->GridUscite->SetCells(1, 1, shown + QStringLiteral(" nuova"));
            editor->Modified = true;
            editor->BtnOK->click();
        });
        form->MenuItem(QStringLiteral("CodiciCosti1"))->trigger();
        Pump();
        EXPECT_EQ(shown, QString::fromLatin1(step.shown));
        CostCodes saved;
        ReadCostCodes(step.saved, saved);
        ASSERT_EQ(saved.size(), 1u);
        EXPECT_EQ(saved[0].Rec.DESCR, QString::fromLatin1(step.shown) + QStringLiteral(" nuova"));
        EXPECT_EQ(ReadWholeFile(step.untouched), untouched);
    }
    // However the site became current, the editor takes the choice the site itself keeps.
    CurrentSite = own;
    UseDefaultCostCodes = true;
    QString shown;
    DialogHook::QueueModalAction([&](QDialog* dialog) {
        shown = dialog->findChild<StringGrid*>(QStringLiteral("GridUscite"))->Cells(1, 1);
        dialog->reject();
    });
    form->MenuItem(QStringLiteral("CodiciCosti1"))->trigger();
    Pump();
    EXPECT_EQ(shown, "Propria nuova");
}

// The site chosen shows on the "Costi" tab and the side bar by its whole name, a dot inside it
// included, so two sites never look alike.
TEST_F(CommandLayerTest, TheChosenSiteShowsByItsWholeName)
{
    TForm1* form = Start();
    ASSERT_NE(form, nullptr);
    const std::pair<QString, QString> sites[] = {{"Lotto 3.A", "Cantiere: Lotto 3.a"},
                                                 {"Cantiere.Nord", "Cantiere: Cantiere.nord"}};
    for (const auto& [name, button] : sites) {
        SCOPED_TRACE(name.toStdString());
        DialogHook::QueueFileName(folder_.FilePath(name + QStringLiteral(".csc")));
        form->MenuItem(QStringLiteral("SceltaCantiere1"))->trigger();
        Pump();
        ASSERT_EQ(CurrentSite, folder_.FilePath(name));
        EXPECT_EQ(form->Label5->text(), "  " + name);
        EXPECT_EQ(form->HeaderControl[4]->SectionText(1), "Cantiere:" + name);
        EXPECT_EQ(form->JvOutlookBar1->Button(4, 0)->text(), button);
    }
}

TEST(SupportMailUrl, TheOwnerLineStaysInsideTheSubject)
{
    const struct
    {
        const char* line;
        const char* subject; // as the mail program reads it back
    } cases[] = {
        {"Studio Rossi", "Richiesta Informazioni: \"Studio Rossi\""},
        {"Rossi & Figli&cc=altro@esempio.it", "Richiesta Informazioni: \"Rossi & Figli&cc=altro@esempio.it\""},
        {"Studio\r\nBcc: altro@esempio.it", "Richiesta Informazioni: \"Studio\r\nBcc: altro@esempio.it\""},
        {"100% #1 ?body=x", "Richiesta Informazioni: \"100% #1 ?body=x\""},
        {"", "Richiesta Informazioni: \"\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const QUrl url = SupportMailUrl(QStringLiteral("info@vemo.example"), QString::fromUtf8(c.line));
        ASSERT_TRUE(url.isValid());
        EXPECT_EQ(url.scheme(), "mailto");
        EXPECT_EQ(url.path(), "info@vemo.example");
        EXPECT_FALSE(url.hasFragment());
        const QUrlQuery query(url);
        EXPECT_EQ(query.queryItems(QUrl::FullyDecoded).size(), 1);
        EXPECT_EQ(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), QString::fromUtf8(c.subject));
    }
}

} // namespace
