/*
 * Test fixture for the print settings dialogs. Each test starts from reset program state, a pinned
 * program date, an Italian date locale and default report settings. The bill and accounting print
 * engines are swapped for recorders of their preview flag and put back in TearDown. Free helpers
 * build CP1252 CRLF file contents and queue scripted answers for the configuration chooser.
 */
#pragma once
// The fixture and helpers of the print settings dialogs' tests.
#include "app/programstate.h"
#include "core/dates.h"
#include "core/settings.h"
#include "platform/clock.h"
#include "platform/cp1252.h"
#include "platform/dialoghook.h"
#include "reports/printsettings.h"
#include "reports/reportsettings.h"
#include "support/programfolder.h"

#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

class PrintSettingsTest : public ProgramFolderTest
{
protected:
    void SetUp() override
    {
        ResetProgramState();
        PinProgramDate(QDate(2026, 3, 9));
        SetDateLocale(QLocale(QLocale::Italian, QLocale::Italy));
        // DetectDateOrder runs after the locale is set, so it sees the Italian locale.
        DetectDateOrder();
        FourDigitYears = true;
        ReportType = 0;
        SetDefaultReportSettings();
        // The installed engines are copied before Fill replaces them, so TearDown can restore
        // whatever each test found.
        installedBill = BillPrintEngine;
        installedAccounting = AccountingPrintEngine;
        BillPrintEngine.Fill([this](bool preview) { engineCalls << preview; });
        AccountingPrintEngine.Fill([this](bool preview, const QString&) { accountingCalls << preview; });
    }
    void TearDown() override
    {
        BillPrintEngine = installedBill;
        AccountingPrintEngine = installedAccounting;
        ResetProgramState();
    }

    // The documents the dialogs are opened on: none unless a test names one.
    QString billPath;
    QString bookPath;
    // Copies of the engines as installed at SetUp.
    UpwardCall<void(bool)> installedBill;
    UpwardCall<void(bool, const QString&)> installedAccounting;
    // Preview flags in call order: a preview followed by a print gives {true, false}. The
    // accounting recorder ignores its string argument.
    QList<bool> engineCalls;
    QList<bool> accountingCalls;
};

// Every line, the last included, ends in CR LF, so {"a", "b"} gives "a\r\nb\r\n" and an empty list
// gives no bytes.
inline QByteArray Crlf(const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += ToCp1252(line) + "\r\n";
    return bytes;
}

inline QStringList Empty(int count)
{
    // Empty(3) gives three empty lines, which Crlf turns into "\r\n\r\n\r\n".
    return QStringList(count, QString());
}

// Types a name into the configuration chooser and confirms it.
inline void ChooseConfigName(const QString& name)
{
    // The action runs later, on the next modal dialog, so it must be queued before the code that
    // opens the chooser.
    DialogHook::QueueModalAction([name](QDialog* d) {
        d->findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(name);
        d->findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
    });
}

// Picks an existing entry of the configuration chooser and confirms it.
inline void ChooseConfigEntry(const QString& entry)
{
    DialogHook::QueueModalAction([entry](QDialog* d) {
        auto* list = d->findChild<QListWidget*>(QStringLiteral("ListBox1"));
        // MatchFixedString matches the whole text without regard to case. The first match is
        // picked.
        const auto found = list->findItems(entry, Qt::MatchFixedString);
        if (found.isEmpty()) {
            ADD_FAILURE() << "no entry " << entry.toStdString();
            // Rejecting closes the chooser, so the code under test is not left waiting after the
            // failure is recorded.
            d->reject();
            return;
        }
        list->setCurrentItem(found.first());
        d->findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
    });
}
