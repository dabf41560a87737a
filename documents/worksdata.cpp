/*
 * Keeps a measurement book's works data and moves it to and from its text file, the document path
 * plus ".L6t". The file holds one value per line. It starts with a version line and statements
 * 1..20, then the deeds, the contract values and the fields in Step-table order, then the
 * other-dates and custom grids and the notes memo. Statements 21..SalCount come last, and each
 * section ends with MemoEnd. Reader and writer walk the same order, and the reader realigns at
 * each marker. BookWorksData is the current book's state, reached through the global references
 * and the overloads that take no state.
 */
#include "documents/worksdata.h"

#include "core/dates.h"
#include "core/globaldata.h"
#include "core/globalhelpers.h"
#include "core/messages.h"
#include "core/numberformat.h"
#include "core/settings.h"
#include "core/texthelpers.h"
#include "core/textwindows.h"
#include "documents/currentdocuments.h"
#include "documents/jobfiles.h"
#include "documents/standardreal.h"
#include "platform/atomicsave.h"
#include "platform/textfile.h"
#include "platform/winfs.h"
#include "pricelist/pricelistfiles.h"

#include <QFileInfo>

#include <cmath>

WorksDataState BookWorksData;

WorksDataState& CurrentWorksData()
{
    return BookWorksData;
}

// Bound once to members of BookWorksData, so code using these names reads and writes the current
// book's state directly.
constinit std::array<TRecSAL, SalCount + 1>& SalRecords = BookWorksData.SalRecords;
constinit RContratti& ContractDeed = BookWorksData.ContractDeed;
constinit std::array<RContratti, 5>& SubmissionDeeds = BookWorksData.SubmissionDeeds;
constinit TWorksContractData& WorksContractData = BookWorksData.WorksContractData;
constinit TWorksDataFields& WorksDataFields = BookWorksData.WorksDataFields;

