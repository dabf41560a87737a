/*
 * Shows the documents' extra questions in a grid: row 0 holds the headings, and rows
 * 1..QuestionCount each hold one question and its answer. AskDocumentQuestions fills the grid from
 * DocumentQuestions, runs the window modally and returns true on OK. Only OK copies the grid back,
 * so closing any other way leaves DocumentQuestions as it was. "Svuota" and "Dati" change only the
 * grid.
 */
#include "attachments/documentquestions.h"

#include "attachments/datakeys.h"
#include "core/texthelpers.h"
#include "core/valuetablewindow.h"
#include "platform/dialoghook.h"
#include "platform/griddata.h"
#include "platform/stringgrid.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

namespace {
constexpr int kRowHeight = 22;
}

TFormWriDomande::TFormWriDomande(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormWriDomande"));
    setWindowTitle(QStringLiteral("Richieste aggiuntive per la compilazione dei documenti"));
    // The cells in use span columns 0..1 and rows 0..QuestionCount; fixing row 0 and column 0
    // keeps the headings and question texts apart from the typed answers.
    data_ = new GridData(2, QuestionCount + 1);
    data_->SetFixedRows(1);
    data_->SetFixedCols(1);
    StringGrid1 = new StringGrid(data_, this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->SetDefaultRowHeight(kRowHeight);
    StringGrid1->SetEditable(true);
    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("Svuota"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn3 = new QPushButton(QStringLiteral("Dati"), this);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn3);
    buttons->addWidget(BitBtn2);
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(StringGrid1);
    layout->addLayout(buttons);
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        TakeQuestions();
        accept();
    });
    connect(BitBtn3, &QPushButton::clicked, this, &TFormWriDomande::PickAnswer);
    connect(BitBtn2, &QPushButton::clicked, this, [this] {
        for (int row = 1; row <= QuestionCount; ++row)
            data_->SetCells(1, row, QString());
    });
    resize(520, 300);
}

TFormWriDomande::~TFormWriDomande()
{
    // The grid goes before data_, which it shows; nulling it makes LayoutColumns, which checks for
    // null, do nothing afterwards.
    delete StringGrid1;
    StringGrid1 = nullptr;
    delete data_;
}

void TFormWriDomande::FillFromQuestions()
{
    data_->SetCells(0, 0, QStringLiteral("Richiesta"));
    data_->SetCells(1, 0, QStringLiteral("Dato"));
    // last is the last row with a question text, at least 1, so the window grows to show the
    // questions but not the empty rows after them.
    int last = 1;
    for (int n = 1; n <= QuestionCount; ++n) {
        data_->SetCells(0, n, DocumentQuestions.Questions[n]);
        data_->SetCells(1, n, DocumentQuestions.Answers[n]);
        if (!DocumentQuestions.Questions[n].isEmpty())
            last = n;
    }
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int screenHeight = screen != nullptr ? screen->availableGeometry().height() : 768;
    // The window height less the grid's height leaves room for buttons and margins, and the rows
    // are added to that. A 300 window with a 250 grid and last 3 wants 300 + 66 - 250 + 26 = 142,
    // which is then kept between 132 and the screen height less 60 (768 when there is no screen).
    const int wanted = height() + last * kRowHeight - StringGrid1->height() + 26;
    resize(width(), std::clamp(wanted, 132, std::max(132, screenHeight - 60)));
    StringGrid1->SetCurrentCell(1, 1);
    StringGrid1->setFocus();
    LayoutColumns();
}

void TFormWriDomande::PickAnswer()
{
    // A current row outside 1..QuestionCount, such as the heading row, is moved to the nearest
    // question row.
    const int row = std::clamp(StringGrid1->Row(), 1, QuestionCount);
    const QString question = data_->Cells(0, row);
    const QString table = KeepFileNameChars(question);
    if (table.trimmed().isEmpty()) {
        QApplication::beep();
        return;
    }
    // Each question has a table of the answers given before, named after the question.
    QString answer;
    PickFromValueTable("D_" + question, ProgramFilePath(table), data_->Cells(1, row), true, true, -1, answer);
    data_->SetCells(1, row, answer);
}

void TFormWriDomande::TakeQuestions() const
{
    for (int n = 1; n <= QuestionCount; ++n) {
        DocumentQuestions.Questions[n] = data_->Cells(0, n);
        DocumentQuestions.Answers[n] = data_->Cells(1, n);
    }
}

void TFormWriDomande::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    LayoutColumns();
}

void TFormWriDomande::LayoutColumns()
{
    if (StringGrid1 == nullptr)
        return;
    const int width = StringGrid1->viewport()->width();
    // 40% of the viewport goes to the questions and the rest, less 2 pixels and at least 20, to
    // the answers: a 500-pixel viewport gives 200 and 298.
    const int first = width * 40 / 100;
    StringGrid1->SetColWidths(0, first);
    StringGrid1->SetColWidths(1, std::max(width - first - 2, 20));
}

bool AskDocumentQuestions()
{
    TFormWriDomande window;
    window.FillFromQuestions();
    return DialogHook::ExecModal(&window) == QDialog::Accepted;
}
