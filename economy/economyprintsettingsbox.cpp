/*
 * Builds a group box of print-setting controls and moves values between them and a
 * TEconomyPrintSettings: ShowSettings fills the controls and ReadSettings copies them back. The
 * two colours are not held by any control but in the box's own fields, painted as the background
 * of their buttons and changed in place by ChooseColour. The interline is an editable combo whose
 * text is parsed as a number on read, the one step that can fail. Every child widget's object name
 * starts with the box's name.
 */
#include "economy/economyprintsettingsbox.h"

#include "core/messages.h"
#include "core/numberformat.h"
#include "core/shownfigures.h"
#include "core/widgethelpers.h"
#include "platform/canvas.h"
#include "reports/reportdialogs.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

namespace {

QSpinBox* NamedSpin(QWidget* parent, const QString& name, int low, int high)
{
    auto* spin = new QSpinBox(parent);
    spin->setObjectName(name);
    spin->setRange(low, high);
    return spin;
}

// Paints the button with the colour given as a BGR integer; a negative value is painted as colour
// 0, though the stored value keeps its sign.
void ShowPanelColour(QPushButton* panel, qint32 bgr)
{
    panel->setStyleSheet(QStringLiteral("background-color: %1").arg(ColourFromBgr(qMax(0, bgr)).name()));
}

} // namespace

EconomyPrintSettingsBox::EconomyPrintSettingsBox(const QString& title, const QString& name, QWidget* parent)
    : QGroupBox(title, parent)
{
    setObjectName(name);
    auto* form = new QFormLayout(this);
    // A spin box clamps what it is given to its range, so a stored copy count of 0 shows, and is
    // read back, as 1; margins and block spacing stay within 0..100.
    SpinCopie = NamedSpin(this, name + "Copie", 1, 99);
    SpinMargineSx = NamedSpin(this, name + "MargineSx", 0, 100);
    SpinMargineDx = NamedSpin(this, name + "MargineDx", 0, 100);
    SpinMargineSup = NamedSpin(this, name + "MargineSup", 0, 100);
    SpinMargineInf = NamedSpin(this, name + "MargineInf", 0, 100);
    form->addRow(QStringLiteral("N. copie"), SpinCopie);
    form->addRow(QStringLiteral("Margine Sx"), SpinMargineSx);
    form->addRow(QStringLiteral("Margine Dx"), SpinMargineDx);
    form->addRow(QStringLiteral("Margine Superiore"), SpinMargineSup);
    form->addRow(QStringLiteral("Margine Inferiore"), SpinMargineInf);
    // The Latin-1 bytes of the name exist only until the end of this statement, so the name must
    // be copied if it is kept.
    PanelColoreLinee = MakeNamedButton(this, QString(name + "ColoreLinee").toLatin1().constData(), QString());
    PanelColoreTesto = MakeNamedButton(this, QString(name + "ColoreTesto").toLatin1().constData(), QString());
    form->addRow(QStringLiteral("Colore linee"), PanelColoreLinee);
    form->addRow(QStringLiteral("Colore testo"), PanelColoreTesto);
    ComboInterlinea = new QComboBox(this);
    ComboInterlinea->setObjectName(name + "Interlinea");
    ComboInterlinea->setEditable(true);
    ComboInterlinea->addItems(
        {" 1.00", " 1,10", " 1,20", " 1,50", " 1,80", " 2,00", " 2,20", " 2,50", " 3,00", " 3,50"});
    form->addRow(QStringLiteral("Interlinea"), ComboInterlinea);
    SpinSpazioBlocchi = NamedSpin(this, name + "SpazioBlocchi", 0, 100);
    form->addRow(QStringLiteral("Spazio fra i blocchi"), SpinSpazioBlocchi);
    auto* sizes = new QGroupBox(QStringLiteral(" Dimensione carattere "), this);
    auto* sl = new QFormLayout(sizes);
    SpinCarattereVideo = NamedSpin(sizes, name + "CarattereVideo", 1, 72);
    SpinCarattereStampante = NamedSpin(sizes, name + "CarattereStampante", 1, 72);
    sl->addRow(QStringLiteral("video"), SpinCarattereVideo);
    sl->addRow(QStringLiteral("stampante"), SpinCarattereStampante);
    form->addRow(sizes);
    auto* orientation = new QGroupBox(QStringLiteral(" Orientamento foglio Anteprima "), this);
    auto* ol = new QHBoxLayout(orientation);
    RadioVerticale = new QRadioButton(QStringLiteral("Verticale"), orientation);
    RadioVerticale->setObjectName(name + "Verticale");
    RadioOrizzontale = new QRadioButton(QStringLiteral("Orizzontale"), orientation);
    RadioOrizzontale->setObjectName(name + "Orizzontale");
    ol->addWidget(RadioVerticale);
    ol->addWidget(RadioOrizzontale);
    form->addRow(orientation);
    // The lambdas capture this, and the box is the connection's context, so the connections end
    // with the box; true edits the line colour, false the text colour.
    connect(PanelColoreLinee, &QPushButton::clicked, this, [this] { ChooseColour(true); });
    connect(PanelColoreTesto, &QPushButton::clicked, this, [this] { ChooseColour(false); });
}

