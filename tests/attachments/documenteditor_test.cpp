#include "attachments/datakeys.h"
#include "attachments/documenteditor.h"

#include "core/globaldata.h"
#include "core/messages.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "core/textwindows.h"
#include "documents/currentdocuments.h"
#include "documents/documentstate.h"
#include "documents/worksdata.h"
#include "documents/worksdatawindow.h"
#include "platform/dialoghook.h"
#include "platform/radiogroup.h"
#include "platform/rtfreader.h"
#include "platform/stringgrid.h"
#include "support/dialogs.h"
#include "support/programfolder.h"
#include "support/tools.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDataStream>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolBar>
#include <QUrl>
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <mutex>
#include <optional>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

class DocumentEditorTest : public ProgramFolderTest
{
protected:
    void SetUp() override
    {
        PublicBodiesAccounting = true;
        DefaultWorksData();
        WorksDataFields.Values["Editd11"] = "Edil Rossi";
        WorksDataFields.Values["Editd02"] = "N. 5 {bis} città";
        CurrentBillPath = programFolder.FilePath("computo");
        CurrentBookPath = programFolder.FilePath("libretto");
        // The keys read the book's file.
        ASSERT_TRUE(WriteWorksDataFile());
        TextCoverKind = 0;
        NewDocumentInEditor = true;
    }
    void TearDown() override
    {
        FreeDocumentEditorForm();
        DefaultWorksData();
        CurrentBillPath.clear();
        CurrentBookPath.clear();
        NewDocumentInEditor = false;
        TextCoverKind = 0;
    }

    // Runs the editor modally; the steps drive it and must close it.
    void RunEditor(const QString& file, EditorMode mode, std::function<void(TEditorMainForm*)> steps)
    {
        DialogHook::QueueModalAction([steps](QDialog* dialog) {
            auto* form = qobject_cast<TEditorMainForm*>(dialog);
            if (form == nullptr) {
                ADD_FAILURE() << "another window: " << dialog->metaObject()->className();
                dialog->reject();
                return;
            }
            steps(form);
            if (form->isVisible())
                form->done(QDialog::Accepted);
        });
        OpenDocumentEditor(file, mode);
    }

    // The files handed to the shell.
    static QStringList Opened()
    {
        QStringList files;
        for (const auto& message : DialogHook::Messages())
            if (message.kind == QLatin1String("shell") && message.caption == QLatin1String("open"))
                files << message.text;
        return files;
    }
};

QString ReadText(const QString& path)
{
    QTextDocument doc;
    EXPECT_TRUE(ReadRtfFile(path, doc)) << path.toStdString();
    return doc.toPlainText();
}

} // namespace

TEST_F(DocumentEditorTest, TypeInsertKeysReplaceSaveAndReopen)
{
    const QString path = programFolder.FilePath("capitolato.cap");
    RunEditor(QString(), 1, [&](TEditorMainForm* form) {
        EXPECT_EQ(form->DocumentName(), "SenzaNome");
        EXPECT_EQ(form->KeysMenu->title(), "&Dati");
        EXPECT_EQ(form->KeyAction(112)->text(), "Ragione Sociale Impresa");
        QTest::keyClicks(form->Editor, "Impresa: ");
        form->KeyAction(112)->trigger(); // the value
        QTest::keyClicks(form->Editor, " - Prot. ");
        form->Action("KeysInsertMode")->trigger();
        EXPECT_EQ(form->KeysMenu->title(), "&Chiavi");
        EXPECT_EQ(form->Action("KeysInsertMode")->text(), "I&nserisci Dati");
        form->KeyAction(102)->trigger(); // the tag
        EXPECT_EQ(form->Editor->toPlainText(), "Impresa: Edil Rossi - Prot. [[102Comunicazione_di_aggiudicazione_n]]");
        EXPECT_EQ(form->StatusModified->text(), "Modificato");
        EXPECT_EQ(form->Action("EditUndo")->text(), "&Annulla digitazione");
        form->Action("KeysReplace")->trigger();
        EXPECT_EQ(form->Editor->toPlainText(), "Impresa: Edil Rossi - Prot. N. 5 {bis} città");
        DialogHook::QueueFileName(programFolder.FilePath("capitolato"));
        form->Action("FileSave")->trigger(); // unnamed: as "Salva con Nome", the extension added
        EXPECT_EQ(form->DocumentName(), path);
        EXPECT_TRUE(form->StatusModified->text().isEmpty());
        form->Action("FileExit")->trigger();
        EXPECT_FALSE(form->isVisible());
    });
    EXPECT_EQ(ReadText(path), "Impresa: Edil Rossi - Prot. N. 5 {bis} città");
    EXPECT_TRUE(DialogHook::MessageTexts().filter("Salvare").isEmpty());

    // Reopened through the open dialog, the text is the same.
    NewDocumentInEditor = false;
    DialogHook::QueueFileName(path);
    RunEditor(QString(), 1, [&](TEditorMainForm* form) {
        EXPECT_EQ(form->DocumentName(), path);
        EXPECT_EQ(form->Editor->toPlainText(), "Impresa: Edil Rossi - Prot. N. 5 {bis} città");
        EXPECT_TRUE(form->windowTitle().startsWith("capitolato.cap - "));
    });
}

