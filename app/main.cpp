#include "app/commands.h"
#include "core/messagebox.h"
#include "core/startup.h"

#include <QApplication>

// The font configuration is the longest read of a start, and nothing of it depends on the program: its reading begins
// before the program's own static data is set up, the first thing the program runs.
[[gnu::constructor(101)]] static void StartReadingFontConfigurationFirst()
{
    StartReadingFontConfiguration();
}

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    UseMessageBoxes();
    InstallCommandLayer();
    return RunVemo(application);
}
