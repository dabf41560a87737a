#include "reports/reportdialogs.h"

#include "platform/dialoghook.h"

#include <QFileDialog>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QStringList>

namespace reportdialogs {
namespace {

QString QtFilter(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts.at(i + 1);
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        out << parts.at(i).trimmed() + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return out.join(QStringLiteral(";;"));
}

QString RunFileDialog(QWidget* parent, bool save, const QString& title, const QString& start, const QString& filter)
{
    if (DialogHook::IsScripted()) {
        DialogHook::Record(QStringLiteral("file"), title, start);
        return DialogHook::TakeFileName().value_or(QString());
    }
    QFileDialog dialog(parent, title, start, QtFilter(filter));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (DialogHook::ExecModal(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

} // namespace

QString AskOpenFileName(QWidget* parent, const QString& title, const QString& folder, const QString& filter)
{
    return RunFileDialog(parent, false, title, folder, filter);
}

QString AskSaveFileName(QWidget* parent, const QString& title, const QString& startPath, const QString& filter)
{
    return RunFileDialog(parent, true, title, startPath, filter);
}

bool RunPrintDialog(QWidget* parent, QPrinter& printer, int maxPage)
{
    QPrintDialog dialog(&printer, parent);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, maxPage > 0);
    if (maxPage > 0)
        dialog.setMinMax(1, maxPage);
    return DialogHook::ExecModal(&dialog) == QDialog::Accepted;
}

bool RunPrinterSetup(QWidget* parent, QPrinter& printer)
{
    QPageSetupDialog dialog(&printer, parent);
    return DialogHook::ExecModal(&dialog) == QDialog::Accepted;
}

QPrinter& ReportPrinter()
{
    // Kept until the process ends: the printer must outlive every window that prints.
    static QPrinter* printer = new QPrinter(QPrinter::HighResolution);
    return *printer;
}

} // namespace reportdialogs
