#include "app/commands.h"
#include "core/startup.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    InstallCommandLayer();
    return RunVemo(application);
}
