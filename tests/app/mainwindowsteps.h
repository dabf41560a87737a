#pragma once
// Steps a user takes through the started program's main window, shared by its tests.
#include "app/mainwindow.h"
#include "core/useraccess.h"
#include "platform/dialoghook.h"
#include "pricelist/articlecard.h"
#include "support/startedprogram.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>
#include <initializer_list>

// The login dialog's next answer: the user MARIO with his password.
inline void QueueMarioLogin()
{
    DialogHook::QueueModalAction([](QDialog* dialog) {
        dialog->findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(QStringLiteral("MARIO"));
        dialog->findChild<QLineEdit*>(QStringLiteral("Edit2"))->setText(QStringLiteral("SEGRETO"));
        dialog->accept();
    });
}

// Access control on, with the one user MARIO of the given rights, who logs in at the next start.
inline void AddMarioWithRights(const QString& rights)
{
    UserAccounts = UserAccountTable();
    UserAccounts.AccessControlOn = true;
    UserAccount& user = UserAccounts.Slots[1];
    user.UserName = QStringLiteral("MARIO");
    user.Rights = rights;
    ASSERT_TRUE(SetUserPassword(user, QStringLiteral("SEGRETO")));
    ASSERT_TRUE(SaveUserAccounts());
    QueueMarioLogin();
}

struct ArticleTyped
{
    const char *number, *code, *price, *unit, *description;
};

// "Nuovo" of "El. Prezzi" on the list `base` (no extension), the articles typed into the card
// that opens on it. False when the card did not open.
inline bool NewPriceListWithArticles(TForm1* main, const QString& base, std::initializer_list<ArticleTyped> articles)
{
    bool cardShown = false;
    DialogHook::QueueFileName(base + QStringLiteral(".e7p"));
    DialogHook::QueueModalAction([&](QDialog* d) {
        auto* card = qobject_cast<TForm5*>(d);
        ASSERT_TRUE(card);
        cardShown = true;
        for (const ArticleTyped& a : articles) {
            card->Edit1->setText(QString::fromLatin1(a.number));
            card->Edit2->setText(QString::fromLatin1(a.code));
            card->Memo2->setPlainText(QString::fromLatin1(a.description));
            card->Edit3->setText(QString::fromLatin1(a.price));
            card->ComboBox1->setEditText(QString::fromLatin1(a.unit));
            card->BitBtnSalva->click();
        }
        card->BitBtnFine->click();
    });
    main->MenuItem(QStringLiteral("Nuovo3"))->trigger();
    PumpEvents();
    return cardShown;
}