TEST_F(DocumentEditorTest, UnsavedChangesAreOfferedForSaving)
{
    const QString path = programFolder.WriteFile("allegato.all", "{\\rtf1 testo}");
    RunEditor(path, 2, [&](TEditorMainForm* form) {
        EXPECT_EQ(form->Editor->toPlainText(), "testo");
        form->Editor->moveCursor(QTextCursor::End);
        QTest::keyClicks(form->Editor, " nuovo");
        // Cancel keeps the window and the text.
        DialogHook::QueueAnswer(AnswerCancel);
        EXPECT_FALSE(form->NewEditorDocument());
        EXPECT_EQ(form->Editor->toPlainText(), "testo nuovo");
        // Yes saves before the window closes.
        DialogHook::QueueAnswer(AnswerYes);
        form->close();
        EXPECT_FALSE(form->isVisible());
    });
    EXPECT_EQ(DialogHook::MessageTexts().filter("Salvare le modifiche").size(), 2);
    EXPECT_EQ(ReadText(path), "testo nuovo");
}

// Text the user chose not to save ("No" at closing) does not come back: the next opening asks
// nothing about it and shows the document as its file has it.
TEST_F(DocumentEditorTest, TextDiscardedWithNoDoesNotComeBack)
{
    const QString path = programFolder.WriteFile("allegato.all", "{\\rtf1 testo}");
    RunEditor(path, 2, [&](TEditorMainForm* form) {
        form->Editor->moveCursor(QTextCursor::End);
        QTest::keyClicks(form->Editor, " nuovo");
        DialogHook::QueueAnswer(AnswerNo);
        ChooseFromMenuBar(form->MainMenu, "&File", "&Esci");
        EXPECT_FALSE(form->isVisible());
    });
    EXPECT_EQ(DialogHook::MessageTexts().filter("Salvare le modifiche").size(), 1);

    NewDocumentInEditor = false;
    DialogHook::QueueFileName(QString()); // "Documenti": the open dialog cancelled
    RunEditor(QString(), 2, [&](TEditorMainForm* form) {
        EXPECT_EQ(form->Editor->toPlainText(), "testo");
        EXPECT_EQ(form->DocumentName(), path);
        EXPECT_TRUE(form->StatusModified->text().isEmpty());
        ChooseFromMenuBar(form->MainMenu, "&File", "&Esci");
        EXPECT_FALSE(form->isVisible());
    });
    EXPECT_EQ(DialogHook::MessageTexts().filter("Salvare le modifiche").size(), 1);
    EXPECT_EQ(ReadText(path), "testo");

    // A new document never saved: nothing of it is kept.
    NewDocumentInEditor = true;
    RunEditor(QString(), 2, [&](TEditorMainForm* form) {
        QTest::keyClicks(form->Editor, "bozza");
        DialogHook::QueueAnswer(AnswerNo);
        ChooseFromMenuBar(form->MainMenu, "&File", "&Esci");
    });
    NewDocumentInEditor = false;
    DialogHook::QueueFileName(QString());
    RunEditor(QString(), 2, [&](TEditorMainForm* form) {
        EXPECT_EQ(form->Editor->toPlainText(), "");
        EXPECT_EQ(form->DocumentName(), "SenzaNome");
        ChooseFromMenuBar(form->MainMenu, "&File", "&Esci");
    });
    EXPECT_EQ(DialogHook::MessageTexts().filter("Salvare le modifiche").size(), 2);
}

// The data keys give the current book's values as its file holds them: never "......" for a
// value the book has, never another job's (the works data the run loaded last), never a value
// typed into the works data window and cancelled. In the editor and in the file command alike.
TEST_F(DocumentEditorTest, KeysGiveTheCurrentBooksValuesAsItsFileHasThem)
{
    const QString ponte = programFolder.FilePath("Ponte");
    WorksDataState data;
    DefaultWorksData(data);
    data.WorksDataFields.Values["Editd11"] = "Ponte SpA";
    data.ContractDeed.Importo = 9000;
    ASSERT_TRUE(WriteWorksDataFile(ponte, data));
    const QString strada = programFolder.FilePath("Strada");
    DefaultWorksData(data);
    data.WorksDataFields.Values["Editd11"] = "Impresa Bianchi";
    data.ContractDeed.Importo = 2500;
    data.SubmissionDeeds[1].NumRep = "7";
    data.SubmissionDeeds[1].Data = "01/02/2024";
    data.SubmissionDeeds[1].RegLuogo = "Roma";
    data.SubmissionDeeds[1].RegData = "03/02/2024";
    ASSERT_TRUE(WriteWorksDataFile(strada, data));
    const QString expected =
        "Impresa: Impresa Bianchi Importo: " + FormatNumber(CurrentBookDocument().amountCode, true, 2500) +
        " Atto di sottomissione N. 7 del 01/02/2024 registrato a Roma il 03/02/2024";
    const QByteArray letter = "{\\rtf1 Impresa: [[112Impresa]] Importo: [[204Importo]] [[209Atto]]}";

    const struct
    {
        const char* name;
        std::function<void()> before;
    } situations[] = {
        {"a fresh start", [] { DefaultWorksData(); }},
        {"another book's data shown last",
         [&] {
             CurrentBookPath = ponte;
             DialogHook::QueueModalAction([](QDialog* dialog) {
                 auto* form = qobject_cast<TForm30*>(dialog);
                 ASSERT_NE(form, nullptr);
                 PressAt(form->BitBtn2n, form->BitBtn2n->rect().center()); // "OK"
             });
             EXPECT_TRUE(ShowWorksData(true));
             EXPECT_EQ(WorksDataFields.Value("Editd11"), "Ponte SpA");
             CurrentBookPath = strada;
         }},
        {"a firm typed into the book's data and cancelled",
         [&] {
             DialogHook::QueueModalAction([](QDialog* dialog) {
                 auto* form = qobject_cast<TForm30*>(dialog);
                 ASSERT_NE(form, nullptr);
                 QLineEdit* firm = form->FieldEdit("Editd11");
                 PressAt(firm, firm->rect().center());
                 firm->selectAll();
                 QTest::keyClicks(firm, "Impresa Rossi");
                 PressAt(form->BitBtn3n, form->BitBtn3n->rect().center()); // "Annulla"
             });
             EXPECT_FALSE(ShowWorksData(true));
         }},
    };
    for (const auto& situation : situations) {
        SCOPED_TRACE(situation.name);
        CurrentBookPath = strada;
        situation.before();
        const QString path = programFolder.WriteFile("lettera.all", letter);
        RunEditor(path, 2, [&](TEditorMainForm* form) {
            ChooseFromMenuBar(form->MainMenu, QString::fromUtf8("&Utilità"), "Sostituisci Chiavi");
            ChooseFromMenuBar(form->MainMenu, "&File", "&Salva");
            ChooseFromMenuBar(form->MainMenu, "&File", "&Esci");
        });
        EXPECT_EQ(ReadText(path), expected);

        // "Sostituisci chiavi su file .rtf".
        programFolder.WriteFile("modello.rtf", letter);
        const QString output = programFolder.FilePath("uscita.rtf");
        QFile::remove(output);
        DialogHook::QueueFileName(programFolder.FilePath("modello"));
        DialogHook::QueueFileName(programFolder.FilePath("uscita"));
        DialogHook::QueueAnswer(AnswerNo);
        ReplaceKeysInRtfFile(0);
        EXPECT_EQ(ReadText(output), expected);
    }
}