namespace {

// Ends each memo and each section of the file; the reader looks for this exact line.
const char* const MemoEnd = "##FineListaMemo##";
// Written as the first line; the reader skips it without checking.
const char* const FileVersion = "VersBuoLav_6.0_2003";

// clang-format off
const std::array<WorksDataFieldDef, 61> FieldDefs = {{
    {"Labeld01", "Memod01", "Intestazione dei documenti (nome Ente)", nullptr},
    {"Labeld02", "Editd02", "Comunicazione di aggiudicazione n.", "Operatore"},
    {"Labeld03", "Editd03", "del", "data"},
    {"Labeld04", "Editd04", "Dirigente del settore 19", "Parte d'opera"},
    {"Labeld05", "Editd05", "Ric. sede zonale in data", "[...]"},
    {"Labeld06", "Editd06", "Gara n.", nullptr},
    {"Labeld07", "Editd07", "Data gara", nullptr},
    {"Labeld08", "Editd08", "Delibera G.R. n.", "Delibera n."},
    {"Labeld09", "Editd09", "Data Del.", nullptr},
    {"Labeld09b", "Editd09b", "Committente", nullptr},
    {"Labeld10", "Editd10", "Zona di gestione", "[...]"},
    {"Labeld11", "Editd11", "Ragione Sociale Impresa", nullptr},
    {"Labeld12", "Editd12", "P.IVA Impresa", nullptr},
    {"Labeld13", "Editd13", "Amministratore: Nome", nullptr},
    {"Labeld14", "Editd14", "nato a ...  il", nullptr},
    {"Labeld15", "Editd15", "residente in", nullptr},
    {"Labeld16", "Editd16", "Indirizzo Impresa", nullptr},
    {"Labeld17", "Editd17", "Città Impresa", nullptr},
    {"Labeld18", "Memod18", "Lavori di", nullptr},
    {"Labeld31", "Editv31", "N. repertorio", nullptr},
    {"Labeld32", "Editv32", "Data contratto", nullptr},
    {"Labeld33", "Editv33", "Importo contratto", nullptr},
    {"Labeld34", "Editv34", "Luogo Reg", nullptr},
    {"Labeld35", "Editv35", "Data Reg", nullptr},
    {"Labeld36", "Editv36", "Numero Reg", nullptr},
    {"Labeld37", "Editv37", "Serie Reg", nullptr},
    {"Labeld38", "Editv38", "Variazione d'Asta %", nullptr},
    {"Labeld39", "Editv39", "I.V.A.", nullptr},
    {"Labeld40", "Editd40", "Imp. Progetto", nullptr},
    {"Labeld41", "Editd41", "Imp. Sicurezza", nullptr},
    {"Labeld42", "Editd42", "Somma autorizzata", "Somme a disposizione"},
    {"Labeld42b", "Editv42b", "Imp. Anticipazione", nullptr},
    {"Labeld43", "Editd43", "Soggetto a ribasso", "Lavori base app."},
    {"Labeld43b", "Editd43b", "Imp. Ribasso", nullptr},
    {"Labeld44", "Editd44", "al netto del ribasso", nullptr},
    {"Labeld45", "Editd45", "cui si agg.(atti di s.)", "Tot. Atti di sott."},
    {"Labeld46", "Editd46", "Importo netto", "Penale giornaliera"},
    {"Labeld61", "Editd61", "Offerta", nullptr},
    {"Labeld62", "Editd62", "Inizio lavori", nullptr},
    {"Labeld63", "Editd63", "Consegna lavori", nullptr},
    {"Labeld64", "Editd64", "Ultimazione lavori", nullptr},
    {"Labeld65", "Editd65", "Scadenza tempo utile", nullptr},
    {"Labeld66", "Editd66", "Giorni di proroga", nullptr},
    {"Labeld67", "Editd67", "Giorni di sospensione", nullptr},
    {"Labeld68", "Editd68", "Nuova data di ultimazione", nullptr},
    {"Labeld80", "Editd80", "Lavori eseguiti su", "Comune Committente"},
    {"Labeld81", "Editd81", "Provincia di", nullptr},
    {"Labeld82", "Editd82", "Data verbale ultim.", "Città, li ..."},
    {"Labeld83", "Editd83", "Fattura N./del", "[...]"},
    {"Labeld84", "Editd84", "Anno di gest.", "[...]"},
    {"Labeld85", "Editd85", "Direttore dei Lavori", nullptr},
    {"Labeld86", "Editd86", "Responsabile del procedimento", nullptr},
    {"Labeld87", "Editd87", "Addetto alla contabilià", "Ingegnere Capo"},
    {"Labeld88", "Editd88", "Collaudatore", nullptr},
    {"Labeld89", "Editv89", "Numero Pol.", nullptr},
    {"Labeld90", "Editv90", "Data Pol.", nullptr},
    {"Labeld91", "Editv91", "Decorrenza Pol.", nullptr},
    {"Labeld92", "Editv92", "Luogo Pol.", nullptr},
    {"Labeld93", "Editd93", "Scadenza Pol.", "[...]"},
    {"Labeld94", "Editv94", "CERTIFICA che  ...", nullptr},
    {"Labeld95", "Editd95", "Posizione INPS n.", "[...]"},
}};
// clang-format on

const char* const DefaultSumDescriptions[5] = {"Materiali giacenti in cantiere", "Anticipazioni",
                                               "Ritenuta cauzionale del 5%", "Anticipazione del 10%",
                                               "Ritenuta per infortuni 0.5%"};
// Matched by index with DefaultSumDescriptions: the first two sums are additions, the last three
// withholdings.
const bool DefaultSumAdditions[5] = {true, true, false, false, false};

QString WorksText(const char* s)
{
    // The literals here are UTF-8, as in "Città Impresa".
    return QString::fromUtf8(s);
}

QString WorksDiskPath(const QString& path)
{
    // Never the works data of another document whose name differs only by case.
    return ResolveJobFile(path);
}

// ---- Line conventions of the file ----

void WriteReal(TextFileWriter& w, double x)
{
    w.WriteLine(StandardRealText(x));
}

// The file's numbers: reals in either form, integers as typed; every value is read, a bad
// one is reported once at the end.
bool ParseFileReal(const QString& text, double& x)
{
    // Adapters for CheckedLineReader: they hand it the parsed value and whether the text parsed.
    bool failed = false;
    x = ParseRealOrScientific(text, failed);
    return !failed;
}

bool ParseFileInteger(const QString& text, int& n)
{
    bool failed = false;
    n = ParseInteger(text, failed);
    return !failed;
}

// An index written as a real: read in either form and rounded.
int ReadRealIndex(CheckedLineReader& r)
{
    const double x = r.Real();
    // Magnitudes of 1e9 or more, and NaN, give 0 rather than an out-of-range int; 1.6 rounds to 2.
    return std::fabs(x) < 1e9 ? static_cast<int>(std::lround(x)) : 0;
}

void WriteName(TextFileWriter& w, const TWorksDataFields& f, const char* label)
{
    // A missing caption writes an empty line.
    w.WriteLine(f.Captions.value(WorksText(label)));
}

void ReadName(CheckedLineReader& r, TWorksDataFields& f, const char* label)
{
    const QString name = TrimBlanks(r.ReadLine());
    // A blank name on disk becomes HiddenFieldMarker, so an empty caption line hides the field.
    f.Captions[WorksText(label)] = name.isEmpty() ? HiddenFieldMarker : name;
}

void WriteValue(TextFileWriter& w, const TWorksDataFields& f, const char* control)
{
    w.WriteLine(f.Values.value(WorksText(control)));
}

void ReadValue(CheckedLineReader& r, TWorksDataFields& f, const char* control)
{
    // The value is kept as read, untrimmed.
    f.Values[WorksText(control)] = r.ReadLine();
}

void WriteMemo(TextFileWriter& w, const QStringList& lines)
{
    for (const QString& line : lines)
        w.WriteLine(line);
    w.WriteLine(WorksText(MemoEnd));
}

void ReadMemo(CheckedLineReader& r, QStringList& lines)
{
    // Reads up to and including the marker, which is not kept; an end of file ends the memo too.
    lines.clear();
    while (!r.AtEnd()) {
        const QString line = r.ReadLine();
        if (line == WorksText(MemoEnd))
            break;
        lines.append(line);
    }
}

void WriteSectionEnd(TextFileWriter& w)
{
    // Fifteen padding lines come before the marker. The reader discards everything up to the
    // marker, so these lines are never parsed, and a section holding more or fewer lines than read
    // still realigns here.
    for (int i = 0; i < 15; ++i)
        w.WriteLine(QStringLiteral(" "));
    w.WriteLine(WorksText(MemoEnd));
}

void SkipToSectionEnd(CheckedLineReader& r)
{
    // Consumes the marker line itself, or stops at end of file.
    while (!r.AtEnd())
        if (r.ReadLine() == WorksText(MemoEnd))
            return;
}

void WriteDeed(TextFileWriter& w, const RContratti& d)
{
    // Seven lines with the amount fifth, as a real; ReadDeed takes them in the same order.
    w.WriteLine(d.NumRep);
    w.WriteLine(d.Data);
    w.WriteLine(d.RegNum);
    w.WriteLine(d.RegData);
    WriteReal(w, d.Importo);
    w.WriteLine(d.RegLuogo);
    w.WriteLine(d.Serie);
}

void ReadDeed(CheckedLineReader& r, RContratti& d)
{
    d.NumRep = r.ReadLine();
    d.Data = r.ReadLine();
    d.RegNum = r.ReadLine();
    d.RegData = r.ReadLine();
    d.Importo = r.Real();
    d.RegLuogo = r.ReadLine();
    d.Serie = r.ReadLine();
}

void WritePair(TextFileWriter& w, const TWorksDataFields& f, const char* label, const char* control)
{
    WriteName(w, f, label);
    WriteValue(w, f, control);
}

void ReadPair(CheckedLineReader& r, TWorksDataFields& f, const char* label, const char* control)
{
    ReadName(r, f, label);
    ReadValue(r, f, control);
}

// The file order of the general fields, shared by the reader and the writer.
struct Step
{
    // Name is a caption line only and Value a value line only. Pair is a caption then its value,
    // and Memo01 and Memo18 are the two memos, each closed by MemoEnd.
    enum Kind { Name, Pair, Value, Memo01, Memo18 } kind;
    const char* label;
    const char* control;
};

// clang-format off
const Step GeneralSteps[] = {
    {Step::Name, "Labeld01", nullptr}, {Step::Memo01, nullptr, nullptr},
    {Step::Pair, "Labeld02", "Editd02"}, {Step::Pair, "Labeld03", "Editd03"}, {Step::Pair, "Labeld04", "Editd04"},
    {Step::Pair, "Labeld05", "Editd05"}, {Step::Pair, "Labeld06", "Editd06"}, {Step::Pair, "Labeld07", "Editd07"},
    {Step::Pair, "Labeld08", "Editd08"}, {Step::Pair, "Labeld09", "Editd09"}, {Step::Pair, "Labeld09b", "Editd09b"},
    {Step::Pair, "Labeld10", "Editd10"}, {Step::Pair, "Labeld11", "Editd11"}, {Step::Pair, "Labeld12", "Editd12"},
    {Step::Pair, "Labeld13", "Editd13"}, {Step::Pair, "Labeld14", "Editd14"}, {Step::Pair, "Labeld15", "Editd15"},
    {Step::Pair, "Labeld16", "Editd16"}, {Step::Pair, "Labeld17", "Editd17"},
    {Step::Name, "Labeld18", nullptr}, {Step::Memo18, nullptr, nullptr},
};
// Captions 31..39 and 42b are stored here without a value line of their own.
const Step ContractSteps[] = {
    {Step::Name, "Labeld31", nullptr}, {Step::Name, "Labeld32", nullptr}, {Step::Name, "Labeld33", nullptr},
    {Step::Name, "Labeld34", nullptr}, {Step::Name, "Labeld35", nullptr}, {Step::Name, "Labeld36", nullptr},
    {Step::Name, "Labeld37", nullptr}, {Step::Name, "Labeld38", nullptr}, {Step::Name, "Labeld39", nullptr},
    {Step::Pair, "Labeld40", "Editd40"}, {Step::Pair, "Labeld41", "Editd41"}, {Step::Pair, "Labeld42", "Editd42"},
    {Step::Name, "Labeld42b", nullptr},
    {Step::Pair, "Labeld43", "Editd43"}, {Step::Pair, "Labeld43b", "Editd43b"}, {Step::Pair, "Labeld44", "Editd44"},
    {Step::Pair, "Labeld45", "Editd45"}, {Step::Pair, "Labeld46", "Editd46"},
};
const Step DateSteps[] = {
    {Step::Pair, "Labeld61", "Editd61"}, {Step::Pair, "Labeld62", "Editd62"}, {Step::Pair, "Labeld63", "Editd63"},
    {Step::Pair, "Labeld64", "Editd64"}, {Step::Pair, "Labeld65", "Editd65"}, {Step::Pair, "Labeld66", "Editd66"},
    {Step::Pair, "Labeld67", "Editd67"}, {Step::Pair, "Labeld68", "Editd68"},
};
// Editd93 and Editd95 come as separate Value steps after other captions. Editd97, the works note,
// closes the section with no caption.
const Step VariousSteps[] = {
    {Step::Pair, "Labeld80", "Editd80"}, {Step::Pair, "Labeld81", "Editd81"}, {Step::Pair, "Labeld82", "Editd82"},
    {Step::Pair, "Labeld83", "Editd83"}, {Step::Pair, "Labeld84", "Editd84"}, {Step::Pair, "Labeld85", "Editd85"},
    {Step::Pair, "Labeld86", "Editd86"}, {Step::Pair, "Labeld87", "Editd87"}, {Step::Pair, "Labeld88", "Editd88"},
    {Step::Name, "Labeld89", nullptr}, {Step::Name, "Labeld90", nullptr}, {Step::Name, "Labeld91", nullptr},
    {Step::Name, "Labeld92", nullptr}, {Step::Name, "Labeld93", nullptr}, {Step::Value, nullptr, "Editd93"},
    {Step::Name, "Labeld94", nullptr}, {Step::Name, "Labeld95", nullptr}, {Step::Value, nullptr, "Editd95"},
    {Step::Value, nullptr, "Editd97"},
};
// clang-format on

template <std::size_t N> void WriteSteps(TextFileWriter& w, const TWorksDataFields& f, const Step (&steps)[N])
{
    // WriteSteps and ReadSteps switch on the same kinds over the same tables, so a change to a
    // table moves reading and writing together.
    for (const Step& s : steps) {
        switch (s.kind) {
        case Step::Name:
            WriteName(w, f, s.label);
            break;
        case Step::Pair:
            WritePair(w, f, s.label, s.control);
            break;
        case Step::Value:
            WriteValue(w, f, s.control);
            break;
        case Step::Memo01:
            WriteMemo(w, f.Memod01);
            break;
        case Step::Memo18:
            WriteMemo(w, f.Memod18);
            break;
        }
    }
}

template <std::size_t N> void ReadSteps(CheckedLineReader& r, TWorksDataFields& f, const Step (&steps)[N])
{
    for (const Step& s : steps) {
        switch (s.kind) {
        case Step::Name:
            ReadName(r, f, s.label);
            break;
        case Step::Pair:
            ReadPair(r, f, s.label, s.control);
            break;
        case Step::Value:
            ReadValue(r, f, s.control);
            break;
        case Step::Memo01:
            ReadMemo(r, f.Memod01);
            break;
        case Step::Memo18:
            ReadMemo(r, f.Memod18);
            break;
        }
    }
}

void ResetSal(TRecSAL& s)
{
    // Starts from a default record and sets all 12 sums to zero additions with no description.
    // Sums 1..5 then get the default descriptions and flags, so sums 3..5 start as withholdings
    // and 6..12 as blank additions.
    s = TRecSAL();
    for (int i = 1; i <= 12; ++i) {
        s.SommeRit[i] = 0;
        s.SommeOk[i] = true;
        s.DescSommeRit[i].clear();
    }
    for (int i = 0; i < 5; ++i) {
        s.DescSommeRit[i + 1] = WorksText(DefaultSumDescriptions[i]);
        s.SommeOk[i + 1] = DefaultSumAdditions[i];
    }
}

// The path the file is read from: the document's own name, else the name the extension rule
// gave before, so that files written that way are still found.
QString ExistingWorksDataFile(const QString& documentPath)
{
    // The own name is always the path plus ".L6t". The older one is used only when the own file is
    // missing and the names differ, and it is not checked, so a missing older file fails at Open
    // in the reader.
    const QString own = WorksDiskPath(WorksDataFilePath(documentPath));
    const QString older = ChangeExtension(documentPath, QStringLiteral("L6t"));
    // Most names have no dot of their own, and the two rules give one name: it is looked up once.
    if (QFileInfo(own).isFile() || older == WorksDataFilePath(documentPath))
        return own;
    return WorksDiskPath(older);
}

} // namespace

