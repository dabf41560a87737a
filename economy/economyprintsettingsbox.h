#pragma once
// The print settings of a work order or of a fortnightly list as their windows' "Parametri" tab
// shows them: copies, margins, line and text colours, interline, block spacing, font sizes and
// the orientation of the preview.
#include "core/settings.h"

#include <QGroupBox>

class QComboBox;
class QPushButton;
class QRadioButton;
class QSpinBox;

class EconomyPrintSettingsBox : public QGroupBox
{
    Q_OBJECT
public:
    // `name` prefixes the component names, so two boxes in one program stay apart in tests.
    EconomyPrintSettingsBox(const QString& title, const QString& name, QWidget* parent = nullptr);

    // Font sizes below 5 take their defaults: `screenDefault` for the preview, 10 for the printer.
    void ShowSettings(const TEconomyPrintSettings& settings, int screenDefault);
    // Every control into `settings`; false ("interlinea errata" shown, the interline kept) when
    // the interline is no number.
    bool ReadSettings(TEconomyPrintSettings& settings) const;
    void ChooseColour(bool line);

    QSpinBox* SpinCopie = nullptr;
    QSpinBox* SpinMargineSx = nullptr;
    QSpinBox* SpinMargineDx = nullptr;
    QSpinBox* SpinMargineSup = nullptr;
    QSpinBox* SpinMargineInf = nullptr;
    QPushButton* PanelColoreLinee = nullptr;
    QPushButton* PanelColoreTesto = nullptr;
    QComboBox* ComboInterlinea = nullptr;
    QSpinBox* SpinSpazioBlocchi = nullptr;
    QSpinBox* SpinCarattereVideo = nullptr;
    QSpinBox* SpinCarattereStampante = nullptr;
    QRadioButton* RadioVerticale = nullptr;
    QRadioButton* RadioOrizzontale = nullptr;

private:
    qint32 lineColour_ = 0;
    qint32 textColour_ = 0;
};