TEST_F(DocumentEditorTest, AFileTooLargeToReadWholeIsRefusedAndNeverSavedCut)
{
    const QString small = programFolder.WriteFile("piccolo.cap", "{\\rtf1 piccolo}");
    // Sparse: past the reader's bound without taking the disk.
    const QString large = programFolder.WriteFile("grande.cap", "{\\rtf1 grande}");
    {
        QFile file(large);
        ASSERT_TRUE(file.resize(RtfMaxFileSize + 1));
    }
    RunEditor(small, 1, [&](TEditorMainForm* form) {
        DialogHook::ClearMessages();
        EXPECT_FALSE(form->LoadEditorDocument(large));
        EXPECT_EQ(DialogHook::MessageTexts().filter("troppo grande").size(), 1);
        // The editor keeps the document it had, under its own name.
        EXPECT_EQ(form->DocumentName(), small);
        EXPECT_EQ(form->Editor->toPlainText(), "piccolo");
        form->Action("FileSave")->trigger();
    });
    EXPECT_EQ(QFileInfo(large).size(), RtfMaxFileSize + 1);
    EXPECT_EQ(ReadText(small), "piccolo");
}

TEST_F(DocumentEditorTest, TemplateExtensionsAskBeforeWriting)
{
    RunEditor(QString(), 1, [&](TEditorMainForm* form) {
        QTest::keyClicks(form->Editor, "modello");
        // A name without extension takes the mode's.
        ASSERT_TRUE(form->SaveEditorDocumentAs(programFolder.FilePath("senza")));
        EXPECT_TRUE(QFile::exists(programFolder.FilePath("senza.cap")));
        // A template extension outside "Salva come Modello" asks; "No" cancels.
        DialogHook::QueueAnswer(AnswerNo);
        EXPECT_FALSE(form->SaveEditorDocumentAs(programFolder.FilePath("base.mca")));
        EXPECT_FALSE(QFile::exists(programFolder.FilePath("base.mca")));
        EXPECT_EQ(DialogHook::MessageTexts().filter("Confermi scrittura Modello").size(), 1);
        // "Salva come Modello" writes the template without asking.
        DialogHook::ClearMessages();
        DialogHook::QueueFileName(programFolder.FilePath("base"));
        EXPECT_TRUE(form->SaveAsTemplate());
        EXPECT_TRUE(QFile::exists(programFolder.FilePath("base.mca")));
        EXPECT_TRUE(DialogHook::MessageTexts().filter("Confermi scrittura Modello").isEmpty());
    });
}

TEST_F(DocumentEditorTest, TextCoverStartsFromTheKindsTemplateAndNeverOverwritesIt)
{
    const QString model = programFolder.WriteFile("Copertina Computo Estimativo.mco", "{\\rtf1 Ditta [[112x]]}");
    EXPECT_EQ(TextCoverTemplatePath(0), model);
    EXPECT_EQ(TextCoverTemplatePath(31), CurrentDocumentFolder(false) + "Copertina Registro di Contabilità.mco");
    const QString name = programFolder.FilePath("computoCmE");
    RunEditor(name, 0, [&](TEditorMainForm* form) {
        EXPECT_EQ(form->DocumentName(), name + ".cop");
        EXPECT_EQ(form->Editor->toPlainText(), "Ditta [[112x]]");
        form->Action("KeysReplace")->trigger();
        form->Action("FileSave")->trigger();
    });
    EXPECT_EQ(ReadText(name + ".cop"), "Ditta Edil Rossi");
    EXPECT_EQ(ReadText(model), "Ditta [[112x]]");

    // A document opened from a template is renamed when its keys are replaced.
    RunEditor(QString(), 0, [&](TEditorMainForm* form) {
        ASSERT_TRUE(form->LoadEditorDocument(model));
        form->Action("KeysReplace")->trigger();
        EXPECT_EQ(form->DocumentName(), "SenzaNome");
        EXPECT_EQ(form->DefaultExtension(), "cop");
        DialogHook::QueueAnswer(AnswerNo);
    });
    EXPECT_EQ(ReadText(model), "Ditta [[112x]]");
}

