#include "attachments/datakeys.h"

#include "attachments/jobdataitems.h"
#include "core/dates.h"
#include "core/globaldata.h"
#include "core/globalhelpers.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "core/textwindows.h"
#include "documents/documentstate.h"
#include "documents/worksdata.h"
#include "platform/atomicsave.h"
#include "platform/rtfwriter.h"

#include <QFile>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

TDocumentQuestions DocumentQuestions;

namespace {

constexpr int kDocumentReplacementsPerLine = 300;
constexpr int kFileReplacementsPerLine = 60;

QString Caption(const char* label)
{
    return WorksDataFields.Caption(QString::fromLatin1(label));
}

QString Edit(const char* control)
{
    return WorksDataFields.Value(QString::fromLatin1(control));
}

QString KeyDeedText(const QString& prefix, const RContratti& deed)
{
    if ((deed.NumRep + deed.Data).trimmed().isEmpty())
        return QString();
    QString text =
        prefix + " N. " + deed.NumRep + " del " + deed.Data + " registrato a " + deed.RegLuogo + " il " + deed.RegData;
    if (!deed.RegNum.trimmed().isEmpty())
        text += " N. " + deed.RegNum;
    if (!deed.Serie.trimmed().isEmpty())
        text += " serie " + deed.Serie;
    return text;
}

QString KeyAmount(double value)
{
    return FormatNumber(BookAmountCode, true, value);
}

QString Percent(double value)
{
    return FormatNumber(PercentCode, true, value);
}

// Label and value of a key; false for a number without a key.
bool KeyLabelAndValue(int key, bool wantValue, QString& label, QString& value)
{
    if (const JobDataItem* item = JobDataItemOfKey(key); item && item->Edit) {
        label = Caption(item->Label);
        value = Edit(item->Edit);
        return true;
    }
    if (key == 101 || key == 119) {
        label = Caption(key == 101 ? "Labeld01" : "Labeld18");
        value = (key == 101 ? WorksDataFields.Memod01 : WorksDataFields.Memod18).join(QStringLiteral("\r\n"));
        return true;
    }
    if (key >= 201 && key <= 212) {
        const RContratti& deed = ContractDeed;
        switch (key) {
        case 201:
            label = QStringLiteral("Contratto");
            value = KeyDeedText(label, deed);
            return true;
        case 202:
            label = Caption("Labeld31"), value = deed.NumRep;
            return true;
        case 203:
            label = Caption("Labeld32"), value = deed.Data;
            return true;
        case 204:
            label = Caption("Labeld33"), value = KeyAmount(deed.Importo);
            return true;
        case 205:
            label = Caption("Labeld36"), value = deed.RegNum;
            return true;
        case 206:
            label = Caption("Labeld35"), value = deed.RegData;
            return true;
        case 207:
            label = Caption("Labeld34"), value = deed.RegLuogo;
            return true;
        case 208:
            label = Caption("Labeld37"), value = deed.Serie;
            return true;
        default:
            label = QStringLiteral("Atto di sottomissione");
            value = KeyDeedText(label, SubmissionDeeds[key - 208]);
            return true;
        }
    }
    if (IsQuestionKey(key)) {
        const int n = key - 300;
        label = DocumentQuestions.Questions[n].isEmpty() ? QStringLiteral("Domanda %1").arg(n)
                                                         : DocumentQuestions.Questions[n];
        value = DocumentQuestions.Answers[n];
        return true;
    }
    switch (key) {
    case 406:
        label = Caption("Labeld42b"), value = KeyAmount(WorksContractData.AdvancePayment);
        return true;
    case 407:
        label = Caption("Labeld38"), value = Percent(WorksContractData.AuctionVariationPercent);
        return true;
    case 408:
        label = Caption("Labeld39"), value = Percent(WorksContractData.VatPercent);
        return true;
    case 507:
        // Today's date may warn about the system's date format: only when it is wanted.
        label = QStringLiteral("Data Odierna");
        if (wantValue)
            value = TodayText();
        return true;
    default:
        break;
    }
    if (key >= 601 && key <= 627) {
        const TRecSAL& sal = SalRecords[std::clamp(CurrentSalNumber, 1, SalCount)];
        switch (key) {
        case 601:
            label = QStringLiteral("SAL Numero"), value = QString::number(CurrentSalNumber);
            return true;
        case 602:
            label = QStringLiteral("SAL Data"), value = FormatDate(sal.SGG, sal.SMM, sal.SAA);
            return true;
        case 603:
            label = QStringLiteral("SAL Importo"), value = KeyAmount(sal.TotSAL2);
            return true;
        case 604:
            label = QStringLiteral("Data Certificato"), value = FormatDate(sal.EGG, sal.EMM, sal.EAA);
            return true;
        case 605:
            label = QStringLiteral("Importo Certificato"), value = KeyAmount(sal.TOTCPG);
            return true;
        case 606:
            label = QStringLiteral("N. Libretto"), value = sal.NumLibr == 0 ? QString() : QString::number(sal.NumLibr);
            return true;
        case 607:
            label = QStringLiteral("SAL Sicurezza"), value = KeyAmount(sal.TotSic2);
            return true;
        case 608:
            label = Caption("Labeld92"), value = WorksContractData.InailPolicyPlace;
            return true;
        case 609:
            label = Caption("Labeld89"), value = WorksContractData.InailPolicyNumber;
            return true;
        case 610:
            label = Caption("Labeld90"), value = WorksContractData.InailPolicyDate;
            return true;
        case 611:
            label = Caption("Labeld91"), value = WorksContractData.InailPolicyStart;
            return true;
        case 613:
            label = Caption("Labeld94"), value = WorksContractData.CertifiesText;
            return true;
        case 615:
            label = QStringLiteral("SAL % Manodopera"), value = Percent(sal.PercMan);
            return true;
        case 616:
            label = QStringLiteral("SAL % Manod. Imp."), value = Percent(sal.PercManImpr);
            return true;
        case 626:
            label = QStringLiteral("La Firma");
            SignatureText(true, value);
            return true;
        case 627:
            label = QStringLiteral("Firma");
            SignatureText(false, value);
            return true;
        default:
            return false;
        }
    }
    if (key >= 701 && key <= 715) {
        const int row = key - 700;
        label = QStringLiteral("Altra data %1").arg(row);
        const GridData& grid = WorksDataFields.OtherDates;
        if (row < grid.RowCount() && grid.ColCount() > 2) {
            value = grid.Cells(1, row);
            if (!grid.Cells(2, row).trimmed().isEmpty())
                value += " il " + grid.Cells(2, row);
        }
        return true;
    }
    if (key >= 801 && key <= 808) {
        label = key == 801 ? QStringLiteral("Studio Nome") : QStringLiteral("Studio riga %1").arg(key - 800);
        value = StudioHeaderLines[key - 801];
        return true;
    }
    if (key >= 831 && key <= 833) {
        static const char* const labels[] = {"Totale Lavoro in Ec.", "Lavoro in Ec. Dal", "Lavoro in Ec. Al"};
        label = QString::fromLatin1(labels[key - 831]);
        value = EconomyListSummary[key - 831];
        return true;
    }
    if (key >= 901 && key <= 960) {
        const int row = key - 901;
        const GridData& grid = WorksDataFields.CustomFields;
        if (row < grid.RowCount() && grid.ColCount() > 1) {
            label = grid.Cells(0, row);
            value = grid.Cells(1, row);
        }
        return true;
    }
    return false;
}

// The three characters after "[[" as a key number; 0 when they are no number.
int KeyNumberAt(const QString& line, qsizetype open)
{
    const QString digits = line.mid(open + 2, 3);
    bool ok = false;
    const int key = digits.trimmed().toInt(&ok);
    return ok && digits.size() == 3 ? key : 0;
}

} // namespace

