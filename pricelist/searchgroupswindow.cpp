/*
 * Shows a price list's search groups as a tree, to pick one node or, with CheckBox1 checked, to
 * rename, insert, delete and drag nodes and append category names to them. It also holds the
 * command that asks for a code separator mask and builds the groups. PickSearchGroup reads the
 * slot's file as depth and text pairs, and FillSearchGroupTree turns them into nodes. The dialog
 * then runs modally. The chosen node's text and prefix leave through the out parameter and
 * SearchGroupPath. An edited tree is flattened back with SearchGroupTreeLines and written.
 * ApplyEditMode has to run again once the tree is filled, because it sets each node's editable
 * flag.
 */
#include "pricelist/searchgroupswindow.h"

#include "core/globalhelpers.h"
#include "core/interfacecolours.h"
#include "core/messages.h"
#include "core/settings.h"
#include "core/startup.h"
#include "core/texthelpers.h"
#include "core/textwindows.h"
#include "core/useraccess.h"
#include "core/widgethelpers.h"
#include "core/windowpositions.h"
#include "platform/dialoghook.h"
#include "pricelist/articleindex.h"
#include "pricelist/categories.h"
#include "pricelist/pricelistfiles.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// AppendCategoryName refuses nodes whose text already has this many characters or more. For
// example, "A1" (2 characters) can take a name, while "A1   Muri" (9 characters) can take no
// further one.
constexpr int NodeTextLimit = 9;

// Sets the object name and returns the same pointer, so a widget can be built, named and stored in
// one expression.
template <typename T> T* NamedGroupsControl(T* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Counts the ancestors: a top-level node has depth 0 and its child has depth 1.
int NodeDepth(const QTreeWidgetItem* node)
{
    int depth = 0;
    for (const QTreeWidgetItem* p = node->parent(); p; p = p->parent())
        ++depth;
    return depth;
}

// Detaches the node from its parent or from the top level without deleting it; the caller owns the
// returned item, sub-tree included.
QTreeWidgetItem* TakeNode(QTreeWidget* tree, QTreeWidgetItem* node)
{
    if (QTreeWidgetItem* parent = node->parent())
        return parent->takeChild(parent->indexOfChild(node));
    return tree->takeTopLevelItem(tree->indexOfTopLevelItem(node));
}

// Walks depth-first and puts each node before its children, which is the order FillSearchGroupTree
// expects to rebuild from.
void AppendLines(const QTreeWidgetItem* node, int depth, QList<SearchGroupLine>& lines)
{
    lines.append({depth, node->text(0)});
    for (int i = 0; i < node->childCount(); ++i)
        AppendLines(node->child(i), depth + 1, lines);
}

} // namespace

// Walks from the node up to the root and prepends each word, so the root's word comes first and
// the node's own word comes last.
QString SearchGroupNodePrefix(const QTreeWidgetItem* node)
{
    QString prefix;
    for (const QTreeWidgetItem* p = node; p; p = p->parent())
        prefix.prepend(SearchGroupWord(p->text(0)));
    return prefix;
}

bool DropSearchGroupNode(QTreeWidget* tree, QTreeWidgetItem* node, QTreeWidgetItem* target)
{
    // A missing node or target, or a drop onto itself, moves nothing.
    if (!node || !target || node == target)
        return false;
    for (const QTreeWidgetItem* p = target->parent(); p; p = p->parent())
        if (p == node)
            return false; // a node cannot go inside its own sub-tree
    // Example: a node at depth 2 dropped on a target at depth 2 or 3 goes before that target under
    // the target's parent. Dropped on a depth-1 target, it becomes that target's last child. Any
    // other depth is refused. A drop never lowers a node's depth and raises it by one at most, and
    // its children always move with it.
    const int nodeDepth = NodeDepth(node);
    const int targetDepth = NodeDepth(target);
    if (targetDepth == nodeDepth || targetDepth == nodeDepth + 1) {
        // The node is taken out before the target's index is read. When both share a parent and
        // the node comes first, its removal shifts the target's index, and reading the index
        // afterwards still puts the node just before the target.
        QTreeWidgetItem* taken = TakeNode(tree, node);
        if (QTreeWidgetItem* parent = target->parent())
            parent->insertChild(parent->indexOfChild(target), taken);
        else
            tree->insertTopLevelItem(tree->indexOfTopLevelItem(target), taken);
    } else if (targetDepth + 1 == nodeDepth) {
        target->addChild(TakeNode(tree, node));
    } else {
        return false;
    }
    // Makes the moved node current again, so a following pick or delete acts on it.
    tree->setCurrentItem(node);
    return true;
}