const std::array<WorksDataFieldDef, 61>& WorksDataFieldDefs()
{
    return FieldDefs;
}

bool IsCurrentBookWorksData(const QString& documentPath)
{
    // Two blank paths count as the same book and one blank path as different; otherwise the two
    // .L6t names are compared as files.
    if (IsBlank(documentPath) || IsBlank(CurrentBookPath))
        return IsBlank(documentPath) && IsBlank(CurrentBookPath);
    return IsSameFile(WorksDataFilePath(documentPath), WorksDataFilePath(CurrentBookPath));
}

void SetDefaultFieldNames(WorksDataState& data)
{
    // With PublicBodiesAccounting off, a field that has a CaptionOff shows it instead: Labeld02
    // reads "Operatore".
    const bool on = PublicBodiesAccounting;
    for (const WorksDataFieldDef& def : FieldDefs)
        data.WorksDataFields.Captions[WorksText(def.Label)] = WorksText(on || !def.CaptionOff ? def.Caption : def.CaptionOff);
}

void DefaultWorksData(WorksDataState& data)
{
    // Resets every record, entry 0 included.
    for (TRecSAL& s : data.SalRecords)
        ResetSal(s);
    data.ContractDeed = RContratti();
    data.SubmissionDeeds.fill(RContratti());
    data.WorksContractData = TWorksContractData();
    SetDefaultFieldNames(data);
    TWorksDataFields& f = data.WorksDataFields;
    // Clears the value of every field definition, plus Editv96 and Editd97, which have no
    // definition of their own.
    for (const WorksDataFieldDef& def : FieldDefs)
        f.Values[WorksText(def.Value)].clear();
    f.Values[QStringLiteral("Editv96")].clear();
    f.Values[QStringLiteral("Editd97")].clear();
    f.Memod01.clear();
    f.Memod18.clear();
    f.MemoAppunti.clear();
    f.Label19.clear();
    f.Label20.clear();
    f.Label49.clear();
    f.OtherDates.ClearRange(1, 1, f.OtherDates.ColCount() - 1, f.OtherDates.RowCount() - 1);
    f.CustomFields.Clear();
}

