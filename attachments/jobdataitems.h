#pragma once
#include <QString>
#include <memory>
#include <span>

struct LineDocument;
struct RContratti;
struct WorksDataState;

// The items of the job's data that the works data window edits or computes, each with its caption
// (a label of the window) and, for a typed field, its edit. The data keys of the documents and the
// codes of the cover items number the same items, each in a numbering of its own.
struct JobDataItem
{
    int DataKey;       // "[[key]]" in a document
    int CoverCode;     // an item of a cover model
    const char* Label; // the caption
    const char* Edit;  // nullptr: the value is computed
};
std::span<const JobDataItem> JobDataItems();
// Null when no item has that number.
const JobDataItem* JobDataItemOfKey(int dataKey);
const JobDataItem* JobDataItemOfCoverCode(int coverCode);

// One job's data as the covers and the data keys read it: a document and its works data.
struct JobDataView
{
    const LineDocument& Document;
    WorksDataState& Works; // reading the signature puts its role in range
};
// The current measurement book and the works data the program holds for it.
JobDataView CurrentJobData();

// A job with its works data as the file of the document at worksDocumentPath holds them, read once
// when made, whatever works data the program last read into memory; no file gives the defaults,
// never another job's data. The view shows them beside `document`, whose codes format the amounts.
class JobFromFile
{
public:
    JobFromFile(const LineDocument& document, const QString& worksDocumentPath);
    ~JobFromFile();
    JobFromFile(const JobFromFile&) = delete;
    JobFromFile& operator=(const JobFromFile&) = delete;
    const JobDataView& View() const { return view_; }

private:
    std::unique_ptr<WorksDataState> works_;
    JobDataView view_;
};

// The current measurement book with its works data as its file holds them: what a document's data
// keys and a cover give.
class CurrentBookJobFromFile : public JobFromFile
{
public:
    CurrentBookJobFromFile();
};

// A value of the job's data that is computed rather than typed: a text, or a number that the
// covers and the data keys each format their own way.
struct JobFigure
{
    enum class Kind { Text, Amount, Percent };
    Kind Type = Kind::Text;
    QString Text;
    double Number = 0;
};
// The computed value of a data key, reading progress statement salNumber (kept in 1..50); false
// when the key names no computed value.
bool ComputedJobFigure(const JobDataView& job, int dataKey, int salNumber, JobFigure& figure);
// The fixed label of a computed value's data key; empty where the label is a caption of the works
// data or the reader's own.
QString ComputedJobFigureLabel(int dataKey);
// The data key of the computed value that a cover item prints; 0 when it prints none.
int ComputedDataKeyOfCoverCode(int coverCode);
// The deed's number, date and registration after prefix; empty when it has neither number nor date.
QString DeedText(const QString& prefix, const RContratti& deed);