QList<SearchGroupLine> SearchGroupTreeLines(const QTreeWidget* tree)
{
    QList<SearchGroupLine> lines;
    // Top-level nodes start at depth 0; AppendLines adds one per level below.
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        AppendLines(tree->topLevelItem(i), 0, lines);
    return lines;
}

void FillSearchGroupTree(QTreeWidget* tree, const QList<SearchGroupLine>& lines)
{
    // Everything shown before is discarded, so calling this twice does not double the nodes.
    tree->clear();
    QList<QTreeWidgetItem*> path; // the last node seen at each depth
    QList<QTreeWidgetItem*> top;
    for (const SearchGroupLine& line : lines) {
        // A line deeper than one below the line above hangs under the deepest node there is.
        const int depth = std::min<int>(line.Depth, int(path.size()));
        auto* item = new QTreeWidgetItem(QStringList(line.Text));
        // Top-level items are collected and added in one call after the loop, while deeper items
        // attach straight to their parent in the path.
        if (depth == 0)
            top.append(item);
        else
            path[depth - 1]->addChild(item);
        // Cutting the path back to the new depth drops the nodes of the previous deeper branch, so
        // a later line can never attach to them. The new item then becomes the last node at its
        // depth.
        path.resize(depth);
        path.append(item);
    }
    tree->addTopLevelItems(top);
    tree->expandAll();
}

SearchGroupTree::SearchGroupTree(QWidget* parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setMouseTracking(true);
}

void SearchGroupTree::dropEvent(QDropEvent* event)
{
    // The dragged node is the current item, the one selected when the drag began. A refused drop
    // leaves the tree unchanged.
    QTreeWidgetItem* target = itemAt(event->position().toPoint());
    DropSearchGroupNode(this, currentItem(), target);
    // The view's own move handling is not run. Reporting IgnoreAction keeps the drag source from
    // removing the original item as it would after a completed move.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
}

