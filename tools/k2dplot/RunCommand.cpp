#include "RunCommand.h"

#include "bridge/Sabrel.h"
#include "engine/EngineLink.h"
#include "records/EngineCodes.h"
#include "records/KelvorEngine.h"
#include "records/ResultArrays.h"
#include "model/ModelFile.h"
#include "platform/FileReplace.h"
#include "platform/ReadWholeFile.h"
#include "platform/SameFile.h"
#include "platform/TemporaryFolder.h"

#include <QCoreApplication>

#include <unistd.h>

#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

std::atomic<int> engineErrors{0};
std::atomic<bool> movieLost{false};

bool startsWith(const char* line, const char* start) { return std::strncmp(line, start, std::strlen(start)) == 0; }

void printLogLine(const char* line, void*)
{
    if (startsWith(line, "Error: "))
        ++engineErrors;
    // The engine runs on without its movie; here the movie is the result, so the run has failed.
    if (startsWith(line, "Warning: cannot write the movie file") || startsWith(line, "Warning: the movie file could not"))
        movieLost = true;
    std::fprintf(stdout, "%s\n", line);
    std::fflush(stdout);
}

int usage()
{
    std::fputs("usage: k2dplot run MODEL|SAVED_RUN [--cycles N] [--movie OUT]\n", stderr);
    return 2;
}

// One line of progress, redrawn in place on a terminal.
class ProgressBar {
public:
    ProgressBar() : m_terminal(isatty(fileno(stderr))) {}
    void show(int cycle, int total)
    {
        if (cycle == m_cycle && total == m_total)
            return;
        m_cycle = cycle;
        m_total = total;
        const int width = 30;
        const int filled = total > 0 ? std::clamp(cycle * width / total, 0, width) : 0;
        std::fprintf(stderr, "%s[%s%s] cycle %d of %d%s", m_terminal ? "\r" : "", std::string(filled, '#').c_str(),
                     std::string(width - filled, ' ').c_str(), cycle, total, m_terminal ? "" : "\n");
        std::fflush(stderr);
    }
    void finish()
    {
        if (m_terminal && m_cycle >= 0)
            std::fputs("\n", stderr);
    }

private:
    bool m_terminal;
    int m_cycle = -1;
    int m_total = -1;
};

} // namespace

// A saved run starts with this line; the engine resumes it paused, waiting for a command.
static bool isSavedRun(const std::string& path)
{
    static constexpr char magic[] = "KELVOR SAVED RUN 1\n";
    // Never blocks on a pipe at the name (the engine then refuses it by name).
    return k2d::platform::readRegularFileStart(path, sizeof magic - 1).bytes == magic;
}

