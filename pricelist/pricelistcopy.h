#pragma once
// Whole-list tools: the one open dialog for a price list, the copy of selected articles into
// another list or into the same one, and the deletion of a whole list.
#include <QString>
#include <functional>

struct TArticleIndexNode;

// The open dialog "Elenco prezzi|*.e7p"; on OK `path` is the chosen file without extension.
// A name that does not exist yet may be typed (opening it gives an empty list).
bool ChoosePriceListFile(const QString& title, QString& path);

// Copies a text file line by line into a new file of the destination name; nothing when the
// source cannot be read.
void CopyTextFileLineByLine(const QString& source, const QString& destination);

// The main window's "Cancella Intero E.P.".
void DeletePriceList();

// The item numbers of the selected nodes joined by " - ", stopping once the text reaches 50
// characters (" ..." then follows when nodes were left); `selectionMade` tells whether any
// node was selected.
QString SelectionLabelText(const TArticleIndexNode* first, bool& selectionMade);

struct CopyArticleOptions
{
    bool Numeric = false;          // "numerico ": item numbers from the next number on
    bool Alphanumeric = false;     // "alfanumerico ": item codes from the same numbers
    bool ShortDescription = false; // "descrizione ridotta": rebuilt from the full one
};

struct CopyArticleResult
{
    int Selected = 0;
    int Copied = 0;
    bool Started = false; // the files could be opened
    bool Failed = false;  // a write failed part-way (already reported)
};

// Copies the selected articles of slot 1's index, which must hold the source list (nothing is
// copied otherwise), into the destination list, or duplicates them inside the list when the two
// are one list (compared as resolved paths). `nextNumber` advances by one per article. `progress`
// gets the percentage done. The destination's index records are written after the records they point
// to, so a copy that stops part-way leaves an index that holds only whole articles.
CopyArticleResult CopySelectedArticles(const QString& source, const QString& destination,
                                       const CopyArticleOptions& options, int& nextNumber,
                                       const std::function<void(int percent)>& progress = {});