void ClearDocumentQuestions()
{
    for (QString& q : DocumentQuestions.Questions)
        q.clear();
}

void ClearDocumentAnswers()
{
    for (QString& a : DocumentQuestions.Answers)
        a.clear();
}

bool IsQuestionKey(int key)
{
    return key >= 301 && key <= 300 + QuestionCount;
}

bool DataKeyText(int key, bool wantLabel, bool askQuestion, QString& text)
{
    if (CurrentSalNumber < 1 || CurrentSalNumber > SalCount)
        CurrentSalNumber = LastDatedSalNumber();
    if (IsQuestionKey(key) && wantLabel && askQuestion) {
        const int n = key - 300;
        QString answer;
        InputString(QStringLiteral("Richieste aggiuntive"), QStringLiteral("Domanda %1").arg(n),
                    DocumentQuestions.Questions[n], false, 0, answer);
        if (!InputStringConfirmed)
            return false;
        DocumentQuestions.Questions[n] = answer == HiddenFieldMarker ? QString() : answer;
        DocumentQuestions.Changed = true;
    }
    QString label;
    QString value;
    if (!KeyLabelAndValue(key, !wantLabel, label, value)) {
        text = wantLabel ? QStringLiteral("***") : BlankKeyValue;
        return true;
    }
    if (wantLabel)
        text = label;
    else
        text = value.trimmed().isEmpty() ? BlankKeyValue : value;
    return true;
}

