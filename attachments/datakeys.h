#pragma once
// The data keys of rich-text documents: tags "[[" + number + label + "]]" typed into a text
// cover, "capitolato" (conditions of contract) or attachment, replaced by the current job data (the works data, the
// contract, the progress statements, the studio header, the works in economy) and by the
// answers to up to twenty questions asked when the keys are replaced.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>

class QTextDocument;
struct JobDataView;

// The twenty questions of the document and their answers (1..20), kept for the whole run.
struct TDocumentQuestions
{
    std::array<QString, 21> Questions;
    std::array<QString, 21> Answers;
    bool Changed = false; // a question text was changed by inserting a key
};
extern TDocumentQuestions DocumentQuestions;

inline constexpr int QuestionCount = 20;
// The text of a blank value and of a number without a key.
inline const QString BlankKeyValue = QStringLiteral("......");

void ClearDocumentQuestions();
void ClearDocumentAnswers();
bool IsQuestionKey(int key);

// The label (wantLabel) or the value of a key. For a question key with wantLabel and
// askQuestion the question text is asked first; false when that input was cancelled. Without a
// job: the current book's, its works data read from its file (CurrentBookJobFromFile).
bool DataKeyText(int key, bool wantLabel, bool askQuestion, QString& text);
bool DataKeyText(const JobDataView& job, int key, bool wantLabel, bool askQuestion, QString& text);
// The tag of a key; false when the question of a question key was cancelled.
bool DataKeyTag(int key, QString& text);

// The question texts read from the question tags of some lines (the questions are emptied
// first); true when a line holds "[[3".
bool CollectQuestionsFromLines(const QStringList& lines);
bool CollectDocumentQuestions(const QTextDocument& document);
// False when the file cannot be read.
bool CollectTemplateQuestions(const QString& path);

// The questions dialog; true when confirmed with OK.
bool AskDocumentQuestions();

// Replaces the keys of a document, line by line (at most 300 replacements a line), by the current
// book's values read from its file. A value never has its own text searched for keys.
void ReplaceKeysInDocumentText(QTextDocument& document);
// The editor's "Sostituisci Chiavi": the questions first when the document has any; false when
// they were not confirmed and nothing changed.
bool ReplaceKeysInDocument(QTextDocument& document);

// The keys of RTF source lines replaced by RTF-escaped values (at most 60 a line), the lines
// written with CR LF; an empty last line is left out. In a document of another code page than
// Windows-1252 every character outside ASCII goes as \uN.
QByteArray ReplaceKeysInRtfBytes(const QByteArray& rtf);
// Copies a template into an output file with its keys replaced; false (nothing said) when the
// template cannot be read or the output cannot be written.
bool ReplaceKeysInRtfTemplate(const QString& templatePath, const QString& outputPath);