void EconomyPrintSettingsBox::ShowSettings(const TEconomyPrintSettings& s, int screenDefault)
{
    SpinCopie->setValue(s.Copies);
    SpinMargineSx->setValue(s.LeftMargin);
    SpinMargineDx->setValue(s.RightMargin);
    SpinMargineSup->setValue(s.TopMargin);
    SpinMargineInf->setValue(s.BottomMargin);
    lineColour_ = s.LineColour;
    textColour_ = s.TextColour;
    ShowPanelColour(PanelColoreLinee, lineColour_);
    ShowPanelColour(PanelColoreTesto, textColour_);
    // An interline below 0.5 is shown as 1.1: a stored 0 shows as 1.1, while 0.5 shows as it is.
    const double interline = s.Interline < 0.5 ? 1.1 : s.Interline;
    ShowFigureAs(*ComboInterlinea->lineEdit(), FormatNumber(12, false, interline), interline);
    SpinSpazioBlocchi->setValue(s.BlockSpacing);
    // For example, a stored screen size of 4 shows screenDefault, while 5 shows as 5.
    SpinCarattereVideo->setValue(s.ScreenFontSize < 5 ? screenDefault : s.ScreenFontSize);
    SpinCarattereStampante->setValue(s.PrinterFontSize < 5 ? 10 : s.PrinterFontSize);
    (s.Orientation == 1 ? RadioOrizzontale : RadioVerticale)->setChecked(true);
}

// Every other field is written before the interline is parsed, so on false the settings already
// hold the controls' values except Interline.
bool EconomyPrintSettingsBox::ReadSettings(TEconomyPrintSettings& s) const
{
    s.Copies = SpinCopie->value();
    s.LeftMargin = SpinMargineSx->value();
    s.RightMargin = SpinMargineDx->value();
    s.TopMargin = SpinMargineSup->value();
    s.BottomMargin = SpinMargineInf->value();
    s.LineColour = lineColour_;
    s.TextColour = textColour_;
    s.BlockSpacing = SpinSpazioBlocchi->value();
    s.ScreenFontSize = SpinCarattereVideo->value();
    s.PrinterFontSize = SpinCarattereStampante->value();
    s.Orientation = RadioOrizzontale->isChecked() ? 1 : 0;
    double interline = 0;
    // One left as shown keeps its decimals beyond the two shown.
    if (!ReadFigure(*ComboInterlinea->lineEdit(), interline, 12)) {
        ReportError(QStringLiteral("interlinea errata"));
        return false;
    }
    s.Interline = interline;
    return true;
}

void EconomyPrintSettingsBox::ChooseColour(bool line)
{
    // A reference, so the dialog writes straight into the box's field; when it returns false the
    // button keeps its colour and the field is left to the dialog.
    qint32& target = line ? lineColour_ : textColour_;
    if (!reportdialogs::RunColourDialog(this, target))
        return;
    ShowPanelColour(line ? PanelColoreLinee : PanelColoreTesto, target);
}
