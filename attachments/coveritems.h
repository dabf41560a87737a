#pragma once
// Which piece of the job's data each cover item prints, and the label it carries. Values come
// from the works data as they are in memory; the forms without a job read the current book's.
#include "attachments/jobdataitems.h"

#include <QString>
#include <QStringList>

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