QString WorksDataFilePath(const QString& documentPath)
{
    // Appends the extension to the whole path, never replacing a suffix already in it.
    return documentPath + QStringLiteral(".L6t");
}

void WriteSalRecord(TextFileWriter& w, const TRecSAL& s)
{
    // A record is 57 lines: six date integers, six reals, twelve (amount, flag, description)
    // triples, the policy, four integers and four flags. ReadSalRecord takes the same lines in the
    // same order.
    for (int v : {s.SGG, s.SMM, s.SAA, s.EGG, s.EMM, s.EAA})
        w.WriteInt(v);
    for (double v : {s.TotSAL2, s.TOTCPG, s.RITGAR, s.TotSic2, s.PercMan, s.PercManImpr})
        WriteReal(w, v);
    for (int i = 1; i <= 12; ++i) {
        WriteReal(w, s.SommeRit[i]);
        w.WriteBool(s.SommeOk[i]);
        w.WriteLine(s.DescSommeRit[i]);
    }
    w.WriteLine(s.Polizza);
    for (int v : {int(s.PGG), int(s.PMM), int(s.PAA), int(s.NumLibr)})
        w.WriteInt(v);
    for (bool v : {s.StampatoLmis, s.StampatoRcon, s.StampatoDsal, s.StampatoCpag})
        w.WriteBool(v);
}

