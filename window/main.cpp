#include "window/tarvik_gui.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget root;
    TarvikGUI gui(&root);
    root.show();
    return app.exec();
}