TFormRicCat::TFormRicCat(int slot, QWidget* parent) : QDialog(parent), slot_(slot)
{
    setObjectName(QStringLiteral("TFormRicCat"));
    setWindowTitle(QStringLiteral("Gruppi per la Ricerca"));
    resize(620, 520);

    TreeView1 = NamedGroupsControl(new SearchGroupTree(this), "TreeView1");
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this] { NodeSelected(); });
    // A double click picks the node only outside edit mode; in edit mode it does nothing here.
    connect(TreeView1, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (!EditMode()) {
            confirmed_ = true;
            accept();
        }
    });

    auto* bottomRow = new QWidget(this);
    Label1 = NamedGroupsControl(new QLabel(bottomRow), "Label1");
    CheckBox2 = NamedGroupsControl(new QCheckBox(QStringLiteral("Selezione con un click"), bottomRow), "CheckBox2");
    // The quick-pick choice starts from the global and is written back to it by the destructor.
    CheckBox2->setChecked(CategorySearchQuickPick);
    CheckBox1 = NamedGroupsControl(new QCheckBox(QStringLiteral("Modifica Gruppi"), bottomRow), "CheckBox1");
    // Editing the tree rewrites the list's groups: only with the right to change price lists.
    CheckBox1->setEnabled(ModuleRightAllowsChanges(ModulePriceList));
    connect(CheckBox1, &QCheckBox::toggled, this, [this] { ApplyEditMode(); });
    auto* rowLayout = new QHBoxLayout(bottomRow);
    rowLayout->addWidget(Label1, 1);
    rowLayout->addWidget(CheckBox2);
    rowLayout->addWidget(CheckBox1);

    Panel3 = NamedGroupsControl(new QWidget(this), "Panel3");
    Label2 = NamedGroupsControl(new QLabel(Panel3), "Label2");
    BitBtn5 = MakeNamedButton(Panel3, "BitBtn5", QStringLiteral("Cancella"));
    auto* insertBox = NamedGroupsControl(new QGroupBox(QStringLiteral(" Inserisci "), Panel3), "GroupBoxInserisci");
    Edit1 = NamedGroupsControl(new QLineEdit(QStringLiteral("  . . .   "), insertBox), "Edit1");
    BitBtn3 = MakeNamedButton(insertBox, "BitBtn3", QStringLiteral("Gruppo"));
    BitBtn4 = MakeNamedButton(insertBox, "BitBtn4", QStringLiteral("Sottogruppo"));
    auto* insertLayout = new QHBoxLayout(insertBox);
    insertLayout->addWidget(Edit1);
    insertLayout->addWidget(BitBtn3);
    insertLayout->addWidget(BitBtn4);
    connect(BitBtn5, &QPushButton::clicked, this, &TFormRicCat::DeleteSelectedNode);
    connect(BitBtn3, &QPushButton::clicked, this, [this] { InsertGroup(false); });
    connect(BitBtn4, &QPushButton::clicked, this, [this] { InsertGroup(true); });

    CheckBox_crp = NamedGroupsControl(new QCheckBox(QStringLiteral("Corpo d'opera"), Panel3), "CheckBox_crp");
    CheckBox_cat = NamedGroupsControl(new QCheckBox(QStringLiteral("Categoria"), Panel3), "CheckBox_cat");
    CheckBox_sub = NamedGroupsControl(new QCheckBox(QStringLiteral("Sub-Categoria"), Panel3), "CheckBox_sub");
    ComboBox_crp = NamedGroupsControl(new QComboBox(Panel3), "ComboBox_crp");
    ComboBox_cat = NamedGroupsControl(new QComboBox(Panel3), "ComboBox_cat");
    ComboBox_sub = NamedGroupsControl(new QComboBox(Panel3), "ComboBox_sub");
    Button_crp = MakeNamedButton(Panel3, "Button_crp", QStringLiteral("<<"));
    Button_cat = MakeNamedButton(Panel3, "Button_cat", QStringLiteral("<<"));
    Button_sub = MakeNamedButton(Panel3, "Button_sub", QStringLiteral("<<"));
    CheckBox_auto = NamedGroupsControl(new QCheckBox(QStringLiteral("Rip. cat. in automatico"), Panel3), "CheckBox_auto");
    CheckBox3 = NamedGroupsControl(new QCheckBox(QStringLiteral("Salta prima parola"), Panel3), "CheckBox3");
    JvXPButton1 = MakeNamedButton(Panel3, "JvXPButton1", QStringLiteral("Vis. Num + Cat"));
    // Three parallel arrays indexed by level (0, 1, 2) let one loop wire each checkbox, combo and
    // "<<" button. The level is captured by value in each lambda.
    QCheckBox* boxes[3] = {CheckBox_crp, CheckBox_cat, CheckBox_sub};
    QComboBox* combos[3] = {ComboBox_crp, ComboBox_cat, ComboBox_sub};
    QPushButton* buttons[3] = {Button_crp, Button_cat, Button_sub};
    auto* panelLayout = new QGridLayout(Panel3);
    panelLayout->addWidget(Label2, 0, 0);
    panelLayout->addWidget(BitBtn5, 0, 1);
    panelLayout->addWidget(insertBox, 0, 2, 1, 2);
    for (int level = 0; level < 3; ++level) {
        combos[level]->setEditable(false);
        combos[level]->setMinimumWidth(260);
        connect(boxes[level], &QCheckBox::toggled, this, [this] { UpdateCategoryPanel(); });
        // activated fires only on a user's choice, so the setCurrentIndex(-1) in
        // FillCategoryCombos does not trigger an append or a clipboard copy.
        connect(combos[level], &QComboBox::activated, this, [this, level] { ComboChosen(level); });
        connect(buttons[level], &QPushButton::clicked, this, [this, level] { AppendCategoryName(level); });
        panelLayout->addWidget(boxes[level], level + 1, 0);
        panelLayout->addWidget(combos[level], level + 1, 1, 1, 2);
        panelLayout->addWidget(buttons[level], level + 1, 3);
    }
    panelLayout->addWidget(CheckBox_auto, 4, 0);
    panelLayout->addWidget(CheckBox3, 4, 1);
    panelLayout->addWidget(JvXPButton1, 4, 2);
    connect(CheckBox_auto, &QCheckBox::toggled, this, [this] { UpdateCategoryPanel(); });
    connect(JvXPButton1, &QPushButton::clicked, this, &TFormRicCat::ShowNumberedCategories);

    auto* panel1 = new GradientPanel(this);
    Panel1 = NamedGroupsControl(panel1, "Panel1");
    BitBtn1 = MakeNamedButton(Panel1, "BitBtn1", QStringLiteral("OK"));
    BitBtn2 = MakeNamedButton(Panel1, "BitBtn2", QStringLiteral("Annulla"));
    // confirmed_ is what PickSearchGroup checks after the modal run, so both OK and a pick by
    // double click or quick pick set it before closing.
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        confirmed_ = true;
        accept();
    });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    auto* okLayout = new QHBoxLayout(Panel1);
    okLayout->addStretch();
    okLayout->addWidget(BitBtn1);
    okLayout->addWidget(BitBtn2);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(TreeView1, 1);
    layout->addWidget(bottomRow);
    layout->addWidget(Panel3);
    layout->addWidget(Panel1);
    InstallInterfaceColours(this);
    // Runs once every widget exists, to hide the edit panel at start. The tree is still empty
    // here, so PickSearchGroup calls it again after filling.
    ApplyEditMode();
}