bool DataKeyTag(int key, QString& text)
{
    QString label;
    if (!DataKeyText(key, true, true, label))
        return false;
    QString word = KeepWordChars(label);
    word.replace(QLatin1Char(' '), QLatin1Char('_'));
    // A question tag parts its digits from the question by "_", where the question is read.
    text = "[[" + QString::number(key) + (IsQuestionKey(key) ? QStringLiteral("_") : QString()) + word + "]]";
    return true;
}

bool CollectQuestionsFromLines(const QStringList& lines)
{
    ClearDocumentQuestions();
    bool found = false;
    for (QString line : lines) {
        qsizetype open;
        while ((open = line.indexOf(QLatin1String("[[3"))) >= 0) {
            found = true;
            qsizetype close = line.indexOf(QLatin1String("]]"));
            if (close <= open) {
                close = line.indexOf(QLatin1String("]]"), open);
                if (close < 0)
                    close = line.size();
            }
            const int key = KeyNumberAt(line, open);
            // The question starts after the key's digits and the "_" of the tags written here; a
            // tag typed without it keeps its first letter.
            qsizetype first = open + 5;
            if (first < line.size() && line.at(first) == QLatin1Char('_'))
                ++first;
            if (IsQuestionKey(key) && close > first)
                DocumentQuestions.Questions[key - 300] = line.mid(first, close - first);
            line = line.mid(std::min(close + 2, line.size()));
        }
    }
    return found;
}

bool CollectDocumentQuestions(const QTextDocument& document)
{
    QStringList lines;
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next())
        lines << b.text();
    return CollectQuestionsFromLines(lines);
}

bool CollectTemplateQuestions(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ClearDocumentQuestions();
        return false;
    }
    const QString text = QString::fromLatin1(file.readAll());
    return CollectQuestionsFromLines(text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r"))));
}

void ReplaceKeysInDocumentText(QTextDocument& document)
{
    QTextCursor edit(&document);
    edit.beginEditBlock();
    QTextBlock block = document.begin();
    int offset = 0; // where the search of the line goes on
    int count = 0;
    while (block.isValid()) {
        const QString line = block.text();
        const qsizetype open = line.indexOf(QLatin1String("[["), offset);
        if (open < 0 || count >= kDocumentReplacementsPerLine) {
            block = block.next();
            offset = 0;
            count = 0;
            continue;
        }
        qsizetype close = line.indexOf(QLatin1String("]]"), offset);
        if (close >= 0 && close < open) {
            // A stray "]]" before the first key leaves the rest of the line as it is.
            block = block.next();
            offset = 0;
            count = 0;
            continue;
        }
        qsizetype end = close >= 0 ? close + 2 : line.size();
        if (close < 0) {
            // A key split over two lines: its end is taken from the start of the next line.
            const QTextBlock next = block.next();
            if (next.isValid()) {
                const QString nextLine = next.text();
                const qsizetype nextClose = nextLine.indexOf(QLatin1String("]]"));
                const qsizetype nextOpen = nextLine.indexOf(QLatin1String("[["));
                if (nextClose >= 0 && (nextOpen < 0 || nextClose < nextOpen)) {
                    QTextCursor cut(next);
                    cut.setPosition(next.position() + static_cast<int>(nextClose) + 2, QTextCursor::KeepAnchor);
                    cut.removeSelectedText();
                }
            }
        }
        QString value;
        DataKeyText(KeyNumberAt(line, open), false, false, value);
        value.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        QTextCursor cursor(&document);
        cursor.setPosition(block.position() + static_cast<int>(open));
        cursor.setPosition(block.position() + static_cast<int>(end), QTextCursor::KeepAnchor);
        QTextCursor at(&document);
        at.setPosition(block.position() + static_cast<int>(open) + 1);
        cursor.insertText(value, at.charFormat());
        ++count;
        // The value itself is never searched: the search goes on after it.
        block = cursor.block();
        offset = cursor.positionInBlock();
    }
    edit.endEditBlock();
}

