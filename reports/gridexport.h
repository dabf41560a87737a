#pragma once
#include "reports/textgridreport.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <functional>

#include "core/settings.h"

// Delimiter of "Esporta" by index; index 11 ("invio") is a line end after every field.
QString GridExportDelimiter(int index);
// Text qualifier by index: none, the single quote, the double quote.
QString ExportQualifier(int index);

// Encloses a field for a delimited file. With a qualifier every field is enclosed and a qualifier
// inside it is doubled; without one, a field holding the delimiter, a double quote or a line break
// is enclosed in double quotes (doubled inside), so the file always reads back field by field.
QString QuoteExportField(const QString& field, const QString& qualifier, const QString& delimiter);

// The bytes "Esporta" writes (Windows-1252, CR LF) for the rows of the grid copy: row 0 the
// field names, ticked columns only.
QByteArray BuildGridExport(const GridRowsText& rows, const QList<bool>& ticked, const TGridExportSettings& settings);

enum class ExportAlignment { Left, Centre, Right };
// First letter "D"/"d" right, "C"/"c" centred, anything else left.
ExportAlignment ExportAlignmentOf(const QString& text);

constexpr int ExportWizardFields = 10;

// The export wizard's parameters: what its pages show and what its parameter file (.fpe) keeps.
struct ExportParameters
{
    QString OutputFileName;
    QString OtherDelimiter; // the text of "Altro"
    std::array<QString, ExportWizardFields> Alignments;
    std::array<int, ExportWizardFields> Lengths{};
    bool NamesInFirstRow = false;
    bool DropEmptyRows = false;
    bool CollapseDoubleSpaces = false; // kept and stored; the export leaves fields as they are
    std::array<bool, ExportWizardFields> Export{};
    bool AutoSave = false;
    bool AnyLength = false; // "qualsiasi"
    bool All = false;       // "tutti"
    int Layout = 0;         // 0 delimited, 1 fixed width
    int DelimiterIndex = 0; // 0-11 of the wizard's list
    int QualifierIndex = 0;

    ExportParameters() { Alignments.fill(QStringLiteral("sinistra")); }
};

// Delimiter of the wizard by index: 5 is ";" with the csv rule, 11 the "Altro" text.
QString ExportWizardDelimiter(int index, const QString& other);

// The bytes the wizard writes for its grid (row 0 and the fixed rows hold the field names).
// `progress` (when given) hears each row as it is written.
QByteArray BuildWizardExport(const GridRowsText& rows, const ExportParameters& parameters,
                             const std::function<void(int row)>& progress = {});

// The parameter file's path for the name in the wizard's field: "fpe" added when the name has no
// extension, a name without a folder taken in the program folder, EsportaDati when blank.
QString ExportParameterFilePath(const QString& name);
QStringList ExportParameterLines(const ExportParameters& parameters);
// Reads the five sections; false when the file cannot be opened (parameters untouched).
// A bad number sets badNumber and reads as 0.
bool ReadExportParameterFile(const QString& path, ExportParameters& parameters, bool& badNumber);
bool WriteExportParameterFile(const QString& path, const ExportParameters& parameters, QString* error = nullptr);

// The folder an export named without one goes to, where its "Sfoglia..." starts: the exported
// document's folder, or the one the working folder setting chooses.
QString ExportOutputFolder(const QString& documentFolder);
// The file an export's name stands for: a name with its whole path is that file, any other lies in
// `folder`; found whatever its case, since that is the file asked about and written.
QString ExportOutputPath(const QString& folder, const QString& name);
// The notice at the end of an export, naming the file it wrote.
QString ExportFinishedText(const QString& path);

// Whether a file can be created at the path (its folder exists and the file can be written).
bool CanCreateExportFile(const QString& path);
// CanCreateExportFile, telling the file when it cannot be created.
bool CheckExportFileCanBeCreated(const QString& path);
// Writes an export atomically; a failure shows the error and leaves any old file as it was.
bool WriteExportFile(const QString& path, const QByteArray& bytes);