void ReadSalRecord(CheckedLineReader& r, TRecSAL& s)
{
    // Dates are narrowed to 16 bits as read.
    for (uint16_t* v : {&s.SGG, &s.SMM, &s.SAA, &s.EGG, &s.EMM, &s.EAA})
        *v = static_cast<uint16_t>(r.Integer());
    for (double* v : {&s.TotSAL2, &s.TOTCPG, &s.RITGAR, &s.TotSic2, &s.PercMan, &s.PercManImpr})
        *v = r.Real();
    for (int i = 1; i <= 12; ++i) {
        s.SommeRit[i] = r.Real();
        s.SommeOk[i] = r.Boolean();
        s.DescSommeRit[i] = r.ReadLine();
    }
    s.Polizza = r.ReadLine();
    s.PGG = static_cast<uint16_t>(r.Integer());
    s.PMM = static_cast<uint16_t>(r.Integer());
    s.PAA = static_cast<uint16_t>(r.Integer());
    s.NumLibr = r.Integer();
    s.StampatoLmis = r.Boolean();
    s.StampatoRcon = r.Boolean();
    s.StampatoDsal = r.Boolean();
    s.StampatoCpag = r.Boolean();
    // Acconti is not in the file, so every record read starts it at zero.
    s.Acconti = 0;
}

