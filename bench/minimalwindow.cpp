// The baseline of the start-up benchmark: a program of Qt Widgets alone that shows one empty window
// of the main window's size. It ends, and reports, as the program does under VEMO_QUIT_WHEN_SHOWN: once
// the window's first frame is painted.
#include "core/firstframe.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QWidget window;
    window.resize(1024, 700);
    QuitWhenFirstPainted(&window);
    window.show();
    return application.exec();
}
