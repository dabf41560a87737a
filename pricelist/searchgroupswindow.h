#pragma once
// The window "Gruppi per la Ricerca" (`TFormRicCat`): the search groups of a price list as a
// tree, to pick a group from and to edit; and the main window's "Crea Gruppi di Ricerca".
#include "pricelist/searchgroups.h"

#include <QDialog>
#include <QTreeWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidgetItem;
class QWidget;

// Shows the tree of the slot's list; on OK `group` is the selected node's text and
// `SearchGroupPath` its code prefix (blanks back in place of "\"). An edited tree is saved.
void PickSearchGroup(int slot, QString& group);

// The main window's command: asks before replacing a tree, proposes the code's separators as the
// mask, and builds the groups of the active list.
void CreateSearchGroupsCommand();

// The code prefix of a node: the first words of its ancestors' texts and its own, joined.
QString SearchGroupNodePrefix(const QTreeWidgetItem* node);

// Moves `node` when dropped on `target`: before the target at the same level or one level
// deeper, as its last child when the target is one level higher; false (nothing moved) otherwise.
bool DropSearchGroupNode(QTreeWidget* tree, QTreeWidgetItem* node, QTreeWidgetItem* target);

// The tree's nodes in file order and back.
QList<SearchGroupLine> SearchGroupTreeLines(const QTreeWidget* tree);
void FillSearchGroupTree(QTreeWidget* tree, const QList<SearchGroupLine>& lines);

class SearchGroupTree : public QTreeWidget
{
    Q_OBJECT
public:
    explicit SearchGroupTree(QWidget* parent = nullptr);

protected:
    void dropEvent(QDropEvent* event) override;
};

class TFormRicCat : public QDialog
{
    Q_OBJECT
public:
    explicit TFormRicCat(int slot, QWidget* parent = nullptr);
    ~TFormRicCat() override;

    void ApplyEditMode();
    void UpdateCategoryPanel();
    void NodeSelected();
    void InsertGroup(bool child);
    void DeleteSelectedNode();
    // The button of a category combo box (0 works body, 1 category, 2 sub-category).
    void AppendCategoryName(int level);
    void ShowNumberedCategories();
    bool Confirmed() const { return confirmed_; }
    bool EditMode() const;

    SearchGroupTree* TreeView1 = nullptr;
    QLabel* Label1 = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QWidget* Panel3 = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* BitBtn5 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QPushButton* BitBtn3 = nullptr;
    QPushButton* BitBtn4 = nullptr;
    QCheckBox* CheckBox_crp = nullptr;
    QCheckBox* CheckBox_cat = nullptr;
    QCheckBox* CheckBox_sub = nullptr;
    QComboBox* ComboBox_crp = nullptr;
    QComboBox* ComboBox_cat = nullptr;
    QComboBox* ComboBox_sub = nullptr;
    QPushButton* Button_crp = nullptr;
    QPushButton* Button_cat = nullptr;
    QPushButton* Button_sub = nullptr;
    QCheckBox* CheckBox_auto = nullptr;
    QCheckBox* CheckBox3 = nullptr;
    QPushButton* JvXPButton1 = nullptr;
    QWidget* Panel1 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;

private:
    void FillCategoryCombos(bool numbered);
    void ComboChosen(int level);
    int slot_;
    bool confirmed_ = false;
    bool categoriesFilled_ = false;
};
