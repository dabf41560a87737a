#pragma once
#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QGridLayout;
class QRadioButton;

// A framed group of radio buttons chosen by index, laid out in columns: the radio groups of
// the windows. -1 means no item chosen.
class RadioGroup : public QGroupBox
{
    Q_OBJECT
public:
    explicit RadioGroup(const QString& caption = QString(), QWidget* parent = nullptr);

    void SetItems(const QStringList& items);
    QStringList Items() const { return items_; }
    int Count() const { return int(items_.size()); }
    int ItemIndex() const { return index_; }
    // Chooses an item (or none for an index outside the items); itemIndexChanged follows a change.
    void SetItemIndex(int index);
    void SetColumns(int columns);
    QRadioButton* Button(int index) const;

signals:
    // The chosen item changed, by the user or by SetItemIndex.
    void itemIndexChanged(int index);

private:
    void Relayout();

    QStringList items_;
    QList<QRadioButton*> buttons_;
    QButtonGroup* group_ = nullptr;
    QGridLayout* layout_ = nullptr;
    int columns_ = 1;
    int index_ = -1;
};
