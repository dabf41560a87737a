#include "core/messagebox.h"

#include "core/messages.h"
#include "core/waitwindow.h"
#include "core/windowpositions.h"
#include "documents/bookeditor.h"
#include "documents/documentstate.h"
#include "platform/dialoghook.h"
#include "support/programfolder.h"
#include "support/screens.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

const QMargins WindowManagerFrame(4, 28, 4, 4);

QRect OuterRect(const QWidget* window)
{
    const FormGeometry outer = WindowFrameGeometry(window);
    return QRect(outer.Left, outer.Top, outer.Width, outer.Height);
}

std::string Describe(const QRect& r)
{
    return QStringLiteral("%1 x %2 at %3, %4").arg(r.width()).arg(r.height()).arg(r.left()).arg(r.top()).toStdString();
}

// What a user sees of a window that shows a text: the window, frame and all, inside the screen's available area,
// every button it shows inside it, and the whole text: the label holds all of it, is at least as tall as its lines
// wrapped to its width (even inside a word), and the part of the window it shows in, clear of the buttons, shows it
// all or scrolls to its end, only when the window already takes the screen's whole height.
void ExpectShownWhole(QWidget* window, const char* labelName, const QString& text)
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect outer = OuterRect(window);
    EXPECT_TRUE(available.contains(outer)) << Describe(outer) << " on " << Describe(available);
    auto* label = window->findChild<QLabel*>(QLatin1String(labelName));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), text);
    QWidget* view = label;
    int scrolls = 0;
    for (QWidget* w = label->parentWidget(); w && w != window; w = w->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(w)) {
            view = area->viewport();
            scrolls = area->verticalScrollBar()->maximum();
            EXPECT_EQ(area->verticalScrollBar()->isVisible(), scrolls > 0);
        }
    const QRect seen = QRect(view->mapTo(window, QPoint()), view->size()) & window->rect();
    for (QPushButton* button : window->findChildren<QPushButton*>()) {
        if (!button->isVisible())
            continue;
        const QRect place(button->mapTo(window, QPoint()), button->size());
        EXPECT_TRUE(window->rect().contains(place)) << button->objectName().toStdString() << " " << Describe(place);
        EXPECT_FALSE(seen.intersects(place)) << button->objectName().toStdString();
    }
    const int lines = QFontMetrics(label->font())
                          .boundingRect(QRect(0, 0, label->width(), 1000000), Qt::TextWrapAnywhere, text)
                          .height();
    EXPECT_GE(label->height(), lines);
    EXPECT_LE(label->width(), seen.width());
    EXPECT_LE(label->height(), seen.height() + scrolls);
    if (scrolls > 0) {
        EXPECT_EQ(outer.height(), available.height());
    }
}

class MessageBoxOnScreenTest : public ProgramFolderTest
{
protected:
    void TearDown() override
    {
        SetFrameMeasure({});
        CloseWaitWindow();
    }

    // The main window as a user keeps it, over the whole screen, framed by the window manager.
    void ShowMainWindow()
    {
        SetFrameMeasure([](const QWidget* w) { return w->isVisible() ? WindowManagerFrame : QMargins(); });
        main.setGeometry(QGuiApplication::primaryScreen()->availableGeometry().marginsRemoved(WindowManagerFrame));
        main.show();
        QApplication::setActiveWindow(&main);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    }

    QMainWindow main;
};

