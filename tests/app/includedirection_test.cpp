#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The folders from the bottom up: a file may include its own folder and the folders below it.
// The three subsystems of one level are peers and do not include each other.
const QMap<QString, int> FolderLevels = {
    {"platform", 0},    {"core", 1},    {"pricelist", 2}, {"documents", 3}, {"reports", 4},
    {"attachments", 5}, {"economy", 5}, {"sitecosts", 5}, {"app", 6},
};

// Exceptions, each with its reason. A call that must go up goes through an UpwardCall
// (core/upwardcall.h) declared beside its caller and filled by app/.
const QSet<QString> AllowedUpwardIncludes = {
    // The settings file keeps the current documents' paths and rounding codes and the current site.
    "core/settings.cpp -> documents/currentdocuments.h",
    "core/settings.cpp -> sitecosts/currentsite.h",
};

// The headers naming the program's current documents: a routine takes the document it works on,
// and only the command layer (app/), the settings file and the entry routines that a command calls
// reach the current ones.
const QStringList CurrentDocumentHeaders = {"documents/currentdocuments.h", "sitecosts/currentsite.h"};

// Where those names are defined, and the settings file, which keeps the current paths and codes.
const QSet<QString> CurrentDocumentOwners = {"documents/documentstate.cpp", "documents/worksdata.cpp",
                                             "documents/rebarbook.cpp", "sitecosts/sitedata.cpp", "core/settings.cpp"};

// The other files that still reach the current documents by name; the list shrinks as they take
// the documents they work on. None is left: a new one needs a reason.
const QSet<QString> CurrentDocumentUsers = {};

// Entry-routine headers of a higher subsystem's service, which any folder may call: every table
// of the program prints through the grid report; the measurement book reads the fortnightly lists;
// the report windows put the document's cover before their pages; the category summary shows its
// charts.
const QSet<QString> ServiceHeaders = {"reports/gridreport.h", "economy/economyservices.h",
                                      "attachments/reportcovers.h", "sitecosts/chartservices.h"};

// Report units that compute or draw a report: they run without any window.
const QStringList ReportLogicUnits = {"graphicgridreport", "textgridreport", "gridexport", "reportsettings",
                                      "sheetcanvas",       "pdfbox",         "simplertf"};

QString SourceRoot()
{
    return QStringLiteral(VEMO_SOURCE_DIR);
}