TFormRicCat::~TFormRicCat()
{
    // Stores the quick-pick state for the next time the dialog is opened.
    CategorySearchQuickPick = CheckBox2->isChecked();
}

bool TFormRicCat::EditMode() const
{
    return CheckBox1->isChecked();
}

void TFormRicCat::ApplyEditMode()
{
    const bool edit = EditMode();
    Panel3->setVisible(edit);
    // Quick pick is ignored in edit mode (NodeSelected checks it), so its checkbox is hidden
    // there.
    CheckBox2->setVisible(!edit);
    TreeView1->setEditTriggers(edit ? QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked
                                    : QAbstractItemView::NoEditTriggers);
    TreeView1->setDragDropMode(edit ? QAbstractItemView::InternalMove : QAbstractItemView::NoDragDrop);
    // In edit mode OK is not the default button, so Enter pressed while typing a node or Edit1
    // does not close the dialog.
    BitBtn1->setDefault(!edit);
    // Walks every node with an explicit stack and sets or clears ItemIsEditable. The edit triggers
    // alone do not make a node editable.
    for (int i = 0; i < TreeView1->topLevelItemCount(); ++i) {
        QList<QTreeWidgetItem*> pending{TreeView1->topLevelItem(i)};
        while (!pending.isEmpty()) {
            QTreeWidgetItem* item = pending.takeLast();
            item->setFlags(edit ? item->flags() | Qt::ItemIsEditable : item->flags() & ~Qt::ItemIsEditable);
            for (int c = 0; c < item->childCount(); ++c)
                pending.append(item->child(c));
        }
    }
    // The combos are refilled from the slot's category lists each time edit mode is switched on.
    // This also replaces a numbered view with the plain names.
    if (edit)
        FillCategoryCombos(false);
    UpdateCategoryPanel();
}

void TFormRicCat::FillCategoryCombos(bool numbered)
{
    // A numbered fill reuses the lists already loaded. That button sits in Panel3, which is
    // visible only in edit mode, after ApplyEditMode has already made a plain fill.
    if (!numbered)
        LoadCategoryLists(slot_);
    QComboBox* combos[3] = {ComboBox_crp, ComboBox_cat, ComboBox_sub};
    for (int level = 0; level < 3; ++level) {
        combos[level]->clear();
        // Entries run from index 1 to CategoryCount, and blank ones are skipped. A combo position
        // therefore need not equal the category number, which the numbered labels show.
        for (int index = 1; index <= CategoryCount; ++index) {
            if (IsBlank(CategoryLists[level][index]))
                continue;
            combos[level]->addItem(numbered ? CategoryLabel(level, index, 70)
                                            : SentenceCase(CategoryLists[level][index]));
        }
        // No entry is shown as chosen, so the first user choice always counts as a change.
        combos[level]->setCurrentIndex(-1);
    }
    categoriesFilled_ = true;
}

