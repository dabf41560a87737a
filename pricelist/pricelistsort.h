#pragma once
// "Ordina Prezzario" (`TForm4`): the order of a list's index by number, code or description, or
// new item numbers and codes in the present order. The article and description records never
// move; the index is rewritten whole in one rename.
#include "pricelist/pricelistfiles.h"

#include <QDialog>
#include <functional>

class GradientPanel;
class QCheckBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;
class RadioGroup;

enum PriceListSortKey { SortByItemNumber = 0, SortByItemCode = 1, SortByDescription = 2 };

// Progress of a long step: done so far, out of total.
using SortProgress = std::function<void(int count, int total)>;

// Reorders the contents of the slot's index nodes by the key, stably: nodes of equal keys keep
// their order. Codes and descriptions compare by their 8-bit characters, a prefix first; with
// alignRight a code that begins with a digit compares as if padded with zeros to 24 characters.
// Index record numbers, flags and links stay with their nodes. Only memory changes.
void SortIndexNodes(int slot, PriceListSortKey key, bool alignRight, const SortProgress& progress = {});

struct RenumberRequest
{
    int Start = 1;
    int Increment = 1;
    bool Numeric = true;
    bool Alphanumeric = false;
};

// Gives the articles of the slot new numbers and/or codes in index order, in the article records
// and the index, then reloads the index. The article file and the index are replaced whole as one
// change: a failure (reported) or a kill leaves every record with its old number and the index
// with its old content, and the index is then rewritten in its present order with the old numbers.
// An article file that cannot be opened still has the index rewritten as it stands.
bool RenumberArticles(int slot, const RenumberRequest& request, const SortProgress& progress = {});

// Writes the slot's index in its present node order and reloads it (selections cleared). A
// failure keeps the old file, and the reload then brings back the old order.
bool RewriteAndReloadIndex(int slot);

// The main window's "Ordina".
void SortPriceList(int slot);

class TForm4 : public QDialog
{
    Q_OBJECT
public:
    explicit TForm4(int slot, QWidget* parent = nullptr);

    // The visibilities and the button's caption for the chosen key.
    void UpdateForKey();
    // "Ordina" / "Nuova numerazione": the work, then the window closes.
    void Run();

    RadioGroup* RadioGroup1 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QSpinBox* SpinEdit1 = nullptr;
    QSpinBox* SpinEdit2 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    QCheckBox* CheckBox3 = nullptr;
    QWidget* Panel1 = nullptr;
    QProgressBar* Gauge1 = nullptr;
    QLabel* Label3 = nullptr;
    GradientPanel* Panel1n = nullptr;
    QPushButton* BitBtn1n = nullptr;
    QPushButton* BitBtn2n = nullptr;
    QPushButton* BitBtn3n = nullptr;

private:
    void ShowProgress(int count, int total);
    int slot_;
};
