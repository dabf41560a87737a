#include "core/globaldata.h"
#include "core/helpwindow.h"
#include "core/settings.h"
#include "core/systemparams.h"
#include "platform/dialoghook.h"
#include "support/programfolder.h"

#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTextEdit>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

const QString kData = QStringLiteral(VEMO_DATA_DIR);

// The program folder as the build leaves it: the shipped data beside the program.
void CopyShippedData(const TemporaryProgramFolder& folder)
{
    QDirIterator files(kData, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        folder.WriteFile(QDir(kData).relativeFilePath(path), file.readAll());
    }
}

QString PageOf(const QString& link)
{
    return QDir::cleanPath(kData + QStringLiteral("/Manuale/") + QString(link).replace('\\', '/').section('#', 0, 0));
}

TEST(ShippedManual, EveryTopicAndEveryWindowsHelpPageExists)
{
    QList<HelpTopic> topics;
    ASSERT_TRUE(ReadHelpTopics(kData + QStringLiteral("/Manuale/IndiceHelp.txt"), topics));
    ASSERT_GE(topics.size(), 10);
    QStringList linked;
    for (const HelpTopic& topic : topics) {
        EXPECT_FALSE(topic.Title.isEmpty());
        if (topic.Link.isEmpty())
            continue;
        EXPECT_TRUE(topic.Id >= 1 && topic.Id <= 300) << topic.Title.toStdString();
        EXPECT_TRUE(QFileInfo(PageOf(topic.Link)).isFile()) << topic.Link.toStdString();
        linked << PageOf(topic.Link);
    }
    // The pages the windows' "Help" buttons open.
    for (const char* topic :
         {"introduzione.html", "utilita/parametri_sistema.html", "elencoP\\parametri_ep.html",
          "computo/riepilogo_somme.html", "utilita/calcola_date.html", "computo/esporta_dati.html",
          "utilita/calcolatrice.html", "utilita/salvataggio_dati.html", "contabilita\\dati_contabilita.html",
          "utilita/unita_misura.html", "elencoP\\copia_ep.html", "computo\\visualizza_tabella.html",
          "utilita/importa_6_7.html"}) {
        EXPECT_TRUE(QFileInfo(PageOf(QString::fromLatin1(topic))).isFile()) << topic;
        EXPECT_TRUE(linked.contains(PageOf(QString::fromLatin1(topic)))) << "not in the topic tree: " << topic;
    }
    // Links between pages lead to pages that ship.
    QDirIterator pages(kData + QStringLiteral("/Manuale"), {QStringLiteral("*.html")}, QDir::Files,
                       QDirIterator::Subdirectories);
    const QRegularExpression href(QStringLiteral("href=\"([^\"#]+)"));
    while (pages.hasNext()) {
        const QString page = pages.next();
        QFile file(page);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        EXPECT_TRUE(text.contains(QStringLiteral("<h2>"))) << page.toStdString();
        for (const auto& match : href.globalMatch(text)) {
            const QString target = QFileInfo(page).absolutePath() + QLatin1Char('/') + match.captured(1);
            EXPECT_TRUE(QFileInfo(QDir::cleanPath(target)).isFile())
                << page.toStdString() << " -> " << match.captured(1).toStdString();
        }
    }
}

class ShippedHelp : public ProgramFolderTest
{
protected:
    void SetUp() override
    {
        CopyShippedData(programFolder);
        SetSystemDefaults();
        LastHelpTag = -1;
    }
    void TearDown() override
    {
        SetSystemDefaults();
        LastHelpTag = -1;
    }
};

TEST_F(ShippedHelp, SystemParametersExplainEveryControlAndPreviewEveryMenuLayout)
{
    TFormDatSys window;
    QList<int> tags;
    for (QWidget* control : window.findChildren<QWidget*>()) {
        const QVariant tag = control->property("helpTag");
        if (tag.isValid() && tag.toInt() >= 0 && !tags.contains(tag.toInt()))
            tags << tag.toInt();
    }
    ASSERT_GE(tags.size(), 40);
    for (int tag : tags) {
        window.ShowContextHelp(tag);
        EXPECT_FALSE(window.RichEdit1->toPlainText().trimmed().isEmpty()) << tag;
    }
    window.PageControl1->setCurrentIndex(window.PageControl1->count() - 1);
    for (bool horizontal : {false, true})
        for (bool vertical : {false, true}) {
            window.CheckBox_oriz->setChecked(horizontal);
            window.CheckBox_vert->setChecked(vertical);
            window.UpdateMenuPreview(true);
            EXPECT_FALSE(window.Image4->isHidden()) << horizontal << vertical;
            EXPECT_FALSE(window.Image4->pixmap().isNull());
        }
}

TEST_F(ShippedHelp, HelpButtonOpensTheManualPageWithItsTopicTree)
{
    EXPECT_TRUE(IsHtmlManualPresent());
    bool seen = false;
    DialogHook::QueueModalAction([&seen](QDialog* d) {
        auto* help = qobject_cast<TFormHelpHtml*>(d);
        ASSERT_NE(help, nullptr);
        seen = true;
        EXPECT_TRUE(help->CurrentPagePath().endsWith(QStringLiteral("Manuale/utilita/parametri_sistema.html")));
        EXPECT_TRUE(help->WebBrowser1->toPlainText().contains(QStringLiteral("Parametri di sistema")));
        EXPECT_GE(help->TreeView1->topLevelItemCount(), 5);
        d->reject();
    });
    TFormDatSys window;
    window.BitBtn4n->click();
    EXPECT_TRUE(seen);
}

} // namespace
