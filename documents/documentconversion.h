#pragma once
// Whole-document work on bills and measurement books: a book made from a bill or a bill from a
// book, and the lines of a document refreshed from a price list.
#include <QString>

#include <functional>

struct LineDocument;

// Copies every line of the document `source` (read into from) into `target` (written through
// to, a document of the other kind), and the source's own price list beside the target, which
// then holds that list and nothing of its former one, nor of the companions of the document it
// replaces (a bill's summary, a book's works data, staff list and fortnightly lists). Paths
// without extension; a target named as a job there in another letter case takes the spelling of
// the job's files. The files of the list there that go are named in a question first. from takes
// the source's name and to the target's; neither keeps the lines. False when the target could not
// be written, or nothing was because a change either list has pending cannot be finished (the user
// has been told), or because the user declined to give the target a list other documents have or
// to let the files of the list there go.
bool ConvertDocument(LineDocument& from, LineDocument& to, const QString& source, const QString& typedTarget);

// What "Aggiorna dati dettaglio" takes from the articles.
struct UpdateFromPriceListOptions
{
    int PriceColumn = -1; // "Prezzo 1".."Prezzo 3" as 0..2; -1 none
    bool WorksBody = false;
    bool Category = false;
    bool SubCategory = false;
    bool NumericCode = false; // "Codice Numerico": found by code, the number replaced
    bool AlphaCode = false;   // "Codice Alfanumerico": found by number, the code replaced
    bool LabourPercent = false;
    bool SafetyPercent = false;
    bool Lines = true;         // "Il dettaglio"
    bool DocumentList = false; // "L'elenco ": the document's own list from the active one
};

bool NeedsArticleData(const UpdateFromPriceListOptions& options);
// FindArticle's mode: by code when the number is replaced, by number when the code is, else both.
int UpdateFindMode(const UpdateFromPriceListOptions& options);

struct UpdateFromPriceListResult
{
    int Lines = 0;
    int Found = 0;
    int Changed = 0;
    int KeptInRegister = 0; // lines of the register left as they were
    bool Saved = false;
};

// Refreshes the lines of the bill or book doc (read from its file, saved back) from price-list
// slot `slot`, then, when asked, the document's own list from the active list. A book's lines
// already in the accounting register change only when the user confirms. progress receives 0..100.
UpdateFromPriceListResult UpdateDocumentFromPriceList(LineDocument& doc, int slot,
                                                      const UpdateFromPriceListOptions& options,
                                                      const std::function<void(int)>& progress = {});
