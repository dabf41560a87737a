#pragma once
// Which piece of the job's data each cover item prints, and the label it carries. The forms
// without a job read the one a cover prints now (CoverJob).
#include "attachments/jobdataitems.h"

#include <QString>
#include <QStringList>

#include <optional>

// Whose data a cover prints. A report or window that draws the cover of a document names that
// document's job while it draws; without one, a cover prints the current book's job as its file
// holds it, as the data keys do, whatever works data the program last read into memory.
class CoverJobScope
{
public:
    explicit CoverJobScope(const JobDataView& job);
    ~CoverJobScope();
    CoverJobScope(const CoverJobScope&) = delete;
    CoverJobScope& operator=(const CoverJobScope&) = delete;

private:
    JobDataView job_;
    const JobDataView* outer_;
};

// The job a cover prints now: the innermost scope's, else the current book's read from its file
// once, when made.
class CoverJob
{
public:
    CoverJob();
    const JobDataView& View() const { return scoped_ ? *scoped_ : file_->View(); }

private:
    const JobDataView* scoped_;
    std::optional<CurrentBookJobFromFile> file_;
};

// The working copies of the two multi-line works texts that items 119-148 read; the drawing
// re-wraps them to the model's width first (PrepareCoverMultiLineTexts).
extern QStringList CoverContractingBodyLines;
extern QStringList CoverWorksDescriptionLines;
void PrepareCoverMultiLineTexts(int maxChars);
void PrepareCoverMultiLineTexts(const JobDataView& job, int maxChars);

// The document title item 101 prints.
extern QString CoverTitle;

enum class CoverAlignment { Left, Centre, Right };

void CoverItemText(int code, bool wantLabel, QString& text);
void CoverItemText(const JobDataView& job, int code, bool wantLabel, QString& text);
QString CoverItemText(int code, bool wantLabel);
CoverAlignment CoverItemDefaultAlignment(int code);
void CoverHeaderLine(int n, QString& text);
void ExpandHeaderTags(const QString& text, QString& result);