bool ReadWorksDataFile(const QString& documentPath, WorksDataState& data)
{
    // Defaults come first. A blank path or a missing file returns false with data in its default
    // state, and a short file leaves the unread fields at their defaults.
    DefaultWorksData(data);
    if (IsBlank(documentPath))
        return false;
    OneListingPerFolder oneListing;
    CompleteDocumentSavedWithList(documentPath);
    TextFileReader lines;
    if (!lines.Open(ExistingWorksDataFile(documentPath)))
        return false;
    // Bad numbers don't stop the reading; they are reported once, at the end, and the read still
    // returns true.
    CheckedLineReader r(lines, ParseFileReal, ParseFileInteger, false);
    TWorksDataFields& f = data.WorksDataFields;
    TWorksContractData& c = data.WorksContractData;
    r.ReadLine(); // version, not checked
    // Only statements 1..20 sit here; 21..SalCount come at the end of the file.
    for (int n = 1; n <= 20; ++n)
        ReadSalRecord(r, data.SalRecords[n]);
    // Each SkipToSectionEnd consumes the padding and the marker the writer put after the block.
    SkipToSectionEnd(r);
    for (int n = 1; n <= 4; ++n)
        ReadDeed(r, data.SubmissionDeeds[n]);
    SkipToSectionEnd(r);
    ReadDeed(r, data.ContractDeed);
    c.AdvancePayment = r.Real();
    c.AuctionVariationPercent = r.Real();
    c.VatPercent = r.Real();
    c.CertificateRoundingStep = r.Real();
    c.CertificateShowsVat = r.Boolean();
    c.CertificateShowsRounding = r.Boolean();
    c.InailPolicyPlace = r.ReadLine();
    c.InailPolicyNumber = r.ReadLine();
    c.InailPolicyDate = r.ReadLine();
    c.InailPolicyStart = r.ReadLine();
    c.CertifiesText = r.ReadLine();
    // Read as a real and rounded, so both the whole number the writer puts here and a real form
    // are accepted.
    c.SignatureRoleIndex = ReadRealIndex(r);
    SkipToSectionEnd(r);
    ReadSteps(r, f, GeneralSteps);
    SkipToSectionEnd(r);
    ReadSteps(r, f, ContractSteps);
    SkipToSectionEnd(r);
    ReadSteps(r, f, DateSteps);
    // Out-of-range units are brought into 0..2.
    f.DateUnitIndex = Clamp(ReadRealIndex(r), 0, 2);
    SkipToSectionEnd(r);
    ReadSteps(r, f, VariousSteps);
    SkipToSectionEnd(r);
    // Both grids take their row count from the grid itself, so reader and writer must agree on
    // those sizes; any mismatch is absorbed at the next marker.
    for (int row = 0; row < f.OtherDates.RowCount(); ++row)
        for (int col = 1; col <= 2; ++col)
            f.OtherDates.SetCells(col, row, r.ReadLine());
    SkipToSectionEnd(r);
    for (int row = 0; row < f.CustomFields.RowCount(); ++row)
        for (int col = 0; col <= 1; ++col)
            f.CustomFields.SetCells(col, row, r.ReadLine());
    SkipToSectionEnd(r);
    ReadMemo(r, f.MemoAppunti);
    // A file of an older version ends here: statements 21..50 keep their defaults.
    if (!r.AtEnd()) {
        for (int n = 21; n <= SalCount; ++n)
            ReadSalRecord(r, data.SalRecords[n]);
        SkipToSectionEnd(r);
    }
    // Reports numeric failures, if any, once for the whole file.
    ShowNumericDataError(r.Failed(), documentPath);
    return true;
}