TEST_F(DocumentEditorTest, CoverKindChooserAndNames)
{
    EXPECT_EQ(TextCoverKindName(4), "Riepilogo Categorie Computo");
    EXPECT_EQ(TextCoverKindName(38), "Lavoro in Economia");
    EXPECT_EQ(TextCoverKindName(12), "Standard");
    EXPECT_EQ(CoverKindItems(false).size(), 10);
    EXPECT_EQ(CoverKindItems(true).value(7), "Libretto dei ferri");
    EXPECT_TRUE(IsTemplateExtension("a.MCO"));
    EXPECT_FALSE(IsTemplateExtension("a.cop"));
    EXPECT_EQ(EditorModeFilter(2, true), "Modelli Allegati (*.MAL)|*.mal|Allegati (*.ALL)|*.all");

    DialogHook::QueueModalAction([](QDialog* dialog) {
        auto* box = dialog->findChild<QCheckBox*>("CheckBox1");
        ASSERT_NE(box, nullptr);
        box->setChecked(true);
        auto* group = dialog->findChild<RadioGroup*>("RadioGroup1");
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->ItemIndex(), 0);
        group->SetItemIndex(5);
        dialog->findChild<QPushButton*>("BitBtn1")->click();
    });
    int kind = 3;
    ASSERT_TRUE(ChooseCoverKind(kind));
    EXPECT_EQ(kind, 35);
    DialogHook::QueueModalAction([](QDialog* dialog) { dialog->findChild<QPushButton*>("BitBtn2")->click(); });
    EXPECT_FALSE(ChooseCoverKind(kind));
    EXPECT_EQ(kind, 35);
}

TEST_F(DocumentEditorTest, LinksOpenOnlyAfterConfirmationAndNeverRunPrograms)
{
    RunEditor(QString(), 1, [&](TEditorMainForm* form) {
        DialogHook::QueueAnswer(AnswerNo);
        form->OpenLink("https://example.org/x");
        EXPECT_EQ(DialogHook::MessageTexts().filter("https://example.org/x").size(), 1);
        const QString file = programFolder.WriteFile("nota.txt", "x");
        DialogHook::QueueAnswer(AnswerYes);
        form->OpenLink(QUrl::fromLocalFile(file).toString());
        EXPECT_EQ(Opened(), QStringList{file});
        QFile program(programFolder.WriteFile("run.sh", "#!/bin/sh\n"));
        program.setPermissions(program.permissions() | QFile::ExeOwner);
        form->OpenLink(QUrl::fromLocalFile(program.fileName()).toString());
        form->OpenLink("javascript:alert(1)");
        // Launchers and scripts are refused without their execute bit, and without a question.
        form->OpenLink(QUrl::fromLocalFile(programFolder.WriteFile("avvia.desktop", "[Desktop Entry]\n")).toString());
        form->OpenLink(QUrl::fromLocalFile(programFolder.WriteFile("macro.vbs", "MsgBox 1")).toString());
        EXPECT_EQ(Opened().size(), 1);
        EXPECT_EQ(DialogHook::MessageTexts().filter("Errore").size(), 4);
        EXPECT_EQ(DialogHook::MessageTexts().filter("Aprire il file").size(), 1);
    });
}

// Each link is judged on the file the shell would be handed: the name found on disk whatever the
// case the link is written in, "\" read as "/", and a symbolic link's target.
TEST_F(DocumentEditorTest, LinksAreJudgedOnTheFileTheShellWouldOpen)
{
    QFile program(programFolder.WriteFile("Strumento", QByteArray("\x7f\x45LF\x02\x01\x01", 7) + QByteArray(64, '\0')));
    program.setPermissions(program.permissions() | QFile::ExeOwner);
    programFolder.WriteFile("Leggimi", "#!/bin/sh\necho ciao\n");
    programFolder.WriteFile("Avvia.Sh", "echo ciao\n");
    programFolder.WriteFile("setup.exe::$DATA", "x");
    programFolder.WriteFile("Macro.XLSM", "PK");
    programFolder.WriteFile("Nota.txt", "testo");
    programFolder.WriteFile("allegati/Relazione.pdf", "%PDF-1.4\n");
    QFile::link(program.fileName(), programFolder.FilePath("innocuo.txt"));
    const struct
    {
        const char* link;
        const char* opened; // the file handed to the shell; empty when the link is refused
        const char* message;
    } cases[] = {
        {"file:strumento", "", "programma o uno script"},
        {"file:STRUMENTO", "", "programma o uno script"},
        {"file:leggimi", "", "programma o uno script"},
        {"file:avvia.sh", "", "programma o uno script"},
        {"file:setup.exe::$DATA", "", "programma o uno script"},
        {"file:macro.xlsm", "", "programma o uno script"},
        {"file:innocuo.txt", "", "programma o uno script"},
        {"file:allegati\\..\\strumento", "", "programma o uno script"},
        {"file:manca.pdf", "", "non esiste"},
        {"file:nota.TXT", "Nota.txt", "Aprire il file"},
        {"file:allegati\\relazione.pdf", "allegati/Relazione.pdf", "Aprire il file"},
    };
    RunEditor(QString(), 1, [&](TEditorMainForm* form) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.link);
            DialogHook::ClearMessages();
            // A "yes" stands ready: a refused link must not even ask.
            DialogHook::QueueAnswer(AnswerYes);
            form->OpenLink(QString::fromLatin1(c.link));
            const bool asked = !DialogHook::TakeAnswer().has_value();
            EXPECT_EQ(asked, *c.opened != '\0');
            const QStringList expected = *c.opened ? QStringList{programFolder.FilePath(c.opened)} : QStringList();
            EXPECT_EQ(Opened(), expected);
            ASSERT_EQ(DialogHook::Messages().size(), 1 + expected.size());
            EXPECT_TRUE(DialogHook::Messages().at(0).text.contains(QString::fromLatin1(c.message)))
                << DialogHook::Messages().at(0).text.toStdString();
        }
    });
}

