#include "core/outputfiles.h"

#include "core/messages.h"
#include "core/texthelpers.h"
#include "platform/winfs.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <vector>

namespace {

// The program's files known by their extension alone, wherever they are: a new file of such a name
// is taken for one too (the document windows' dialogs list it, a price list is found by any of its
// record files, the wizards read parameters of any folder).
struct KindByExtension
{
    const char* extension;
    const char* kind;
};
constexpr KindByExtension Documents[] = {
    {"c6d", "un computo metrico"},
    {"L6d", "un libretto delle misure"},
    {"LdF", "un libretto dei ferri"},
    {"CrP", "un cronoprogramma"},
    {"csc", "una scheda costi cantiere"},
    {"e7p", "gli articoli di un elenco prezzi"},
    {"d7s", "le descrizioni di un elenco prezzi"},
    {"k7y", "l'indice di un elenco prezzi"},
    {"cop", "una copertina"},
    {"cap", "un capitolato"},
    {"all", "un allegato"},
    {"mco", "un modello di copertina"},
    {"mca", "un modello di capitolato"},
    {"mal", "un modello di allegato"},
    {"das", "la copia di un grafico"},
    {"dac", "la copia di un diagramma di Gantt"},
    {"fpe", "i parametri di un'esportazione"},
    {"fpi", "i parametri di un'importazione di articoli"},
};

// The files of a document or a list, read only beside it under its name: the extension makes an
// existing file one of the program's, but a new name is one only where its owner stands.
struct Companion
{
    const char* extension;
    const char* kind;        // with no owner beside it
    const char* kindOfOwner; // %1: the owner's file name
    const char* owners[5];   // the extensions of the files it belongs to
};
constexpr Companion Companions[] = {
    {"c6t", "il riepilogo di un computo metrico", "il riepilogo di %1", {"c6d"}},
    {"L6t", "i dati dei lavori di un computo o di un libretto", "i dati dei lavori di %1", {"c6d", "L6d"}},
    {"TbC",
     "la tabella dei corpi d'opera di un computo o di un libretto",
     "la tabella dei corpi d'opera di %1",
     {"c6d", "L6d"}},
    {"TbP", "l'elenco del personale di un libretto", "l'elenco del personale di %1", {"L6d"}},
    {"L6e", "una lista quindicinale di un libretto", "una lista quindicinale di %1", {"L6d"}},
    {"cdc", "i codici di costo di un cantiere", "i codici di costo di %1", {"csc"}},
    {"d7t", "i parametri di un elenco prezzi", "i parametri di %1", {"e7p", "d7s", "k7y"}},
    {"cat", "le categorie di un elenco prezzi", "le categorie di %1", {"e7p", "d7s", "k7y"}},
    {"tvw", "i gruppi di ricerca di un elenco prezzi", "i gruppi di ricerca di %1", {"e7p", "d7s", "k7y"}},
    {"j7p",
     "il giornale delle modifiche di un elenco prezzi",
     "il giornale delle modifiche di %1",
     {"e7p", "d7s", "k7y"}},
    {"c7m",
     "una modifica in corso di un elenco prezzi",
     "una modifica in corso di %1",
     {"e7p", "d7s", "k7y", "c6d", "L6d"}},
};

// The files of the program folder: its settings, users, log, codes, hand-over files and shipped texts.
const char* const ProgramFolderNames[] = {
    "vemopsys.dat",    "UltimaSL.DAT",   "Intestatario.dat",       "vemoPkey.dat",     "vemoLog.dat",
    "vemoAdmin.dat",   "CodCosti.dat",   "CodCostiIniziali.dat",   "ZORORUZE.DAT",     "RORODIZO.DAT",
    "Appunti.txt",     "DatiUtente.txt", "RotoloCalcolatrice.txt", "IndiceHelp.txt",   "TabConUM.Tab",
    "Anteprima.rtf",   "vemoAggior.rtf", "AggDati_cmet.rtf",       "AggDati_lmis.rtf", "ImpEpVers6.rtf",
    "Lfer_tmp",        "DGrafico.Tmp",   "AppCrono.tmp",           "AppCat.tmp",       "App_Elab.tmp",
    "MemoApp.tmp",     "SchedaPn.tmp",   "AppModPcp.tmp",          "AppModPcpSch.tmp", "Note1StGraf.tmp",
    "Note2StGraf.tmp",
};

// Kinds of the program folder known by the shape of their name.
struct KindByPattern
{
    const char* pattern;
    const char* kind;
    bool listed; // a new file of the kind is found by the program too (its choosers list the folder)
};
constexpr KindByPattern ProgramFolderPatterns[] = {
    {R"(.*\.pcp)", "un modello di copertina", true},
    {R"(.*\.dst)", "le impostazioni della stampa grafica di una tabella", true},
    {R"(.*\.tab)", "una tabella di valori", true},
    {R"(.*\.~\d\d)", "una configurazione memorizzata", true},
    {R"(colori\d\d\.dat)", "una combinazione di colori", true},
    {R"(.*st[dl][da]\.dat)", "le impostazioni di una stampa", true},
    {R"(.*\.pos)", "la posizione di una finestra", false},
    {R"(.*\.(dat|tmp))", "un file di lavoro del programma", false},
};

bool IsExtension(const QString& extension, const char* own)
{
    return extension.compare(QLatin1String(own), Qt::CaseInsensitive) == 0;
}

// The file name of `stem`.`extension` beside `file`, whatever its case, when it is there.
QString FileBeside(const QFileInfo& file, const QString& stem, const char* extension)
{
    if (stem.isEmpty())
        return QString();
    const QFileInfo found(ResolveCaseInsensitive(file.absolutePath() + QLatin1Char('/') + stem + QLatin1Char('.') +
                                                 QLatin1String(extension)));
    return found.isFile() ? found.fileName() : QString();
}

QString OwnerBeside(const QFileInfo& file, const QString& stem, const Companion& companion)
{
    for (const char* extension : companion.owners) {
        if (!extension)
            break;
        const QString owner = FileBeside(file, stem, extension);
        if (!owner.isEmpty())
            return owner;
    }
    return QString();
}

// The name of the document a companion belongs to: a fortnightly list is its book's name followed by
// the fortnight and the month and year ("Lavoro1032024.L6e").
QString OwnerStem(const QFileInfo& file, const Companion& companion)
{
    const QString stem = file.completeBaseName();
    if (!IsExtension(QLatin1String(companion.extension), "L6e"))
        return stem;
    static const QRegularExpression fortnight(QStringLiteral(R"(^(.+)[01]\d{6}$)"));
    const QRegularExpressionMatch match = fortnight.match(stem);
    return match.hasMatch() ? match.captured(1) : QString();
}

// A site's month sheets (".312" March 2012, ".A12" October), year balances (".S12") and standard
// postings (".tab") are its files only beside its header.
QString SiteFileKind(const QFileInfo& file)
{
    const QString extension = file.suffix();
    const char* kind = nullptr;
    if (extension.size() == 3 && extension.at(1).isDigit() && extension.at(2).isDigit()) {
        if (QStringLiteral("123456789ABCabc").contains(extension.at(0)))
            kind = "una scheda mensile di %1";
        else if (extension.at(0).toLower() == QLatin1Char('s'))
            kind = "i saldi di un anno di %1";
    } else if (IsExtension(extension, "tab")) {
        kind = "le registrazioni standard di %1";
    }
    if (!kind)
        return QString();
    const QString header = FileBeside(file, file.completeBaseName(), "csc");
    return header.isEmpty() ? QString() : QString::fromUtf8(kind).arg(header);
}

bool InProgramFolder(const QFileInfo& file)
{
    return !ProgramFolder().isEmpty() && IsSameFile(file.absolutePath(), ProgramFolder());
}

QString ProgramFolderKind(const QFileInfo& file, bool exists)
{
    if (!InProgramFolder(file))
        return QString();
    const QString name = file.fileName();
    for (const char* own : ProgramFolderNames)
        if (name.compare(QLatin1String(own), Qt::CaseInsensitive) == 0)
            return QStringLiteral("un file di lavoro del programma");
    static const std::vector<QRegularExpression> patterns = [] {
        std::vector<QRegularExpression> compiled;
        for (const KindByPattern& kind : ProgramFolderPatterns)
            compiled.emplace_back(QRegularExpression::anchoredPattern(QLatin1String(kind.pattern)),
                                  QRegularExpression::CaseInsensitiveOption);
        return compiled;
    }();
    for (size_t i = 0; i < patterns.size(); ++i)
        if (patterns[i].match(name).hasMatch())
            return exists || ProgramFolderPatterns[i].listed ? QString::fromUtf8(ProgramFolderPatterns[i].kind)
                                                             : QString();
    return QString();
}

// A save's pending change (".conferma", a site's or a staff list's with the book's fortnightly lists)
// and a damaged one set aside (".rifiutato").
QString PendingChangeKind(const QFileInfo& file, bool exists)
{
    if (IsExtension(file.suffix(), "rifiutato"))
        return exists ? QStringLiteral("una modifica rifiutata di un salvataggio") : QString();
    if (!IsExtension(file.suffix(), "conferma"))
        return QString();
    if (exists)
        return QStringLiteral("una modifica in corso di un salvataggio");
    const QFileInfo changed(file.absolutePath() + QLatin1Char('/') + file.completeBaseName());
    QString owner = FileBeside(file, changed.fileName(), "csc");
    if (owner.isEmpty() && IsExtension(changed.suffix(), "TbP"))
        owner = FileBeside(file, changed.completeBaseName(), "L6d");
    return owner.isEmpty() ? QString() : QStringLiteral("una modifica in corso di %1").arg(owner);
}

QString KindOf(const QFileInfo& file, bool exists);

// A backup a save keeps ("casaL6t.old" of "casa.L6t": only the dot before the extension goes).
QString BackupKind(const QFileInfo& file, bool exists)
{
    if (!IsExtension(file.suffix(), "old"))
        return QString();
    const QString stem = file.completeBaseName();
    if (stem.size() < 4)
        return QString();
    const QFileInfo original(file.absolutePath() + QLatin1Char('/') + stem.chopped(3) + QLatin1Char('.') +
                             stem.right(3));
    const QFileInfo found(ResolveCaseInsensitive(original.absoluteFilePath()));
    if (!exists && !found.isFile())
        return QString();
    if (KindOf(found, true).isEmpty())
        return QString();
    return QStringLiteral("la copia di sicurezza di ") + found.fileName();
}

// Which of the program's files `file` is, or would become when it is not there; empty when none.
QString KindOf(const QFileInfo& file, bool exists)
{
    const QString extension = file.suffix();
    if (file.completeBaseName().isEmpty() && extension.isEmpty())
        return QString();
    for (const KindByExtension& kind : Documents)
        if (IsExtension(extension, kind.extension))
            return QString::fromUtf8(kind.kind);
    for (const Companion& companion : Companions) {
        if (!IsExtension(extension, companion.extension))
            continue;
        const QString owner = OwnerBeside(file, OwnerStem(file, companion), companion);
        if (!owner.isEmpty())
            return QString::fromUtf8(companion.kindOfOwner).arg(owner);
        return exists ? QString::fromUtf8(companion.kind) : QString();
    }
    QString kind = SiteFileKind(file);
    if (kind.isEmpty())
        kind = PendingChangeKind(file, exists);
    if (kind.isEmpty())
        kind = ProgramFolderKind(file, exists);
    if (kind.isEmpty())
        kind = BackupKind(file, exists);
    return kind;
}

} // namespace