bool WriteWorksDataFile(const QString& documentPath, const WorksDataState& data)
{
    if (documentPath.isEmpty())
        return false;
    // The whole file is built in memory; nothing touches the disk before SaveFileKeepingOld.
    TextFileWriter w;
    const TWorksDataFields& f = data.WorksDataFields;
    const TWorksContractData& c = data.WorksContractData;
    w.WriteLine(WorksText(FileVersion));
    for (int n = 1; n <= 20; ++n)
        WriteSalRecord(w, data.SalRecords[n]);
    WriteSectionEnd(w);
    for (int n = 1; n <= 4; ++n)
        WriteDeed(w, data.SubmissionDeeds[n]);
    WriteSectionEnd(w);
    WriteDeed(w, data.ContractDeed);
    // Same order as the four reals read after the contract deed.
    for (double v : {c.AdvancePayment, c.AuctionVariationPercent, c.VatPercent, c.CertificateRoundingStep})
        WriteReal(w, v);
    w.WriteBool(c.CertificateShowsVat);
    w.WriteBool(c.CertificateShowsRounding);
    w.WriteLine(c.InailPolicyPlace);
    w.WriteLine(c.InailPolicyNumber);
    w.WriteLine(c.InailPolicyDate);
    w.WriteLine(c.InailPolicyStart);
    w.WriteLine(c.CertifiesText);
    // Written as the plain whole number it is: older readers take it as an integer.
    w.WriteInt(c.SignatureRoleIndex);
    WriteSectionEnd(w);
    WriteSteps(w, f, GeneralSteps);
    WriteSectionEnd(w);
    WriteSteps(w, f, ContractSteps);
    WriteSectionEnd(w);
    WriteSteps(w, f, DateSteps);
    w.WriteInt(f.DateUnitIndex);
    WriteSectionEnd(w);
    WriteSteps(w, f, VariousSteps);
    WriteSectionEnd(w);
    for (int row = 0; row < f.OtherDates.RowCount(); ++row)
        for (int col = 1; col <= 2; ++col)
            w.WriteLine(f.OtherDates.Cells(col, row));
    WriteSectionEnd(w);
    for (int row = 0; row < f.CustomFields.RowCount(); ++row)
        for (int col = 0; col <= 1; ++col)
            w.WriteLine(f.CustomFields.Cells(col, row));
    WriteSectionEnd(w);
    WriteMemo(w, f.MemoAppunti);
    // Statements 21..SalCount go last, after the notes memo, so a reader that stops after the memo
    // still gets the older layout.
    for (int n = 21; n <= SalCount; ++n)
        WriteSalRecord(w, data.SalRecords[n]);
    WriteSectionEnd(w);

    // Always written under the document's own name, even when the data came from the older name,
    // so later reads find this file first.
    const QString path = WorksDiskPath(WorksDataFilePath(documentPath));
    QString error;
    if (!SaveFileKeepingOld(path, w.Bytes(), &error)) {
        // An empty error message falls back to a generic one with the path.
        ReportError(error.isEmpty() ? QStringLiteral("Errore di scrittura: ") + path : error);
        return false;
    }
    return true;
}