int runRunCommand(int argc, char** argv)
{
    std::string input;
    std::string movie;
    int cycles = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--cycles" && i + 1 < argc) {
            const char* text = argv[++i];
            const auto [end, error] = std::from_chars(text, text + std::strlen(text), cycles);
            if (error != std::errc() || *end != '\0' || cycles < 1) {
                std::fprintf(stderr, "k2dplot run: --cycles takes a whole number of at least 1, not '%s'\n", text);
                return 2;
            }
        } else if (arg == "--movie" && i + 1 < argc) {
            movie = argv[++i];
        } else if (!arg.empty() && arg[0] != '-' && input.empty()) {
            input = arg;
        } else {
            return usage();
        }
    }
    if (input.empty())
        return usage();
    std::error_code error;
    if (fs::status(input, error).type() == fs::file_type::not_found) {
        std::fprintf(stderr, "k2dplot run: %s does not exist\n", input.c_str());
        return 1;
    }
    if (error) {
        // A link loop, a folder that may not be entered: the system's reason, never an abort.
        std::fprintf(stderr, "k2dplot run: cannot open %s: %s\n", input.c_str(), k2d::platform::reasonText(error).c_str());
        return 1;
    }
    if (movie.empty())
        movie = fs::path(input).replace_extension(".mvi").string();
    if (k2d::platform::sameFile(input, movie)) {
        std::fprintf(stderr, "k2dplot run: the movie %s would replace the input file itself; choose another --movie\n",
                     movie.c_str());
        return 2;
    }

    // Another cycle count means a copy of the model with that count; the original stays untouched. A saved
    // run is resumed as it is and given the count when the engine waits at its start. The copy lives in a
    // folder of this process's own, removed on every way out.
    std::string runInput = fs::absolute(input, error).string();
    if (runInput.empty())
        runInput = input;
    std::optional<k2d::platform::TemporaryFolder> folder;
    const bool resumed = isSavedRun(input);
    if (cycles > 0 && !resumed) {
        k2d::model::PropertyParams model;
        const k2d::model::ReadResult read = k2d::model::readModel(input, model);
        if (!read.ok()) {
            std::fprintf(stderr, "k2dplot run: %s\n", k2d::model::readProblemText(read, input).c_str());
            return 1;
        }
        model.Cycles = cycles;
        std::string warning;
        const fs::path base = k2d::platform::temporaryBase(warning);
        if (!warning.empty())
            std::fprintf(stderr, "k2dplot run: warning: %s\n", warning.c_str());
        folder.emplace(base, "k2dplot-", error);
        fs::path temporary;
        if (folder->valid()) {
            temporary = folder->file(fs::path(input).filename().string());
            if (temporary.empty())
                error = std::make_error_code(std::errc::filename_too_long);
        }
        if (temporary.empty()) {
            std::fprintf(stderr, "k2dplot run: cannot make a temporary folder in %s: %s\n", base.c_str(),
                         k2d::platform::reasonText(error).c_str());
            return 1;
        }
        if (!k2d::platform::writeNewFile(temporary, k2d::model::modelFileText(model), error)) {
            std::fprintf(stderr, "k2dplot run: cannot write %s: %s\n", temporary.c_str(),
                         k2d::platform::reasonText(error).c_str());
            return 1;
        }
        runInput = temporary.string();
    }

    for (const std::string& path : {runInput, movie}) {
        if (const std::string refused = k2d::engine::enginePathProblem(path); !refused.empty()) {
            std::fprintf(stderr, "k2dplot run: %s\n", refused.c_str());
            return 1;
        }
    }

    // An application object lets the engine hand each result step to this thread, as it does in the program.
    int appArgc = 1;
    char appName[] = "k2dplot";
    char* appArgv[] = {appName, nullptr};
    QCoreApplication application(appArgc, appArgv);

    SabrelSetLogHandler(&printLogLine, nullptr);
    k2d::engine::ResultArrays arrays(k2d::engine::ResultCapacities::fromSettings());
    SetKelvorText(runInput.c_str(), movie.c_str());
    int32_t start = k2d::engine::CommandStart;
    WindowMessageOut(&start);

    std::atomic<bool> finished{false};
    std::thread engine([&] {
        k2d::engine::callEngine(&KELVOR, arrays);
        finished = true;
    });
    ProgressBar progress;
    bool answeredPause = false;
    while (!finished) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        const int32_t event = GetKelvorMessage();
        if (k2d::engine::isResultEvent(event))
            progress.show(arrays.header.Cycle, arrays.header.CycleCount);
        if (event == k2d::engine::EventPaused && !answeredPause) {
            // No one here can press Run: a resumed run goes on to its saved cycle count (or for --cycles
            // more), and one that has none left is stopped. Asked once; a later pause is the engine's own.
            answeredPause = true;
            const int32_t left = cycles > 0 ? cycles : arrays.header.CycleCount - arrays.header.Cycle;
            int32_t command = k2d::engine::CommandStop;
            if (left > 0) {
                arrays.header.CycleLimit = left;
                command = k2d::engine::CommandRestart;
            }
            WindowMessageOut(&command);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    engine.join();
    progress.finish();
    SabrelSetLogHandler(nullptr, nullptr);
    folder.reset();
    if (engineErrors > 0)
        return 1;
    if (movieLost) {
        std::fprintf(stderr, "k2dplot run: the movie could not be written to %s (see the warning above)\n",
                     movie.c_str());
        return 1;
    }
    std::fprintf(stderr, "k2dplot run: movie written to %s\n", movie.c_str());
    return 0;
}
