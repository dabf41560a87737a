#pragma once
#include "core/windowpositions.h"

#include <QString>
#include <QTextBrowser>
#include <array>

class QMenu;
class QPushButton;
class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;

// The shared modal help window: a page of the HTML manual (folder "Manuale" in the program
// folder) beside the tree of topics read from the topic file. Pages are shown by a text
// browser that runs no script and reads nothing outside the manual folder.

// Link of each topic id, slots 1 to 300 (slot 0 unused); cleared when the window opens.
extern std::array<QString, 301> HelpLinks;

struct HelpTopic
{
    int Depth = 0;
    int Id = 0;
    QString Title;
    QString Link;
};

// One node per non-empty line: the depth is the count of leading tabs and spaces, a line
// deeper than one level below the line before is attached at the deepest level available.
// Then "id|title|link", the link cut at 3000 characters. False when the file cannot be read.
bool ReadHelpTopics(const QString& path, QList<HelpTopic>& topics);
// Splits "id|title|link" (without indentation); an id that is no number reads as 0.
HelpTopic ParseHelpTopicLine(const QString& text);
// The folder "Manuale" in the program folder (resolved without regard to case), with no final "/".
QString HelpManualFolder();
// The full path of a manual page named relative to the manual folder (or to `baseFolder`,
// inside it), "\" read as "/"; empty when the page would leave the folder or is no .htm/.html
// page. A "#fragment" is cut off into `fragment`.
QString ResolveHelpPage(const QString& page, const QString& baseFolder = QString(), QString* fragment = nullptr);

// The page browser: loads pages and their pictures only from inside the manual folder and
// shows a short page of its own for a missing or refused one.
class HelpBrowser : public QTextBrowser
{
    Q_OBJECT
public:
    explicit HelpBrowser(QWidget* parent = nullptr);
    QVariant loadResource(int type, const QUrl& name) override;
};

class TFormHelpHtml : public PositionedDialog
{
    Q_OBJECT
public:
    explicit TFormHelpHtml(QWidget* parent = nullptr);

    QWidget* Panel1n = nullptr;
    QPushButton* BitBtn_Ind = nullptr;
    QPushButton* BitBtn_Av = nullptr;
    QTreeWidget* TreeView1 = nullptr;
    QPushButton* JvXPButton_ex = nullptr;
    QPushButton* JvXPButton_st = nullptr;
    QSplitter* JvOutlookSplitter1 = nullptr;
    HelpBrowser* WebBrowser1 = nullptr;
    QMenu* PopupMenu1 = nullptr;

    // Fills the tree and the link slots from the topics.
    void LoadTopics(const QList<HelpTopic>& topics);
    // Shows a page named relative to the manual folder.
    void ShowPage(const QString& page);
    // The full path of the page shown now ("" when none or refused).
    QString CurrentPagePath() const { return currentPath_; }
    // What selecting a node does (the tree's mouse selection calls it).
    void FollowNode(QTreeWidgetItem* item);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ShowResolvedPage(const QString& path, const QString& fragment);
    void LinkClicked(const QUrl& url);
    void Explore();
    void Print();
    QString currentPath_;
};

void OpenHelpWindow(const QString& caption, const QString& topicFileName, const QString& page);
// Blank topic: ReportError "Help non trovato". A topic without extension gets ".html".
void ShowHelpTopic(const QString& topic);
void ShowHtmlManual();
bool IsHtmlManualPresent();

class QPrinter;
// The print dialog of the windows that print (print to file offered), run through the dialog
// hook; true when the user confirmed it.
bool ExecPrintDialog(QPrinter& printer, QWidget* parent);