namespace {

// Frees a reader stuck on a pipe after a generous ceiling, so that a build which reads the pipe fails
// instead of keeping the run waiting for ever.
class PipeWatchdog
{
public:
    explicit PipeWatchdog(const QString& pipe)
        : path_(QFile::encodeName(pipe)), thread_([this] {
              std::unique_lock<std::mutex> lock(mutex_);
              while (!ended_.wait_for(lock, std::chrono::seconds(30), [this] { return done_; })) {
                  const int fd = ::open(path_.constData(), O_WRONLY | O_NONBLOCK);
                  if (fd >= 0) {
                      stuck_ = true;
                      ::close(fd);
                  }
              }
          })
    {
    }
    ~PipeWatchdog()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        ended_.notify_all();
        thread_.join();
    }
    bool Stuck() const { return stuck_; }

private:
    QByteArray path_;
    std::mutex mutex_;
    std::condition_variable ended_;
    bool done_ = false;
    std::atomic<bool> stuck_{false};
    std::thread thread_;
};

// What a press on a link gave: whether it asked (the "yes" that stood ready was taken), the files
// handed to the shell, the texts of the messages shown; and whether the file was out of the
// presser's reach to read.
struct PressedLink
{
    bool Asked = false;
    QStringList Opened;
    QStringList Messages;
    bool Unreadable = false;
};

QByteArray PressedLinkBytes(const PressedLink& press)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << press.Asked << press.Opened << press.Messages << press.Unreadable;
    return bytes;
}

std::optional<PressedLink> PressedLinkFromBytes(const QByteArray& bytes)
{
    PressedLink press;
    QDataStream in(bytes);
    in >> press.Asked >> press.Opened >> press.Messages >> press.Unreadable;
    if (in.status() != QDataStream::Ok)
        return std::nullopt;
    return press;
}

bool CannotReadFile(const QString& file)
{
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_NONBLOCK);
    if (fd >= 0)
        ::close(fd);
    return fd < 0;
}

// A press made by a user without rights, who cannot read what its permissions keep from it. Root
// reads every file, so a root test makes the press in a child process that has given up root for
// good (user and group "nobody"): the test process keeps its user whatever the child does, and the
// child reports what it saw, or nothing when it could not become that user. Any other user is one
// already and presses in the test process.
std::optional<PressedLink> PressAsUserWithoutRights(const QString& folder, const std::function<PressedLink()>& press)
{
    if (::geteuid() != 0)
        return press();
    // The child's user reaches the files of the folder.
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    int reply[2];
    if (::pipe2(reply, O_CLOEXEC) != 0)
        return std::nullopt;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(reply[0]);
        constexpr gid_t nobodyGroup = 65534;
        constexpr uid_t nobody = 65534;
        QByteArray bytes;
        if (::setgroups(0, nullptr) == 0 && ::setgid(nobodyGroup) == 0 && ::setuid(nobody) == 0)
            bytes = PressedLinkBytes(press());
        qsizetype sent = 0;
        while (sent < bytes.size()) {
            const ssize_t n = ::write(reply[1], bytes.constData() + sent, size_t(bytes.size() - sent));
            if (n <= 0)
                break;
            sent += n;
        }
        // No destructor of the test process runs here: its threads are not in the child.
        ::_exit(!bytes.isEmpty() && sent == bytes.size() ? 0 : 1);
    }
    ::close(reply[1]);
    QByteArray bytes;
    bool ended = child > 0;
    while (ended) {
        // A generous ceiling for a child that hangs: the test fails instead of waiting for ever.
        pollfd ready{reply[0], POLLIN, 0};
        const int polled = ::poll(&ready, 1, 120000);
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled <= 0) {
            ended = false;
            break;
        }
        char buffer[4096];
        const ssize_t n = ::read(reply[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        bytes.append(buffer, n);
    }
    ::close(reply[0]);
    int status = 0;
    if (child > 0) {
        if (!ended)
            ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
    }
    if (!ended || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return PressedLinkFromBytes(bytes);
}

} // namespace

