#include "app/FrameWin.h"
#include "records/KelvorEngine.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QTimer>

#include <cstdio>
#include <filesystem>
#include <system_error>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName("Kelvor2D");
    // The desktop entry's name, so that the shell matches the window to the entry and its icon.
    QGuiApplication::setDesktopFileName("kelvor2d");
    QApplication::setWindowIcon(QIcon(":/icons/kelvor2d.png"));
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() > 2) {
        std::fputs("usage: Kelvor2D [model, saved run or movie file]\n", stderr);
        return 2;
    }
    QString file;
    if (arguments.size() == 2) {
        const QFileInfo info(arguments[1]);
        if (!info.isFile()) {
            // Qt holds file names as Unicode text: a file whose name is not UTF-8 cannot be opened through it.
            std::error_code error;
            if (std::filesystem::is_regular_file(argv[1], error))
                std::fprintf(stderr, "Kelvor2D: the name of %s is not UTF-8 text; rename the file to open it\n", argv[1]);
            else
                std::fprintf(stderr, "Kelvor2D: %s is not a file\n", qPrintable(arguments[1]));
            return 2;
        }
        file = info.absoluteFilePath();
    }

    k2d::app::TFrameForm frame(&KELVOR);
    frame.showMaximized();
    if (!file.isEmpty())
        QTimer::singleShot(0, &frame, [&frame, file] { frame.openFileOnStart(file); });
    return application.exec();
}
