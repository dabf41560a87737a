/*
 * Shows a list of strings as radio buttons in a frame, one chosen at a time, and tracks the choice
 * by index, -1 for none. Each button's id in the exclusive button group is its position, so the
 * idToggled handler alone records choices, whether made by a click or by SetItemIndex.
 */
#include "platform/radiogroup.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

RadioGroup::RadioGroup(const QString& caption, QWidget* parent) : QGroupBox(caption, parent)
{
    group_ = new QButtonGroup(this);
    group_->setExclusive(true);
    layout_ = new QGridLayout(this);
    layout_->setContentsMargins(6, 4, 6, 4);
    layout_->setSpacing(2);
    // Unchecking the previous button also toggles, with checked false, and is ignored; checking
    // the id already chosen emits nothing.
    connect(group_, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked && id != index_) {
            index_ = id;
            emit itemIndexChanged(id);
        }
    });
}

void RadioGroup::SetItems(const QStringList& items)
{
    for (QRadioButton* b : buttons_) {
        group_->removeButton(b);
        delete b;
    }
    buttons_.clear();
    items_ = items;
    const int old = index_;
    index_ = -1;
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items.at(i), this);
        b->setObjectName(QStringLiteral("RadioItem%1").arg(i));
        group_->addButton(b, i);
        buttons_.append(b);
    }
    Relayout();
    // The new buttons all start unchecked, so -1 is reported only when something was chosen
    // before.
    if (old != -1)
        emit itemIndexChanged(-1);
}

void RadioGroup::SetItemIndex(int index)
{
    if (index < 0 || index >= buttons_.size()) {
        if (index_ == -1)
            return;
        // An exclusive group keeps its checked button from being unchecked, so exclusivity is off
        // while all are cleared.
        group_->setExclusive(false);
        for (QRadioButton* b : buttons_)
            b->setChecked(false);
        group_->setExclusive(true);
        index_ = -1;
        emit itemIndexChanged(-1);
        return;
    }
    if (index == index_)
        return;
    buttons_.at(index)->setChecked(true); // the toggled signal records and reports it
}

void RadioGroup::SetColumns(int columns)
{
    columns_ = std::max(1, columns);
    Relayout();
}

QRadioButton* RadioGroup::Button(int index) const
{
    return index >= 0 && index < buttons_.size() ? buttons_.at(index) : nullptr;
}

void RadioGroup::Relayout()
{
    for (QRadioButton* b : buttons_)
        layout_->removeWidget(b);
    // Buttons fill column by column: 5 items in 2 columns give 3 rows, with items 0 to 2 in column
    // 0 and items 3 and 4 in column 1.
    const int rows = (int(buttons_.size()) + columns_ - 1) / columns_;
    for (int i = 0; i < buttons_.size(); ++i)
        layout_->addWidget(buttons_.at(i), rows > 0 ? i % rows : 0, rows > 0 ? i / rows : 0);
}