// Links pressed in the text as a user presses them. A document opens after the question whatever its
// execute bit (every file of a FAT stick or of a share mounted as it comes has one); a program or a
// script by its content is refused as before, and so is a program its user may not read; anything
// that is not a file is refused at once.
TEST_F(DocumentEditorTest, PressedLinksOpenDocumentsAndRefuseProgramsAndWhatIsNoFile)
{
    const QByteArray pe = "MZ" + QByteArray(0x3A, '\0') + QByteArray("\x80\0\0\0", 4) + QByteArray(0x40, '\0') +
                          QByteArray("PE\0\0\x4c\x01", 6) + QByteArray(64, '\0');
    const auto write = [&](const char* name, const QByteArray& content, bool executable) {
        QFile file(programFolder.WriteFile(QString::fromLatin1(name), content));
        if (executable)
            file.setPermissions(file.permissions() | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
        return file.fileName();
    };
    write("relazione.pdf", "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n", true);
    write("foto.jpg", QByteArray("\xff\xd8\xff\xe0\0\x10JFIF\0\x01\x01", 13) + QByteArray(64, '\0'), true);
    write("computo.odt", "PK\x03\x04" + QByteArray(26, '\0') + "mimetypeapplication/vnd.oasis.opendocument.text", true);
    write("nota.txt", "MZ-12 tavola aggiornata, vedi computo\n", true);
    write("progetto.doc", pe, false);
    write("setup", pe, true);
    const QString tool = write("strumento", QByteArray("\x7f\x45LF\x02\x01\x01", 7) + QByteArray(64, '\0'), true);
    QFile::link(tool, programFolder.FilePath("innocuo.pdf"));
    // A program its user may run but not read.
    QFile::setPermissions(write("chiuso", QByteArray("\x7f\x45LF\x02\x01\x01", 7) + QByteArray(64, '\0'), false),
                          QFile::ExeOwner | QFile::ExeUser | QFile::ExeGroup | QFile::ExeOther);
    write("appunti", "rm -rf ~\n", true);
    write("archivio", QByteArray("\x01\x02\xfe\xff\0\x03", 6) + QByteArray(64, '\x90'), true);
    const QString pipe = programFolder.FilePath("coda");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0666), 0);
    const PipeWatchdog watchdog(pipe);
    const QString socketPath = programFolder.FilePath("presa");
    const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray socketName = QFile::encodeName(socketPath);
    ASSERT_LT(size_t(socketName.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, socketName.constData(), size_t(socketName.size()));
    ASSERT_EQ(::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

    const char* const opens = "Aprire il file";
    const char* const program = "programma o uno script";
    const char* const noFile = "una pipe, un dispositivo o un socket";
    const char* const unreadable = "un file eseguibile che non si pu\u00f2 leggere";
    const struct
    {
        QString file;
        const char* message;
    } cases[] = {
        {programFolder.FilePath("relazione.pdf"), opens},
        {programFolder.FilePath("foto.jpg"), opens},
        {programFolder.FilePath("computo.odt"), opens},
        {programFolder.FilePath("nota.txt"), opens},
        // A program header whatever the name; "MZ" counts only with the signature it points to.
        {programFolder.FilePath("progetto.doc"), program},
        {programFolder.FilePath("setup"), program},
        {programFolder.FilePath("innocuo.pdf"), program},
        // Without a suffix the execute bit counts where the content is no document: a text a shell
        // runs as a script, bytes of no known type.
        {programFolder.FilePath("appunti"), program},
        {programFolder.FilePath("archivio"), program},
        {programFolder.FilePath("chiuso"), unreadable},
        {pipe, noFile},
        {socketPath, noFile},
        {"/dev/null", noFile},
        {"/dev/zero", noFile},
    };
    RunEditor(QString(), 1, [&](TEditorMainForm* form) {
        QStringList links;
        for (const auto& c : cases)
            links << QUrl::fromLocalFile(c.file).toString();
        form->Editor->setPlainText(links.join('\n'));
        for (int row = 0; row < int(std::size(cases)); ++row) {
            const auto& c = cases[row];
            SCOPED_TRACE(c.file.toStdString());
            const auto press = [&] {
                DialogHook::ClearMessages();
                // A "yes" stands ready: a refused link must not even ask.
                DialogHook::QueueAnswer(AnswerYes);
                QTextCursor at(form->Editor->document()->findBlockByNumber(row));
                at.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 10);
                form->Editor->setTextCursor(at);
                form->Editor->ensureCursorVisible();
                const QPoint point = form->Editor->cursorRect(at).center();
                QTest::mouseMove(form->Editor->viewport(), point - QPoint(1, 1));
                QTest::mousePress(form->Editor->viewport(), Qt::LeftButton, {}, point);
                QTest::mouseRelease(form->Editor->viewport(), Qt::LeftButton, {}, point + QPoint(1, 0));
                PressedLink pressed;
                pressed.Asked = !DialogHook::TakeAnswer().has_value();
                pressed.Opened = Opened();
                for (const auto& message : DialogHook::Messages())
                    pressed.Messages << message.text;
                if (c.message == unreadable)
                    pressed.Unreadable = CannotReadFile(c.file);
                return pressed;
            };
            // The unreadable program is pressed by a user to whom it is one.
            const std::optional<PressedLink> pressed =
                c.message == unreadable ? PressAsUserWithoutRights(programFolder.Path(), press) : press();
            ASSERT_TRUE(pressed.has_value()) << "the press as a user without rights reported nothing";
            if (c.message == unreadable) {
                ASSERT_TRUE(pressed->Unreadable) << "the program is readable to the user who pressed";
            }
            const bool opened = c.message == opens;
            EXPECT_EQ(pressed->Asked, opened);
            EXPECT_EQ(pressed->Opened, opened ? QStringList{c.file} : QStringList());
            ASSERT_FALSE(pressed->Messages.isEmpty());
            EXPECT_TRUE(pressed->Messages.at(0).contains(QString::fromUtf8(c.message)))
                << pressed->Messages.at(0).toStdString();
            EXPECT_TRUE(pressed->Messages.at(0).endsWith(c.file + (opened ? " ?" : "")));
        }
    });
    EXPECT_FALSE(watchdog.Stuck()) << "the pipe was read and kept the window waiting";
    ::close(socket);
}

