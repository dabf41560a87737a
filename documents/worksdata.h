#pragma once
// The works and contract data of a measurement book (or the general data of a bill), the fifty
// progress statements, and their text file <document>.L6t.
#include "platform/griddata.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

struct TRecSAL
{
    uint16_t SGG = 0, SMM = 0, SAA = 0; // SAL date
    uint16_t EGG = 0, EMM = 0, EAA = 0; // certificate date
    double TotSAL2 = 0;
    double TOTCPG = 0;
    double TotSic2 = 0;
    double PercMan = 0;
    double PercManImpr = 0;
    double RITGAR = 0;
    std::array<double, 13> SommeRit{};    // 1..12
    std::array<bool, 13> SommeOk{};       // 1..12; true: addition ("S")
    std::array<QString, 13> DescSommeRit; // 1..12
    QString Polizza;
    uint16_t PGG = 0, PMM = 0, PAA = 0; // policy date
    int32_t NumLibr = 1;
    double Acconti = 0; // memory only
    bool StampatoLmis = false;
    bool StampatoRcon = false;
    bool StampatoDsal = false;
    bool StampatoCpag = false;
};

struct RContratti
{
    QString NumRep;
    QString Data;
    QString RegNum;
    QString RegData;
    QString Serie;
    double Importo = 0;
    QString RegLuogo;
};

struct TWorksContractData
{
    double AdvancePayment = 0;
    double AuctionVariationPercent = 0;
    double VatPercent = 0;
    double CertificateRoundingStep = 10;
    bool CertificateShowsVat = false;
    bool CertificateShowsRounding = false;
    QString InailPolicyPlace;
    QString InailPolicyStart;
    QString InailPolicyNumber;
    QString InailPolicyDate;
    QString CertifiesText = QStringLiteral("a termine dell'art.  del capitolato speciale d'appalto");
    int32_t SignatureRoleIndex = 2;
};

inline constexpr int SalCount = 50;

// One general field: its label (the field's name) and the control holding its value.
struct WorksDataFieldDef
{
    const char* Label;
    const char* Value;      // the edit or memo named in the window
    const char* Caption;    // default caption with the public-bodies setting on
    const char* CaptionOff; // with it off; nullptr: the same
};
// The 61 field labels in their table order.
const std::array<WorksDataFieldDef, 61>& WorksDataFieldDefs();

// The general fields that the works data window shows and edits and that the file, the
// certificate, the reports and the covers read: field names by label name, value texts by
// control name, the memos, the two free grids and the small state of the window.
struct TWorksDataFields
{
    QMap<QString, QString> Captions; // "Labeld01" .. "Labeld95"
    QMap<QString, QString> Values;   // "Editd02", "Editv31", ...: the text of each edit
    QStringList Memod01;
    QStringList Memod18;
    QStringList MemoAppunti;
    GridData OtherDates{3, 16};   // StringGrid2: columns 1 "Descrizione", 2 "Data", rows 1..15
    GridData CustomFields{2, 60}; // StringGrid5: column 0 name, 1 value
    int DateUnitIndex = 0;        // RadioGroup1: 0 days, 1 weeks, 2 months
    QString Label19, Label20, Label49;
    bool CustomNamesEditable = false; // CheckBox8

    QString Caption(const QString& label) const { return Captions.value(label); }
    QString Value(const QString& control) const { return Values.value(control); }
};
// The works data of one document: what its .L6t file holds.
struct WorksDataState
{
    std::array<TRecSAL, SalCount + 1> SalRecords; // 1..50
    RContratti ContractDeed;
    std::array<RContratti, 5> SubmissionDeeds; // 1..4
    TWorksContractData WorksContractData;
    TWorksDataFields WorksDataFields;
};

// The works data of the current measurement book, which the program holds (its parts' names:
// documents/currentdocuments.h).
WorksDataState& CurrentWorksData();

// True when documentPath names the current book's works data file (both blank: no book).
bool IsCurrentBookWorksData(const QString& documentPath);

void DefaultWorksData(WorksDataState& data);
void SetDefaultFieldNames(WorksDataState& data);
// The works data file of a document path (no extension): that path + ".L6t".
QString WorksDataFilePath(const QString& documentPath);
// The works data of the document at documentPath into data (reset first; false, with the
// defaults, when there is no file).
bool ReadWorksDataFile(const QString& documentPath, WorksDataState& data);
// False when the file could not be written; the user has been told.
bool WriteWorksDataFile(const QString& documentPath, const WorksDataState& data);
// The note printed under the report titles, trimmed.
QString WorksNote(const WorksDataState& data);
// The signing role of the given data (its index clamped into 0..2 and stored back), upper case.
QString SignatureText(TWorksContractData& data, bool withArticle);
QString SignatureText(WorksDataState& data, bool withArticle);

class CheckedLineReader;
class TextFileWriter;
void ReadSalRecord(CheckedLineReader& reader, TRecSAL& sal);
void WriteSalRecord(TextFileWriter& writer, const TRecSAL& sal);

// The same on the current book's works data. The forms with a path read and write the data of
// that path into and from the current state; those without take the current book's path.
void DefaultWorksData();
void SetDefaultFieldNames();
bool ReadWorksDataFile(const QString& documentPath);
bool ReadWorksDataFile();
bool WriteWorksDataFile(const QString& documentPath);
bool WriteWorksDataFile();
void SignatureText(bool withArticle, QString& text);
void ReadSalRecord(CheckedLineReader& reader, int n);
void WriteSalRecord(TextFileWriter& writer, int n);