// The program's longest texts, on the screen of a small laptop and on a large one, in the real boxes: the question
// about a list shared through a dot, the refusal of an archive with its path of 300 characters and no space, a
// refusal and a question listing more articles than the screen can hold, the wait window's copy to a long path,
// and a short question, which keeps the box's design size.
TEST_F(MessageBoxOnScreenTest, TheLongestTextsAreShownWholeWithTheirButtons)
{
    if (GivenScreenSize().isEmpty()) {
        for (const QSize size : {QSize(1366, 768), QSize(1920, 1080)})
            PassesOnScreen(size);
        return;
    }
    ASSERT_EQ(QGuiApplication::primaryScreen()->size(), GivenScreenSize());
    ShowMainWindow();
    // A folder name wider than the box can be, in a path of more than 300 characters.
    QString name;
    while (name.size() < 240)
        name += QStringLiteral("Documenti_di_cantiere_archiviati_per_anno_");
    const QString folder = programFolder.Path() + name + QStringLiteral("/Archivio_lavori_pubblici_2024/");
    ASSERT_GT(folder.size(), 300);
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString work = QStringLiteral("Ristrutturazione scuola elementare");
    for (const QString& name : {work + ".c6d", work + ".L6d", work + ".2023.c6d"}) {
        QFile file(folder + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const auto saveAs = [&](bool archive) {
        return [=] {
            LineDocument doc(true);
            EXPECT_FALSE(SaveDocumentUnderNewName(doc, folder + work + ".2024", folder + "Altro", archive));
        };
    };
    QStringList codes;
    for (int n = 1; n <= 3000; ++n)
        codes << QStringLiteral("A.%1").arg(n, 4, 10, QLatin1Char('0'));
    const struct
    {
        const char* name;
        std::function<void()> show;
        const char* press;
        QSize size;    // when it must be exactly that
        int width = 0; // when only the width must be that
    } cases[] = {
        {"the question about a shared list", saveAs(false), "Button2_no", {}},
        {"the refusal of an archive", saveAs(true), "Button1_si", {}},
        {"articles beyond the screen",
         [&] {
             ReportError(QStringLiteral("Dati non salvati: articoli non più presenti nell'indice dell'elenco prezzi "
                                        "[%1]: %2. Chiudere la tabella, riaprire l'elenco e ripetere la modifica.")
                             .arg(folder + "Prezzi", codes.join(QStringLiteral(", "))));
         },
         "Button1_si",
         {}},
        {"a question beyond the screen",
         [&] {
             AskQuestion(QString(), QStringLiteral("Cancellare gli articoli %1?").arg(codes.join(QStringLiteral(", "))),
                         false, true);
         },
         "Button4_annulla",
         {}},
        {"a short question", [] { AskYesNo(QStringLiteral("Confermi riscrittura casa.c6d")); }, "Button2_no",
         QSize(331, 146)},
        // A few lines wrap at the design width, as a question's do, rather than widen the box over the screen.
        {"an error of a few lines",
         [&] {
             ReportError(QStringLiteral("Lettura del file %1 non riuscita: il file è stato scritto da un'altra "
                                        "versione del programma oppure è danneggiato. Riaprire il documento.")
                             .arg(folder + work + ".c6d"));
         },
         "Button1_si",
         {},
         331},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DialogHook::Reset();
        bool shown = false;
        DialogHook::QueueModalAction([&](QDialog* box) {
            shown = true;
            ASSERT_FALSE(DialogHook::Messages().isEmpty());
            const QString text = DialogHook::Messages().last().text;
            EXPECT_GT(text.size(), 0);
            ExpectShownWhole(box, "Label1", text);
            // The keys go to the box's buttons, a long text or not.
            QApplication::setActiveWindow(box);
            ASSERT_TRUE(QTest::qWaitForWindowActive(box));
            QWidget* focus = QApplication::focusWidget();
            EXPECT_TRUE(qobject_cast<QPushButton*>(focus)) << (focus ? focus->metaObject()->className() : "nothing");
            if (!c.size.isEmpty()) {
                EXPECT_EQ(box->size(), c.size);
            }
            if (c.width > 0) {
                EXPECT_EQ(box->width(), c.width);
                EXPECT_GT(box->height(), 146);
            }
            QTest::mouseClick(box->findChild<QPushButton*>(QLatin1String(c.press)), Qt::LeftButton);
        });
        c.show();
        EXPECT_TRUE(shown);
    }

    const QString copy = QStringLiteral("Copia su ") + folder;
    ShowWaitWindow(copy, false);
    ExpectShownWhole(WaitWindow(), "LabelMessaggio", copy);
    UpdateWaitWindow(QStringLiteral("Copia su ") + programFolder.Path(), 0, 0);
    EXPECT_EQ(WaitWindow()->size(), QSize(477, 98));
}

} // namespace