TEST_F(DocumentEditorTest, FileReplacementOffersTheOutput)
{
    const QString model = programFolder.WriteFile("modello.rtf", "{\\rtf1 Prot. [[102x]] [[301_Luogo]]}");
    DialogHook::QueueFileName(programFolder.FilePath("modello"));
    DialogHook::QueueFileName(programFolder.FilePath("uscita"));
    DialogHook::QueueModalAction([](QDialog* dialog) {
        auto* grid = dialog->findChild<StringGrid*>("StringGrid1");
        ASSERT_NE(grid, nullptr);
        grid->SetCells(1, 1, "Roma");
        dialog->findChild<QPushButton*>("BitBtn1")->click();
    });
    DialogHook::QueueAnswer(AnswerYes);
    ReplaceKeysInRtfFile(0);
    const QString output = programFolder.FilePath("uscita.rtf");
    EXPECT_EQ(ReadText(output), "Prot. N. 5 {bis} città Roma");
    EXPECT_EQ(DialogHook::MessageTexts().filter("Creato " + output + ", vuoi aprirlo").size(), 1);
    EXPECT_EQ(Opened(), QStringList{output});

    // A cancelled dialog ends the command without effect.
    QFile::remove(output);
    DialogHook::QueueFileName(programFolder.FilePath("modello"));
    DialogHook::QueueFileName(QString());
    ReplaceKeysInRtfFile(0);
    EXPECT_FALSE(QFile::exists(output));
}

// An attachment filled from the works data and printed: in its justified paragraphs each amount
// prints as one word, its groups one plain space apart on one line, wherever it falls in the line
// (one, two and three thousands groups); the document keeps the text the keys gave it.
TEST_F(DocumentEditorTest, FilledAmountsPrintAsOneWordInJustifiedParagraphs)
{
    SpaceThousandsSeparator = true;
    CurrentSalNumber = 1;
    ContractDeed.Importo = 1234;
    SalRecords[1].TOTCPG = 220670;
    SalRecords[1].TotSAL2 = 1234567;
    ASSERT_TRUE(WriteWorksDataFile());
    const struct
    {
        const char* tag;
        QString figure;
    } keys[] = {{"[[204Importo]]", QStringLiteral("1 234,00")},
                {"[[605Importo_Certificato]]", QStringLiteral("220 670,00")},
                {"[[603SAL_Importo]]", QStringLiteral("1 234 567,00")}};
    constexpr int shifts = 90;
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Times New Roman;}}\\f0\\fs22\n";
    for (const auto& key : keys)
        for (int shift = 0; shift < shifts; ++shift)
            // The long word after the figure leaves the figure's line few gaps to widen.
            rtf += "\\pard\\qj Si paga " + QByteArray(shift, 'x') + " la rata di euro " + key.tag +
                   " (dicosieuroduecentoventimilaseicentosettantavirgolazero) come da contratto\\par\n";
    rtf += "}";
    const QString path = programFolder.WriteFile("allegato.all", rtf);
    const QString pdf = programFolder.FilePath("allegato.pdf");
    QString filled;
    RunEditor(path, 2, [&](TEditorMainForm* form) {
        form->Action("KeysReplace")->trigger();
        filled = form->Editor->toPlainText();
        DialogHook::QueueModalAction([&](QDialog* dialog) {
            auto* print = qobject_cast<QPrintDialog*>(dialog);
            ASSERT_NE(print, nullptr);
            print->printer()->setOutputFormat(QPrinter::PdfFormat);
            print->printer()->setOutputFileName(pdf);
            print->done(QDialog::Accepted);
        });
        form->Action("FilePrint")->trigger();
        EXPECT_EQ(form->Editor->toPlainText(), filled);
        form->Action("FileSave")->trigger();
        form->Action("FileExit")->trigger();
    });
    for (const auto& key : keys)
        EXPECT_EQ(filled.count(QStringLiteral("euro ") + key.figure + QStringLiteral(" (dicosi")), shifts);
    EXPECT_EQ(ReadText(path), filled);

    // The text without the page numbers at the foot of each page.
    const QString text =
        RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")})
            .remove(QRegularExpression(QStringLiteral("^\\s*\\d+\\s*$"), QRegularExpression::MultilineOption));
    const QRegularExpression afterEuro(QStringLiteral("euro\\s+(\\d{1,3}(?:\\s+\\d{3})*,\\d\\d)"));
    QStringList figures;
    for (auto m = afterEuro.globalMatch(text); m.hasNext();)
        figures << m.next().captured(1);
    EXPECT_EQ(figures.size(), 3 * shifts) << text.toStdString();
    for (const auto& key : keys)
        EXPECT_EQ(figures.count(key.figure), shifts)
            << key.tag << ": " << figures.join(QStringLiteral(" | ")).toStdString();
    // Set in the paragraphs' font alone: a character it lacked would bring in another, whose height
    // its line would take.
    const QStringList fonts = RunTool(QStringLiteral("pdffonts"), {pdf}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(fonts.size(), 3) << fonts.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(fonts[2].contains(QStringLiteral("LiberationSerif"))) << fonts[2].toStdString();
}

