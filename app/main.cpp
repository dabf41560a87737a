#include "app/commands.h"
#include "core/messagebox.h"
#include "core/startup.h"
#include "core/windowpositions.h"

#include <QApplication>

#include <unistd.h>

// The font configuration is the longest read of a start, and nothing of it depends on the program or on Qt: its reading
// begins before the libraries' own static data is set up, the first thing the program runs. The font library needs
// none of it.
static void StartReadingFontConfigurationFirst(int, char**, char** environment)
{
    // The C library sets its environment up after this runs; the font configuration reads it (the home folder).
    if (!environ)
        environ = environment;
    StartReadingFontConfiguration();
}
[[gnu::section(".preinit_array"), gnu::used]] static void (*const startReadingFontConfigurationFirst)(int, char**, char**) =
    StartReadingFontConfigurationFirst;

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    UseMessageBoxes();
    InstallDialogPlacement();
    InstallCommandLayer();
    return RunVemo(application);
}
