#include "app/FrameWin.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName("Kelvor2D");
    k2d::app::TFrameForm frame;
    frame.show();
    return application.exec();
}