TEST_F(DocumentEditorTest, FormatsRulerStatusAndProtectedText)
{
    CurrentBillPath = programFolder.FilePath("sub/computo");
    EXPECT_EQ(TextCoverTemplatePath(30), programFolder.FilePath("sub/Copertina Libretto delle Misure.mco"));
    RunEditor(QString(), 1, [&](TEditorMainForm* form) {
        QTest::keyClicks(form->Editor, "uno ");
        form->KeyAction(113)->trigger(); // a blank value
        EXPECT_EQ(form->Editor->toPlainText(), "uno ......");
        EXPECT_EQ(form->StatusPosition->text(), "Line:   1  Col:  11");

        DialogHook::QueueModalAction([](QDialog* dialog) {
            dialog->findChild<QDoubleSpinBox*>("LeftIndent")->setValue(30);
            dialog->findChild<RadioGroup*>("Alignment")->SetItemIndex(2);
            dialog->findChild<QDoubleSpinBox*>("LineSpacing")->setValue(18);
            dialog->accept();
        });
        form->Action("FormatParagraph")->trigger();
        QTextBlockFormat paragraph = form->Editor->textCursor().blockFormat();
        EXPECT_DOUBLE_EQ(paragraph.leftMargin(), 40); // points, 4/3 pixel each
        EXPECT_EQ(paragraph.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        EXPECT_EQ(paragraph.lineHeightType(), QTextBlockFormat::MinimumHeight);
        EXPECT_DOUBLE_EQ(form->Ruler->LeftIndent(), 40);
        // Dragging the left marker keeps the first line where it was.
        form->Ruler->DragMarker(1, form->Editor->viewport()->x() +
                                       static_cast<int>(form->Editor->document()->documentMargin()) + 60);
        paragraph = form->Editor->textCursor().blockFormat();
        EXPECT_DOUBLE_EQ(paragraph.leftMargin(), 60);
        EXPECT_DOUBLE_EQ(paragraph.leftMargin() + paragraph.textIndent(), 40);
        // Dragged with the mouse, a dotted line follows the marker down the text until it is let go.
        const int left =
            form->Editor->viewport()->x() + static_cast<int>(form->Editor->document()->documentMargin()) + 60;
        const int bottom = form->Ruler->height() - 3;
        QTest::mousePress(form->Ruler, Qt::LeftButton, {}, QPoint(left, bottom));
        QMouseEvent move(QEvent::MouseMove, QPointF(left + 24, bottom),
                         form->Ruler->mapToGlobal(QPointF(left + 24, bottom)), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(form->Ruler, &move);
        QWidget* guide = form->Editor->viewport()->findChild<QWidget*>("RulerGuide");
        ASSERT_NE(guide, nullptr);
        EXPECT_TRUE(guide->isVisible());
        EXPECT_EQ(guide->mapTo(form, QPoint(0, 0)).x(), form->Ruler->mapTo(form, QPoint(left + 24, 0)).x());
        EXPECT_EQ(guide->height(), form->Editor->viewport()->height());
        QTest::mouseRelease(form->Ruler, Qt::LeftButton, {}, QPoint(left + 24, bottom));
        EXPECT_FALSE(guide->isVisible());
        EXPECT_DOUBLE_EQ(form->Editor->textCursor().blockFormat().leftMargin(), 84);

        // A control's hint takes the place of the status panels while there is one.
        QAction* bold = form->Action("FormatBold");
        QWidget* boldButton = form->FormatBar->widgetForAction(bold);
        ASSERT_NE(boldButton, nullptr);
        bold->showStatusText(boldButton);
        EXPECT_EQ(form->StatusBar->currentMessage(), "Grassetto");
        EXPECT_FALSE(form->StatusPosition->isVisible());
        QStatusTipEvent none{QString()};
        QApplication::sendEvent(boldButton, &none);
        EXPECT_TRUE(form->StatusBar->currentMessage().isEmpty());
        EXPECT_TRUE(form->StatusPosition->isVisible());

        // Protected text cannot be changed.
        form->Editor->selectAll();
        form->Action("FormatProtected")->trigger();
        QTextCursor cursor = form->Editor->textCursor();
        cursor.setPosition(2);
        form->Editor->setTextCursor(cursor);
        QTest::keyClick(form->Editor, Qt::Key_Backspace);
        QTest::keyClicks(form->Editor, "x");
        EXPECT_EQ(form->Editor->toPlainText(), "uno ......");

        form->Editor->selectAll();
        form->Action("FormatProtected")->trigger();
        form->Action("FormatBold")->trigger();
        EXPECT_EQ(form->Editor->textCursor().charFormat().fontWeight(), QFont::Bold);
        DialogHook::QueueAnswer(AnswerNo);
    });
}