bool ReplaceKeysInDocument(QTextDocument& document)
{
    if (CollectDocumentQuestions(document) && !AskDocumentQuestions())
        return false;
    ReplaceKeysInDocumentText(document);
    return true;
}

namespace {

// Replaces the keys of one line of RTF source; `next` is the following line (or null), from
// whose start the end of a key split over the two lines is cut.
QByteArray ReplaceKeysInRtfLine(QByteArray line, QByteArray* next, bool windows1252)
{
    qsizetype offset = 0;
    for (int count = 0; count < kFileReplacementsPerLine; ++count) {
        const qsizetype open = line.indexOf("[[", offset);
        if (open < 0)
            break;
        const qsizetype close = line.indexOf("]]", offset);
        if (close >= 0 && close < open)
            break;
        qsizetype end = close >= 0 ? close + 2 : line.size();
        if (close < 0 && next != nullptr) {
            const qsizetype nextClose = next->indexOf("]]");
            const qsizetype nextOpen = next->indexOf("[[");
            if (nextClose >= 0 && (nextOpen < 0 || nextClose < nextOpen))
                next->remove(0, nextClose + 2);
        }
        QString value;
        DataKeyText(KeyNumberAt(QString::fromLatin1(line), open), false, false, value);
        const QByteArray escaped = EscapeRtfText(value, windows1252);
        line.replace(open, end - open, escaped);
        offset = open + escaped.size();
    }
    return line;
}

} // namespace

QByteArray ReplaceKeysInRtfBytes(const QByteArray& rtf)
{
    // The code page of the document, from its header.
    bool windows1252 = true;
    static const QRegularExpression codePage(QStringLiteral("\\\\ansicpg(\\d+)"));
    const QRegularExpressionMatch match = codePage.match(QString::fromLatin1(rtf.left(512)));
    if (match.hasMatch() && match.captured(1) != QLatin1String("1252"))
        windows1252 = false;
    static const QRegularExpression otherCharset(QStringLiteral("\\\\(mac|pc|pca)(?![a-z])"));
    if (otherCharset.match(QString::fromLatin1(rtf.left(512))).hasMatch())
        windows1252 = false;

    QList<QByteArray> lines = rtf.split('\n');
    for (QByteArray& line : lines)
        if (line.endsWith('\r'))
            line.chop(1);
    if (!lines.isEmpty() && lines.constLast().isEmpty() && rtf.endsWith('\n'))
        lines.removeLast();
    QByteArray out;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QByteArray* next = i + 1 < lines.size() ? &lines[i + 1] : nullptr;
        const QByteArray line = ReplaceKeysInRtfLine(lines[i], next, windows1252);
        if (next == nullptr && line.isEmpty())
            break;
        out += line;
        out += "\r\n";
    }
    return out;
}

bool ReplaceKeysInRtfTemplate(const QString& templatePath, const QString& outputPath)
{
    QFile input(templatePath);
    if (!input.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = input.readAll();
    input.close();
    return SaveFileAtomically(outputPath, ReplaceKeysInRtfBytes(bytes));
}
