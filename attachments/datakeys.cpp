/*
 * Turns numbered tags between "[[" and "]]" into text from the current job. DataKeyText and
 * DataKeyTag give a key's label, value or tag, and KeyLabelAndValue looks the key up through its
 * ranges in a fixed order. The Collect functions fill DocumentQuestions from the question tags
 * (keys 301..320) so that AskDocumentQuestions can show them before any replacement runs;
 * ReplaceKeysInDocument does both, in that order, for a QTextDocument. RTF templates are rewritten
 * line by line as bytes, with each value RTF-escaped. Every replacement pass reads the job once
 * through CurrentBookJobFromFile.
 */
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

// The questions and answers live for the whole run; the keys use only indexes 1..20, so index 0 of
// each array is never reached through a key.
TDocumentQuestions DocumentQuestions;

namespace {

// Caps on replacements within one line, counted per block for documents and per source line for
// RTF; whatever lies past the cap on that line is left as typed.
constexpr int kDocumentReplacementsPerLine = 300;
constexpr int kFileReplacementsPerLine = 60;

// The works data's caption for a field label given as Latin-1 text.
QString Caption(const JobDataView& job, const char* label)
{
    return job.Works.WorksDataFields.Caption(QString::fromLatin1(label));
}

// The label of a key whose value is computed; empty for a key that names none.
QString ComputedKeyLabel(const JobDataView& job, int key)
{
    // An item of the job data table gives its caption; the three works-in-economy keys 831..833
    // have fixed labels (832 gives "Lavoro in Ec. Dal"); any other key goes to
    // ComputedJobFigureLabel.
    if (const JobDataItem* item = JobDataItemOfKey(key))
        return Caption(job, item->Label);
    if (key >= 831 && key <= 833) {
        static const char* const labels[] = {"Totale Lavoro in Ec.", "Lavoro in Ec. Dal", "Lavoro in Ec. Al"};
        return QString::fromLatin1(labels[key - 831]);
    }
    return ComputedJobFigureLabel(key);
}

QString FigureText(const JobDataView& job, const JobFigure& figure)
{
    // Amounts use the document's amount format code and percentages use PercentCode; text figures,
    // and any kind not listed here, give the figure's own Text.
    switch (figure.Type) {
    case JobFigure::Kind::Amount:
        return FormatNumber(job.Document.amountCode, true, figure.Number);
    case JobFigure::Kind::Percent:
        return FormatNumber(PercentCode, true, figure.Number);
    case JobFigure::Kind::Text:
        break;
    }
    return figure.Text;
}

// Label and value of a key; false for a number without a key.
bool KeyLabelAndValue(const JobDataView& job, int key, bool wantValue, QString& label, QString& value)
{
    // The first matching range wins, so the order matters: edited items, the two memo keys,
    // questions, studio lines, custom rows, then computed figures.
    const TWorksDataFields& fields = job.Works.WorksDataFields;
    // An item with an Edit name reads its value from the works data field of that name.
    if (const JobDataItem* item = JobDataItemOfKey(key); item && item->Edit) {
        label = Caption(job, item->Label);
        value = fields.Value(QString::fromLatin1(item->Edit));
        return true;
    }
    // Keys 101 and 119 are memo fields whose lines are joined with CR LF; the callers here turn
    // those into line feeds before inserting.
    if (key == 101 || key == 119) {
        label = Caption(job, key == 101 ? "Labeld01" : "Labeld18");
        value = (key == 101 ? fields.Memod01 : fields.Memod18).join(QStringLiteral("\r\n"));
        return true;
    }
    if (IsQuestionKey(key)) {
        const int n = key - 300;
        // An empty question text shows as "Domanda n", so key 305 without a question is labelled
        // "Domanda 5".
        label = DocumentQuestions.Questions[n].isEmpty() ? QStringLiteral("Domanda %1").arg(n)
                                                         : DocumentQuestions.Questions[n];
        value = DocumentQuestions.Answers[n];
        return true;
    }
    // Keys 801..808 read StudioHeaderLines[0..7]; 801 is labelled "Studio Nome" and 803 "Studio
    // riga 3".
    if (key >= 801 && key <= 808) {
        label = key == 801 ? QStringLiteral("Studio Nome") : QStringLiteral("Studio riga %1").arg(key - 800);
        value = StudioHeaderLines[key - 801];
        return true;
    }
    // Keys 901..960 read row key-901 of the custom grid, with column 0 as label and column 1 as
    // value. A row the grid lacks, or a grid of a single column, still counts as a key: label and
    // value stay empty, and DataKeyText then gives an empty label or BlankKeyValue.
    if (key >= 901 && key <= 960) {
        const int row = key - 901;
        const GridData& grid = fields.CustomFields;
        if (row < grid.RowCount() && grid.ColCount() > 1) {
            label = grid.Cells(0, row);
            value = grid.Cells(1, row);
        }
        return true;
    }
    JobFigure figure;
    // Today's date may warn about the system's date format: only when it is wanted.
    if (key == 507 && !wantValue) {
        label = ComputedKeyLabel(job, key);
        return true;
    }
    // A key that no computed figure answers is unknown (false), and DataKeyText shows it as "***"
    // or BlankKeyValue.
    if (!ComputedJobFigure(job, key, CurrentSalNumber, figure))
        return false;
    label = ComputedKeyLabel(job, key);
    value = FigureText(job, figure);
    return true;
}

// The three characters after "[[" as a key number; 0 when they are no number.
int KeyNumberAt(const QString& line, qsizetype open)
{
    // Exactly three characters must follow "[["; "[[3ab" fails toInt, and "[[30" at a line's end
    // is too short, so both give 0. Example: "[[305_Nome]]" gives 305.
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
    // Question keys run from 301 to 300 + QuestionCount, that is 301..320, matching array indexes
    // 1..20.
    return key >= 301 && key <= 300 + QuestionCount;
}

bool DataKeyText(int key, bool wantLabel, bool askQuestion, QString& text)
{
    CurrentBookJobFromFile job;
    return DataKeyText(job.View(), key, wantLabel, askQuestion, text);
}

bool DataKeyText(const JobDataView& job, int key, bool wantLabel, bool askQuestion, QString& text)
{
    // A progress-statement number outside 1..SalCount is replaced by the last dated one, and the
    // new number holds for later calls too.
    if (CurrentSalNumber < 1 || CurrentSalNumber > SalCount)
        CurrentSalNumber = LastDatedSalNumber(job.Works);
    // The question is asked only for a label request with askQuestion. The typed text replaces the
    // stored question (HiddenFieldMarker empties it), and Changed tells the editor to relabel its
    // menus.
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
    // wantValue is the opposite of wantLabel, so a label request for key 507 never computes
    // today's date.
    if (!KeyLabelAndValue(job, key, !wantLabel, label, value)) {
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
    // The label as KeepWordChars leaves it, with spaces turned into "_", follows the number: key
    // 305 with word W gives "[[305_W]]", and key 101 gives "[[101W]]".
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
    // Each line is a copy that is cut after every tag, so the search restarts at the next "[[3"; a
    // line holding several question tags yields each of them.
    for (QString line : lines) {
        qsizetype open;
        while ((open = line.indexOf(QLatin1String("[[3"))) >= 0) {
            found = true;
            qsizetype close = line.indexOf(QLatin1String("]]"));
            // When the first "]]" lies before the tag, the tag's own end is searched from the tag;
            // with none at all, the tag runs to the line's end.
            if (close <= open) {
                close = line.indexOf(QLatin1String("]]"), open);
                if (close < 0)
                    close = line.size();
            }
            const int key = KeyNumberAt(line, open);
            // The question starts after the key's digits and the "_" of the tags written here; a
            // tag typed without it keeps its first letter.
            qsizetype first = open + 5;
            // Example: for "[[305_Nome]]" open is 0, first moves from 5 to 6 past the "_", and
            // close is 10, so question 5 becomes "Nome".
            if (first < line.size() && line.at(first) == QLatin1Char('_'))
                ++first;
            // A key outside 301..320, or an empty question, still makes found true but stores
            // nothing.
            if (IsQuestionKey(key) && close > first)
                DocumentQuestions.Questions[key - 300] = line.mid(first, close - first);
            // close + 2 is capped at the line's size, so a tag without "]]" empties the rest of
            // the line.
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
        // An unreadable file leaves no questions behind from an earlier document.
        ClearDocumentQuestions();
        return false;
    }
    // The template is decoded as Latin-1 and split at CR LF, LF or CR alike.
    const QString text = QString::fromLatin1(file.readAll());
    return CollectQuestionsFromLines(text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r"))));
}

void ReplaceKeysInDocumentText(QTextDocument& document)
{
    CurrentBookJobFromFile job;
    QTextCursor edit(&document);
    // One edit block makes the whole replacement a single undo step.
    edit.beginEditBlock();
    QTextBlock block = document.begin();
    int offset = 0; // where the search of the line goes on
    int count = 0;
    while (block.isValid()) {
        const QString line = block.text();
        const qsizetype open = line.indexOf(QLatin1String("[["), offset);
        // At the cap, or when no tag is left, the search moves to the next block with offset and
        // count back at 0.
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
        // Without "]]" on this line, the tag is taken to the line's end.
        qsizetype end = close >= 0 ? close + 2 : line.size();
        if (close < 0) {
            // A key split over two lines: its end is taken from the start of the next line.
            const QTextBlock next = block.next();
            if (next.isValid()) {
                const QString nextLine = next.text();
                const qsizetype nextClose = nextLine.indexOf(QLatin1String("]]"));
                const qsizetype nextOpen = nextLine.indexOf(QLatin1String("[["));
                // The next line's start is cut only up to its first "]]", and only when no "[["
                // comes before it, so a following tag is never eaten. The cut happens before the
                // insertion, so the positions in this block stay valid.
                if (nextClose >= 0 && (nextOpen < 0 || nextClose < nextOpen)) {
                    QTextCursor cut(next);
                    cut.setPosition(next.position() + static_cast<int>(nextClose) + 2, QTextCursor::KeepAnchor);
                    cut.removeSelectedText();
                }
            }
        }
        QString value;
        // The result is not checked because, without askQuestion, DataKeyText always returns true.
        DataKeyText(job.View(), KeyNumberAt(line, open), false, false, value);
        // Line breaks become LF, which insertText turns into new blocks.
        value.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        QTextCursor cursor(&document);
        cursor.setPosition(block.position() + static_cast<int>(open));
        cursor.setPosition(block.position() + static_cast<int>(end), QTextCursor::KeepAnchor);
        QTextCursor at(&document);
        // charFormat at open+1 is the format of the character before that position, the first "[",
        // so the value keeps the tag's look.
        at.setPosition(block.position() + static_cast<int>(open) + 1);
        cursor.insertText(value, at.charFormat());
        ++count;
        // The value itself is never searched: the search goes on after it.
        block = cursor.block();
        // The cursor's block and position are used because a value with line breaks ends in a
        // later block than the one it started in.
        offset = cursor.positionInBlock();
    }
    edit.endEditBlock();
}

bool ReplaceKeysInDocument(QTextDocument& document)
{
    // The questions are asked only when the document holds a "[[3" tag; declining them leaves the
    // document untouched.
    if (CollectDocumentQuestions(document) && !AskDocumentQuestions())
        return false;
    ReplaceKeysInDocumentText(document);
    return true;
}

namespace {

// Replaces the keys of one line of RTF source; `next` is the following line (or null), from
// whose start the end of a key split over the two lines is cut.
QByteArray ReplaceKeysInRtfLine(const JobDataView& job, QByteArray line, QByteArray* next, bool windows1252)
{
    qsizetype offset = 0;
    for (int count = 0; count < kFileReplacementsPerLine; ++count) {
        const qsizetype open = line.indexOf("[[", offset);
        if (open < 0)
            break;
        // "]]" is searched from the offset, so a stray one before the next tag stops work on the
        // line.
        const qsizetype close = line.indexOf("]]", offset);
        if (close >= 0 && close < open)
            break;
        qsizetype end = close >= 0 ? close + 2 : line.size();
        // As in documents, a key split over two lines has its end cut from the start of the next
        // line, which the caller then processes in its shortened form.
        if (close < 0 && next != nullptr) {
            const qsizetype nextClose = next->indexOf("]]");
            const qsizetype nextOpen = next->indexOf("[[");
            if (nextClose >= 0 && (nextOpen < 0 || nextClose < nextOpen))
                next->remove(0, nextClose + 2);
        }
        QString value;
        // The bytes are read as Latin-1 so that character indexes equal byte offsets.
        DataKeyText(job, KeyNumberAt(QString::fromLatin1(line), open), false, false, value);
        const QByteArray escaped = EscapeRtfText(value, windows1252);
        line.replace(open, end - open, escaped);
        // The search goes on after the escaped value, so the value is never scanned for keys.
        offset = open + escaped.size();
    }
    return line;
}

} // namespace

QByteArray ReplaceKeysInRtfBytes(const QByteArray& rtf)
{
    // The code page of the document, from its header.
    bool windows1252 = true;
    // Only the first 512 bytes are examined: a \ansicpg other than 1252, or a \mac, \pc or \pca
    // control word, turns Windows-1252 escaping off.
    static const QRegularExpression codePage(QStringLiteral("\\\\ansicpg(\\d+)"));
    const QRegularExpressionMatch match = codePage.match(QString::fromLatin1(rtf.left(512)));
    if (match.hasMatch() && match.captured(1) != QLatin1String("1252"))
        windows1252 = false;
    static const QRegularExpression otherCharset(QStringLiteral("\\\\(mac|pc|pca)(?![a-z])"));
    if (otherCharset.match(QString::fromLatin1(rtf.left(512))).hasMatch())
        windows1252 = false;

    // Example: "a\r\nb\r\n" splits into "a\r", "b\r" and "", which become "a", "b" and ""; the
    // empty piece left by the final newline is dropped, and the output is "a\r\nb\r\n".
    QList<QByteArray> lines = rtf.split('\n');
    for (QByteArray& line : lines)
        if (line.endsWith('\r'))
            line.chop(1);
    if (!lines.isEmpty() && lines.constLast().isEmpty() && rtf.endsWith('\n'))
        lines.removeLast();
    CurrentBookJobFromFile job;
    QByteArray out;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QByteArray* next = i + 1 < lines.size() ? &lines[i + 1] : nullptr;
        const QByteArray line = ReplaceKeysInRtfLine(job.View(), lines[i], next, windows1252);
        // An empty last line, including one that the replacement emptied, ends the output without
        // its CR LF.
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
    // The template is read whole and closed before the output is written through
    // SaveFileAtomically.
    return SaveFileAtomically(outputPath, ReplaceKeysInRtfBytes(bytes));
}
