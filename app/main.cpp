#include "app/commands.h"
#include "core/messagebox.h"
#include "core/startup.h"
#include "core/windowpositions.h"
#include "platform/wheelrule.h"

#include <QApplication>

// The order of the start is set out in core/startup.cpp.
int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    UseMessageBoxes();
    InstallDialogPlacement();
    InstallWheelRule();
    InstallCommandLayer();
    return RunVemo(application);
}
