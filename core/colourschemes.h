#pragma once
#include "core/interfacecolours.h"

#include <QDialog>
#include <QFrame>
#include <QStringList>

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

// The window in which the user chooses, edits and stores the interface colour schemes.

// The items of "Motivo": the position is the scheme number (0 and 26..32 are never stored).
QStringList ColourSchemeNames();
constexpr int ColourSchemeItemCount = 33;

// Every channel moved at random by at most min(round(0.3 x), 24), kept in 0..255. `random(n)`
// gives an integer 0 <= r < n; the platform's generator when none is given.
qint32 RandomiseColour(qint32 colour, const std::function<int(int)>& random = {});
// The channels of the colour in the order of the filter step 0..5 (0 leaves the colour as it is).
qint32 PermuteChannels(qint32 colour, int step);

// A coloured panel that reports a press.
class ColourPanel : public QFrame
{
    Q_OBJECT
public:
    explicit ColourPanel(QWidget* parent = nullptr);
    void SetColour(qint32 colour);
    qint32 Colour() const { return colour_; }

signals:
    void pressed();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    qint32 colour_ = 0;
};

class TFormPerCol : public QDialog
{
    Q_OBJECT
public:
    // `recolourMainWindow` repaints the main window with the table ("Prova").
    explicit TFormPerCol(std::function<void()> recolourMainWindow = {}, QWidget* parent = nullptr);

    // The scheme colours shown, entry 1..22 at index 0..21.
    std::array<qint32, InterfaceColourTable::Count> PanelColours() const;
    bool Edited() const { return edited_; }
    int FilterStep() const { return filterStep_; }
    // Shows the table on the scheme panels: not edited, filter step 0.
    void ShowTableColours();
    // The scheme panels into the table.
    void StorePanelColours();
    void UpdateEditButtons();
    // The combo box's item without loading it.
    void SelectScheme(int item);

    ColourPanel* SchemePanel[InterfaceColourTable::Count] = {};
    ColourPanel* DefaultPanel[InterfaceColourTable::Count] = {};
    QLabel* RowLabel[InterfaceColourTable::Count] = {};
    QGroupBox* GroupBox1 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QCheckBox* CheckBox_mod = nullptr;
    QPushButton* SaveButton = nullptr;    // "Salva"
    QPushButton* RandomButton = nullptr;  // "Casuale"
    QPushButton* DefaultButton = nullptr; // "Default"
    QPushButton* FilterButton = nullptr;  // "Filtro"
    QPushButton* ReadButton = nullptr;    // "Leggi"
    QPushButton* OkButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* TryButton = nullptr; // "Prova"

private:
    void LoadChosenScheme();
    void EditPanel(int index);
    void Randomise();
    void Filter();
    void Defaults();
    void Try();
    void Save();

    std::function<void()> recolourMainWindow_;
    bool edited_ = false;
    int filterStep_ = 0;
    bool filling_ = false;
};

// The command "Personalizza interfaccia": true when closed with OK. Afterwards the table holds
// the scheme of `ColourSchemeIndex`, whatever was tried in the window.
bool ShowColourSchemes(const std::function<void()>& recolourMainWindow = {});
