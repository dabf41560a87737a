#include "core/shownfigures.h"

#include "core/numberformat.h"

#include <QLineEdit>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

// An edit field shown a figure gives it back whole while it shows what it was shown as: left alone,
// or typed into and brought back by hand to the very same text. Another text typed, or the program
// writing any other text over it (a typed figure rewritten by its code included), is read as it
// stands.
TEST(ShownFigures, AFieldGivesBackTheWholeFigureOnlyWhileItShowsWhatItWasShownAs)
{
    const bool separator = SpaceThousandsSeparator;
    SpaceThousandsSeparator = false;
    const struct
    {
        const char* name;
        std::function<void(QLineEdit&)> act;
        double taken;
    } cases[] = {
        {"left alone", [](QLineEdit&) {}, 1234.567},
        {"the shown text typed again",
         [](QLineEdit& e) {
             e.selectAll();
             QTest::keyClicks(&e, "1.234,57");
         },
         1234.567},
        {"a character typed and taken back",
         [](QLineEdit& e) {
             e.end(false);
             QTest::keyClicks(&e, "1");
             QTest::keyClick(&e, Qt::Key_Backspace);
         },
         1234.567},
        {"another text typed",
         [](QLineEdit& e) {
             e.selectAll();
             QTest::keyClicks(&e, "1234,57");
         },
         1234.57},
        {"another text typed, then written by its code as shown",
         [](QLineEdit& e) {
             e.selectAll();
             QTest::keyClicks(&e, "1234,57");
             e.setText(FormatNumber(12, true, 1234.57));
         },
         1234.57},
        {"another text written by the program and the shown one again",
         [](QLineEdit& e) {
             e.setText("7");
             e.setText("1.234,57");
         },
         1234.57},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QLineEdit edit;
        ShowFigure(edit, 1234.567, 12, true);
        ASSERT_EQ(edit.text(), "1.234,57");
        c.act(edit);
        bool failed = false;
        EXPECT_EQ(TakeFigure(edit, 12, failed), c.taken);
        EXPECT_FALSE(failed);
        double read = 0;
        EXPECT_TRUE(ReadFigure(edit, read, 12));
        EXPECT_EQ(read, c.taken);
    }

    // Shown again, the field stands for the new figure; a text that is no number reads as none.
    QLineEdit edit;
    ShowFigure(edit, 1, 12, true);
    ShowFigure(edit, 2.125, 12, true);
    bool failed = false;
    EXPECT_EQ(TakeFigure(edit, 12, failed), 2.125);
    edit.setText("abc");
    double read = 5;
    EXPECT_FALSE(ReadFigure(edit, read, 12));
    EXPECT_EQ(read, 5);
    EXPECT_EQ(TakeFigure(edit, 12, failed), 0);
    EXPECT_TRUE(failed);

    // A figure a table keeps as text comes back as that text.
    ShowFigureText(edit, "1.234,57", "1234,567");
    EXPECT_EQ(TakeFigureText(edit), "1234,567");
    edit.selectAll();
    QTest::keyClicks(&edit, "5");
    EXPECT_EQ(TakeFigureText(edit), "5");
    SpaceThousandsSeparator = separator;
}

} // namespace
