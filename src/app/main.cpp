// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/FrameWin.h"
#include "app/KelvorApplication.h"
#include "app/MyFlash.h"
#include "app/Version.h"
#include "records/KelvorEngine.h"

#include <QFileInfo>
#include <QIcon>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <system_error>

namespace {

constexpr const char* kUsage = "usage: Kelvor2D [--no-splash] [model, saved run or movie file]\n"
                               "       Kelvor2D --version\n"
                               "  --no-splash  start without the start-up picture (also KELVOR2D_NO_SPLASH=1)\n"
                               "  --version    print the program's version and licence and end\n";

struct Options {
    bool splash = true;
    QString file;
};

// The command line, read before the application object exists so that "--help" and mistakes are
// answered without a display. Returns an exit code when the program should end at once.
std::optional<int> readOptions(int argc, char** argv, Options& options)
{
    options.splash = qEnvironmentVariable("KELVOR2D_NO_SPLASH") != "1";
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.push_back(QString::fromLocal8Bit(argv[i]));
    if (arguments.removeAll("--no-splash") > 0)
        options.splash = false;
    if (arguments.contains("--help") || arguments.contains("-h")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (arguments.contains("--version")) {
        std::printf("Kelvor2D %d.%d.%d\n%s\n", k2d::app::kVersionMajor, k2d::app::kVersionMinor, k2d::app::kVersionRelease,
                    k2d::app::kLicenceLine);
        return 0;
    }
    if (arguments.size() > 1 || (!arguments.isEmpty() && arguments.front().startsWith("--"))) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    if (!arguments.isEmpty()) {
        const QFileInfo info(arguments.front());
        if (!info.isFile()) {
            // Qt holds file names as Unicode text: a file whose name is not UTF-8 cannot be opened through it.
            const char* raw = nullptr;
            for (int i = 1; i < argc && !raw; ++i)
                if (std::string_view(argv[i]) != "--no-splash")
                    raw = argv[i];
            std::error_code error;
            if (raw && std::filesystem::is_regular_file(raw, error))
                std::fprintf(stderr, "Kelvor2D: the name of %s is not UTF-8 text; rename the file to open it\n", raw);
            else
                std::fprintf(stderr, "Kelvor2D: %s is not a file\n", qPrintable(arguments.front()));
            return 2;
        }
        options.file = info.absoluteFilePath();
    }
    return std::nullopt;
}

int run(k2d::app::TKelvorApplication& application, const Options& options)
{
    // The desktop entry's name, so that the shell matches the window to the entry and its icon.
    QGuiApplication::setDesktopFileName("kelvor2d");
    QApplication::setWindowIcon(QIcon(":/icons/kelvor2d.png"));
    if (options.splash)
        k2d::app::TMyFlash::showSplash();
    k2d::app::TFrameForm frame(&KELVOR);
    // The whole work area also where no window manager maximises it.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        frame.setGeometry(screen->availableGeometry());
    frame.showMaximized();
    const QString file = options.file;
    if (!file.isEmpty())
        QTimer::singleShot(0, &frame, [&frame, file] { frame.openFileOnStart(file); });
    return application.exec();
}

} // namespace

int main(int argc, char** argv)
{
    // What escapes an event handler is reported by the application object and the program goes on;
    // what escapes the start-up or the message loop is reported here and ends it.
    std::unique_ptr<k2d::app::TKelvorApplication> application;
    return k2d::app::TKelvorApplication::runGuarded([&] {
        Options options;
        if (const std::optional<int> exitCode = readOptions(argc, argv, options))
            return *exitCode;
        application = std::make_unique<k2d::app::TKelvorApplication>(argc, argv);
        return run(*application, options);
    });
}
