#include "platform/wheelrule.h"

#include "support/dialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

namespace {

QComboBox* NewList(QWidget* parent, bool editable)
{
    auto* list = new QComboBox(parent);
    list->setEditable(editable);
    list->addItems({QStringLiteral("uno"), QStringLiteral("due"), QStringLiteral("tre")});
    list->setCurrentIndex(1);
    return list;
}

// A panel taller than the area that scrolls it, as the windows' pages are: a line edit at its top holds the focus,
// a box whose value the wheel turns lies below it.
TEST(WheelRule, ABoxTakesTheWheelOnlyWithTheFocusAndOtherwiseThePanelScrolls)
{
    struct Case
    {
        const char* name;
        std::function<QWidget*(QWidget*)> make;
        std::function<QString(QWidget*)> value;
    };
    const Case cases[] = {
        {"number box",
         [](QWidget* p) {
             auto* box = new QSpinBox(p);
             box->setRange(-99, 99);
             box->setValue(7);
             return box;
         },
         [](QWidget* w) { return QString::number(static_cast<QSpinBox*>(w)->value()); }},
        {"decimal number box",
         [](QWidget* p) {
             auto* box = new QDoubleSpinBox(p);
             box->setValue(7.5);
             return box;
         },
         [](QWidget* w) { return QString::number(static_cast<QDoubleSpinBox*>(w)->value()); }},
        {"date box", [](QWidget* p) { return new QDateEdit(QDate(2024, 3, 4), p); },
         [](QWidget* w) { return static_cast<QDateEdit*>(w)->date().toString(Qt::ISODate); }},
        {"drop-down list", [](QWidget* p) { return NewList(p, false); },
         [](QWidget* w) { return static_cast<QComboBox*>(w)->currentText(); }},
        {"editable drop-down list", [](QWidget* p) { return NewList(p, true); },
         [](QWidget* w) { return static_cast<QComboBox*>(w)->currentText(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QScrollArea area;
        auto* panel = new QWidget;
        auto* layout = new QVBoxLayout(panel);
        auto* edit = new QLineEdit(panel);
        layout->addWidget(edit);
        QWidget* box = c.make(panel);
        layout->addWidget(box);
        layout->addSpacing(1000);
        area.setWidget(panel);
        area.setWidgetResizable(true);
        area.resize(300, 300);
        area.show();
        QApplication::setActiveWindow(&area);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&area));
        PressAt(edit, edit->rect().center());
        ASSERT_TRUE(edit->hasFocus());
        QScrollBar* bar = area.verticalScrollBar();
        ASSERT_EQ(bar->value(), 0);
        const QString value = c.value(box);

        // Turned over the box while the focus is elsewhere: the panel scrolls, the box keeps its value and the
        // focus stays where it was.
        TurnWheel(box, box->rect().center(), -1);
        EXPECT_EQ(c.value(box), value);
        EXPECT_GT(bar->value(), 0);
        EXPECT_TRUE(edit->hasFocus());

        // Reached with Tab, the box has the focus and takes the wheel; the panel stays.
        QTest::keyClick(edit, Qt::Key_Tab);
        ASSERT_TRUE(box->hasFocus());
        const int scrolled = bar->value();
        TurnWheel(box, box->rect().center(), -1);
        EXPECT_NE(c.value(box), value);
        EXPECT_EQ(bar->value(), scrolled);
    }
}

} // namespace