QString OwnFileRefusal(const QString& path, const QString& ownKind)
{
    if (IsBlank(path))
        return {};
    const QString named = ResolveCaseInsensitive(path);
    const QString target = FileNameLeadsTo(named);
    // A link without end, or a folder, is no file to write: its writer says so.
    if (target.isEmpty() || QFileInfo(target).isDir())
        return {};
    const QFileInfo file(target);
    if (!ownKind.isEmpty() && IsExtension(file.suffix(), ownKind.toLatin1().constData()))
        return {};
    const bool exists = file.exists();
    const QString kind = KindOf(file, exists);
    if (kind.isEmpty())
        return {};
    const QString ownFile = QStringLiteral("un file del programma (") + kind + QLatin1Char(')');
    QString text = QStringLiteral("Il file ") + named;
    if (target != QFileInfo(named).absoluteFilePath())
        text += exists ? QStringLiteral(" porta a ") + target + QStringLiteral(", ") + ownFile +
                             QStringLiteral(", che non viene sostituito")
                       : QStringLiteral(" porta a ") + target + QStringLiteral(", che diventerebbe ") + ownFile;
    else
        text += exists ? QStringLiteral(" è ") + ownFile + QStringLiteral(" e non viene sostituito")
                       : QStringLiteral(" diventerebbe ") + ownFile;
    return text + QStringLiteral(": scegliere un altro nome");
}

bool RefuseOwnFile(const QString& path, const QString& ownKind)
{
    const QString refusal = OwnFileRefusal(path, ownKind);
    if (refusal.isEmpty())
        return true;
    ReportError(refusal);
    return false;
}

bool ConfirmOutputFile(const QString& path)
{
    return RefuseOwnFile(path) && ConfirmOverwrite(path);
}