void TFormRicCat::ShowNumberedCategories()
{
    FillCategoryCombos(true);
    JvXPButton1->setVisible(false);
    // The "used" property keeps UpdateCategoryPanel from showing the button again for this dialog.
    JvXPButton1->setProperty("used", true);
}

void TFormRicCat::UpdateCategoryPanel()
{
    QCheckBox* boxes[3] = {CheckBox_crp, CheckBox_cat, CheckBox_sub};
    QComboBox* combos[3] = {ComboBox_crp, ComboBox_cat, ComboBox_sub};
    QPushButton* buttons[3] = {Button_crp, Button_cat, Button_sub};
    bool any = false;
    for (int level = 0; level < 3; ++level) {
        const bool on = boxes[level]->isChecked();
        combos[level]->setVisible(on);
        buttons[level]->setVisible(on);
        // CheckBox_auto appears only when at least one level is shown, and CheckBox3 only when
        // auto is also checked.
        any = any || on;
    }
    CheckBox_auto->setVisible(any);
    JvXPButton1->setVisible(any && !JvXPButton1->property("used").toBool());
    CheckBox3->setVisible(any && CheckBox_auto->isChecked());
}

void TFormRicCat::ComboChosen(int level)
{
    QComboBox* combos[3] = {ComboBox_crp, ComboBox_cat, ComboBox_sub};
    // With automatic append on, a choice goes straight into the current node's text. Otherwise the
    // name is only copied to the clipboard for pasting while a node is being edited.
    if (CheckBox_auto->isChecked()) {
        AppendCategoryName(level);
        return;
    }
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(combos[level]->currentText());
}

void TFormRicCat::AppendCategoryName(int level)
{
    QComboBox* combos[3] = {ComboBox_crp, ComboBox_cat, ComboBox_sub};
    QString name = combos[level]->currentText();
    QTreeWidgetItem* node = TreeView1->currentItem();
    // Nothing happens outside edit mode, with a blank name, with no current node, or when the node
    // text has reached NodeTextLimit.
    if (!EditMode() || IsBlank(name) || !node || node->text(0).size() >= NodeTextLimit)
        return;
    if (CheckBox3->isChecked())
        name = TextAfterFirstWord(name);
    // Three blanks separate the name, which is cut to 60 characters. For example, "A1" with
    // "Scavi" becomes "A1   Scavi".
    node->setText(0, node->text(0) + QStringLiteral("   ") + SentenceCase(name.left(60)));
}

void TFormRicCat::NodeSelected()
{
    QTreeWidgetItem* node = TreeView1->currentItem();
    if (!node)
        return;
    // With quick pick on and edit mode off, selecting any node except the first top-level one
    // closes the dialog as confirmed.
    if (CheckBox2->isChecked() && !EditMode() && node != TreeView1->topLevelItem(0)) {
        confirmed_ = true;
        accept();
        return;
    }
    const QString prefix = SearchGroupNodePrefix(node);
    Label1->setText(QStringLiteral("Codice  ") + prefix);
    // Label2 shows the prefix cut to 18 characters, and only while editing.
    if (EditMode())
        Label2->setText(TruncateWithEllipsis(prefix, 18));
}

void TFormRicCat::InsertGroup(bool child)
{
    QString text = TrimBlanks(Edit1->text());
    // An empty entry gives a placeholder text, so no node is ever inserted empty.
    if (text.isEmpty())
        text = QStringLiteral("  ...  ");
    auto* item = new QTreeWidgetItem(QStringList(text));
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    QTreeWidgetItem* selected = TreeView1->currentItem();
    // With no selection the node goes to the top level. As a sibling it is appended at the end of
    // the selected node's parent, not right after the selected node.
    if (!selected)
        TreeView1->addTopLevelItem(item);
    else if (child)
        selected->addChild(item);
    else if (QTreeWidgetItem* parent = selected->parent())
        parent->addChild(item);
    else
        TreeView1->addTopLevelItem(item);
    // Expanding the selected node keeps a new child visible. Making the new item current updates
    // the code labels through NodeSelected.
    if (selected)
        TreeView1->expandItem(selected);
    TreeView1->setCurrentItem(item);
}

