#include "app/commands.h"
#include "core/messagebox.h"
#include "core/startup.h"

#include <QApplication>

int main(int argc, char** argv)
{
    StartReadingFontConfiguration();
    QApplication application(argc, argv);
    UseMessageBoxes();
    InstallCommandLayer();
    return RunVemo(application);
}
