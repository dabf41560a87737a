/*
 * Checks the hook that stands in for modal dialogs. With nothing queued, ExecModal rejects at once
 * and records a "modal" message, and a queued action decides the result. Answers and file names
 * come back in the order queued. An action that leaves its window open fails the test, naming the
 * window, and the window ends hidden and rejected.
 */
#include "platform/dialoghook.h"

#include <QDialog>
#include <QLineEdit>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

TEST(DialogHook, ModalWindowsNeverBlockInTests)
{
    QDialog dialog;
    dialog.setObjectName("TFormProva");
    EXPECT_EQ(DialogHook::ExecModal(&dialog), QDialog::Rejected);
    ASSERT_EQ(DialogHook::Messages().size(), 1);
    EXPECT_EQ(DialogHook::Messages()[0].kind, QStringLiteral("modal"));

    auto* edit = new QLineEdit(&dialog);
    edit->setObjectName("Edit1");
    DialogHook::QueueModalAction([](QDialog* d) {
        d->findChild<QLineEdit*>("Edit1")->setText("scritto");
        d->accept();
    });
    EXPECT_EQ(DialogHook::ExecModal(&dialog), QDialog::Accepted);
    EXPECT_EQ(edit->text(), QStringLiteral("scritto"));
}

TEST(DialogHook, QueuesAnswerInOrder)
{
    DialogHook::QueueAnswer(1);
    DialogHook::QueueAnswer(2);
    DialogHook::QueueFileName("/tmp/a.c6d");
    EXPECT_EQ(DialogHook::TakeAnswer(), 1);
    EXPECT_EQ(DialogHook::TakeAnswer(), 2);
    // An empty answer queue gives nullopt, not a default number.
    EXPECT_EQ(DialogHook::TakeAnswer(), std::nullopt);
    EXPECT_EQ(DialogHook::TakeFileName(), QStringLiteral("/tmp/a.c6d"));
}

TEST(DialogHook, ActionThatLeavesItsWindowOpenFailsTheTestInsteadOfHanging)
{
    // Static, since the statement of EXPECT_NONFATAL_FAILURE may not refer to local non-static
    // variables.
    static QDialog* dialog = nullptr;
    static int result = -1;
    QDialog window;
    window.setObjectName("TFormLasciata");
    dialog = &window;
    EXPECT_NONFATAL_FAILURE(
        {
            DialogHook::QueueModalAction([](QDialog*) {});
            result = DialogHook::ExecModal(dialog);
        },
        "TFormLasciata");
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_FALSE(window.isVisible());
    ASSERT_FALSE(DialogHook::Messages().isEmpty());
    EXPECT_EQ(DialogHook::Messages().last().kind, "left open");
    EXPECT_EQ(DialogHook::Messages().last().text, "TFormLasciata");
}