QString ReadSource(const QString& relative)
{
    QFile file(SourceRoot() + QLatin1Char('/') + relative);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The project headers a file includes, as written ("core/messages.h").
QStringList ProjectIncludes(const QString& text)
{
    static const QRegularExpression include(QStringLiteral(R"re(^\s*#\s*include\s+"([a-z]+/[^"]+)")re"),
                                            QRegularExpression::MultilineOption);
    QStringList headers;
    for (auto it = include.globalMatch(text); it.hasNext();)
        headers << it.next().captured(1);
    return headers;
}

QStringList SourcesOf(const QString& folder)
{
    QStringList files;
    const QDir dir(SourceRoot() + QLatin1Char('/') + folder);
    for (const QString& name : dir.entryList({"*.h", "*.cpp"}, QDir::Files, QDir::Name))
        files << folder + QLatin1Char('/') + name;
    return files;
}

bool IsWindowHeader(const QString& header)
{
    // The message routines build their box only where one can be shown.
    if (header == QLatin1String("core/messages.h"))
        return false;
    static const QRegularExpression window(
        QStringLiteral(R"(:\s*public\s+(QDialog|QMainWindow|QWidget|PositionedDialog)\b)"));
    return window.match(ReadSource(header)).hasMatch();
}

TEST(IncludeDirection, EveryFolderIncludesOnlyItselfAndTheFoldersBelow)
{
    QStringList wrong;
    QSet<QString> allowedSeen;
    for (auto folder = FolderLevels.constBegin(); folder != FolderLevels.constEnd(); ++folder)
        for (const QString& file : SourcesOf(folder.key()))
            for (const QString& header : ProjectIncludes(ReadSource(file))) {
                const QString target = header.section(QLatin1Char('/'), 0, 0);
                if (!FolderLevels.contains(target)) {
                    wrong << file + " -> " + header + " (no such folder)";
                    continue;
                }
                if (target == folder.key() || FolderLevels.value(target) < folder.value() ||
                    ServiceHeaders.contains(header))
                    continue;
                const QString edge = file + " -> " + header;
                if (AllowedUpwardIncludes.contains(edge))
                    allowedSeen.insert(edge);
                else
                    wrong << edge;
            }
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join('\n').toStdString();
    // An exception nobody needs any more leaves the list.
    for (const QString& edge : AllowedUpwardIncludes)
        EXPECT_TRUE(allowedSeen.contains(edge)) << "unused exception: " << edge.toStdString();
}

TEST(IncludeDirection, OnlyTheAllowedFilesNameTheCurrentDocuments)
{
    QStringList wrong;
    QSet<QString> usersSeen;
    for (auto folder = FolderLevels.constBegin(); folder != FolderLevels.constEnd(); ++folder)
        for (const QString& file : SourcesOf(folder.key())) {
            const QStringList includes = ProjectIncludes(ReadSource(file));
            const bool names = std::any_of(CurrentDocumentHeaders.begin(), CurrentDocumentHeaders.end(),
                                           [&](const QString& header) { return includes.contains(header); });
            if (!names || folder.key() == QLatin1String("app") || CurrentDocumentOwners.contains(file))
                continue;
            if (CurrentDocumentUsers.contains(file))
                usersSeen.insert(file);
            else
                wrong << file;
        }
    EXPECT_TRUE(wrong.isEmpty()) << "take the document instead:\n" << wrong.join('\n').toStdString();
    // A file that no longer names them leaves the list, so that it only shrinks.
    for (const QString& file : CurrentDocumentUsers)
        EXPECT_TRUE(usersSeen.contains(file)) << "no longer a user: " << file.toStdString();
}

TEST(IncludeDirection, ReportLogicIncludesNoWindow)
{
    for (const QString& unit : ReportLogicUnits)
        for (const char* suffix : {".h", ".cpp"}) {
            const QString file = "reports/" + unit + suffix;
            const QString text = ReadSource(file);
            if (text.isEmpty())
                continue;
            for (const QString& header : ProjectIncludes(text))
                EXPECT_FALSE(IsWindowHeader(header)) << file.toStdString() << " includes " << header.toStdString();
        }
}

TEST(IncludeDirection, CoreBasicsFormNoCycle)
{
    // From the bottom up. A formula holds numbers, so the formulas sit above the number reading,
    // which reaches the evaluator through the pointer the formulas provide.
    const QMap<QString, int> levels = {{"core/messages", 0},
                                       {"core/texthelpers", 1},
                                       {"core/numberformat", 2},
                                       {"core/formula", 3},
                                       {"core/interfacecolours", 4}};
    for (auto unit = levels.constBegin(); unit != levels.constEnd(); ++unit)
        for (const char* suffix : {".h", ".cpp"})
            for (const QString& header : ProjectIncludes(ReadSource(unit.key() + suffix))) {
                const QString included = header.chopped(2);
                if (levels.contains(included)) {
                    EXPECT_LE(levels.value(included), unit.value())
                        << (unit.key() + suffix).toStdString() << " includes " << header.toStdString();
                }
            }
}

TEST(IncludeDirection, TheCheckSeesTheSources)
{
    // A moved source tree would make the two checks above pass on nothing.
    EXPECT_TRUE(ProjectIncludes(ReadSource("core/startup.cpp")).contains("core/startup.h"));
    EXPECT_TRUE(IsWindowHeader("app/mainwindow.h"));
    EXPECT_FALSE(IsWindowHeader("reports/gridreport.h"));
}

} // namespace