QString WorksNote(const WorksDataState& data)
{
    // The works note is the Editd97 value, trimmed.
    return data.WorksDataFields.Value(QStringLiteral("Editd97")).trimmed();
}

QString SignatureText(TWorksContractData& data, bool withArticle)
{
    static const char* const Items[3] = {"Ingegnere Capo", "Direttore dei Lavori", "Responsabile del Procedimento"};
    // The index is clamped into 0..2 in the data itself, not only for this text: 5 becomes 2 and
    // stays 2.
    int& index = data.SignatureRoleIndex;
    if (index <= 0)
        index = 0;
    if (index > 2)
        index = 2;
    QString text = UpperCaseAscii(WorksText(Items[index]));
    if (withArticle)
        text = (index == 0 ? QStringLiteral("L'") : QStringLiteral("IL ")) + text;
    return text;
}

QString SignatureText(WorksDataState& data, bool withArticle)
{
    return SignatureText(data.WorksContractData, withArticle);
}

// ---- The current book's works data ----

void DefaultWorksData()
{
    // This and the wrappers below apply the same functions to CurrentWorksData, which is
    // BookWorksData.
    DefaultWorksData(CurrentWorksData());
}

void SetDefaultFieldNames()
{
    SetDefaultFieldNames(CurrentWorksData());
}

bool ReadWorksDataFile(const QString& documentPath)
{
    return ReadWorksDataFile(documentPath, CurrentWorksData());
}

bool ReadWorksDataFile()
{
    // Reads the current book's file; a blank CurrentBookPath still resets the data to defaults and
    // returns false.
    return ReadWorksDataFile(CurrentBookPath);
}

bool WriteWorksDataFile(const QString& documentPath)
{
    return WriteWorksDataFile(documentPath, CurrentWorksData());
}

bool WriteWorksDataFile()
{
    return WriteWorksDataFile(CurrentBookPath);
}

void SignatureText(bool withArticle, QString& text)
{
    text = SignatureText(CurrentWorksData(), withArticle);
}

void ReadSalRecord(CheckedLineReader& r, int n)
{
    ReadSalRecord(r, SalRecords[n]);
}

void WriteSalRecord(TextFileWriter& w, int n)
{
    WriteSalRecord(w, SalRecords[n]);
}