void TFormRicCat::DeleteSelectedNode()
{
    QTreeWidgetItem* node = TreeView1->currentItem();
    if (!node)
        return;
    // Deletes the node together with its whole sub-tree, without asking.
    delete TakeNode(TreeView1, node);
}

void PickSearchGroup(int slot, QString& group)
{
    // The outputs are cleared first, so a cancel or a confirm with no current node leaves both
    // empty.
    group.clear();
    SearchGroupPath.clear();
    SetSearchGroupSlot(slot);
    TFormRicCat form(slot);
    const QString path = SearchGroupsFile(slot);
    QList<SearchGroupLine> lines;
    // If the file cannot be read, the tree simply stays empty.
    if (ReadSearchGroupsFile(path, lines))
        FillSearchGroupTree(form.TreeView1, lines);
    // Runs again now that nodes exist, so they get the editable flag and the panel matches the
    // checkbox.
    form.ApplyEditMode();
    form.JvXPButton1->setProperty("used", false);
    form.UpdateCategoryPanel();
    const FormGeometry loaded = PlaceWindow(&form, form.objectName());
    DialogHook::ExecModal(&form);
    SaveWindowPosition(&form, form.objectName(), loaded);
    // A cancel returns here, before the save, so edits made in the tree are discarded.
    if (!form.Confirmed())
        return;
    if (QTreeWidgetItem* node = form.TreeView1->currentItem()) {
        group = node->text(0);
        SearchGroupPath = SearchGroupNodePrefix(node).replace(QLatin1Char('\\'), QLatin1Char(' '));
    }
    // The tree is saved only when edit mode is still on at closing and the access check passes. A
    // failed write is reported to the user, not returned.
    if (form.EditMode() && CheckModuleAccess(ModulePriceList, true, true)) {
        QString error;
        if (!WriteSearchGroupsFile(path, SearchGroupTreeLines(form.TreeView1), &error))
            ReportError(QStringLiteral("Gruppi di ricerca non salvati [") + QDir::toNativeSeparators(path) +
                        QStringLiteral("]: ") + error);
    }
}

void CreateSearchGroupsCommand()
{
    const int slot = ActivePriceListSlot;
    // Existing groups are rebuilt only after the user confirms the overwrite.
    if (HasSearchGroups(slot) && !AskYesNo(QStringLiteral("Confermi RISCRITTURA indici per gruppi di ricerca")))
        return;
    const TArticleIndexNode* first = ArticleIndex[slot].Head;
    // The first article code in the index is shown as an example; with an empty index none is
    // shown.
    const QString example = first ? QStringLiteral(" (Es. ") + first->ItemCode + QStringLiteral(")") : QString();
    bool withoutSeparator = false;
    bool withBlank = false;
    QString pattern;
    AnalyseCodeSeparators(first, withoutSeparator, withBlank, pattern);
    if (withoutSeparator)
        ShowNotice(QStringLiteral("Attenzione! Esiste un codice articolo senza separatori"));
    if (withBlank)
        ShowNotice(QStringLiteral("Attenzione! Un codice articolo contiene spazi all'interno"));
    QString answer;
    InputStringConfirmed = false;
    InputString(QStringLiteral("Crea gruppi di ricerca"),
                QStringLiteral("Caratteri separatori del codice alfanumerico") + example, pattern, false, 14, answer);
    // An empty entry comes back as the hidden-field marker, which is no mask.
    if (answer == HiddenFieldMarker)
        answer.clear();
    // The mask is stored before the checks that follow, so a cancelled or blank entry still
    // replaces the previous mask.
    SearchGroupCodeMask = answer;
    if (!InputStringConfirmed || IsBlank(answer))
        return;
    CreateSearchGroups(slot);
    // The main window is repainted once the groups have been built.
    if (QMainWindow* main = ProgramMainWindow())
        main->update();
}
