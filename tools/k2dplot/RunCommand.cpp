// SPDX-License-Identifier: GPL-3.0-or-later
#include "RunCommand.h"
#include "CommandLine.h"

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
#include <mutex>
#include <thread>

namespace {

namespace fs = std::filesystem;

std::atomic<int> engineErrors{0};
std::atomic<bool> movieLost{false};

bool startsWith(const char* line, const char* start) { return std::strncmp(line, start, std::strlen(start)) == 0; }

// One line of progress redrawn in place, for a person watching a terminal; a log file or a pipe gets none
// (a line per cycle would bury the engine's log) unless a script asks for those lines (--progress). A log
// line written to the same terminal first takes the bar away and then has it drawn again below, so the
// two never share a line.
class ProgressBar {
public:
    enum class Mode { Off, Auto, Lines };
    explicit ProgressBar(Mode mode)
        : m_terminal(::isatty(fileno(stderr)) == 1),
          m_shown(mode == Mode::Lines || (mode == Mode::Auto && m_terminal))
    {
    }
    void show(int cycle, int total)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_shown || (cycle == m_cycle && total == m_total))
            return;
        m_cycle = cycle;
        m_total = total;
        draw();
    }
    // Writes a log line to `out` on a line of its own.
    void print(FILE* out, const char* line)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        const bool drawn = m_shown && m_terminal && m_cycle >= 0;
        if (drawn) {
            std::fputs("\r\033[K", stderr);
            std::fflush(stderr);
        }
        std::fprintf(out, "%s\n", line);
        std::fflush(out);
        if (drawn)
            draw();
    }
    void finish()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (m_shown && m_terminal && m_cycle >= 0)
            std::fputs("\n", stderr);
        m_shown = false;
    }

private:
    void draw()
    {
        const int width = 30;
        const int filled = m_total > 0 ? std::clamp(m_cycle * width / m_total, 0, width) : 0;
        std::fprintf(stderr, m_terminal ? "\r[%s%s] cycle %d of %d\033[K" : "[%s%s] cycle %d of %d\n",
                     std::string(filled, '#').c_str(), std::string(width - filled, ' ').c_str(), m_cycle, m_total);
        std::fflush(stderr);
    }

    std::mutex m_mutex; // log lines come from the engine's thread, the bar from this one
    bool m_terminal;
    bool m_shown;
    int m_cycle = -1;
    int m_total = -1;
};

struct LogTarget {
    ProgressBar* bar = nullptr;
    bool quiet = false;
};

// The engine's log is the command's output, on stdout; its errors go to stderr, as they end the run with
// status 1, so they are seen when stdout goes to a file and with --quiet.
void printLogLine(const char* line, void* context)
{
    const LogTarget& target = *static_cast<const LogTarget*>(context);
    const bool error = startsWith(line, "Error: ");
    if (error)
        ++engineErrors;
    // The engine runs on without its movie; here the movie is the result, so the run has failed.
    if (startsWith(line, "Warning: cannot write the movie file") || startsWith(line, "Warning: the movie file could not"))
        movieLost = true;
    if (error || !target.quiet)
        target.bar->print(error ? stderr : stdout, line);
}

} // namespace

// A saved run starts with this line; the engine resumes it paused, waiting for a command.
static bool isSavedRun(const std::string& path)
{
    static constexpr char magic[] = "KELVOR SAVED RUN 1\n";
    // Never blocks on a pipe at the name (the engine then refuses it by name).
    return k2d::platform::readRegularFileStart(path, sizeof magic - 1).bytes == magic;
}

const k2dplot::CommandHelp kRunHelp{
    "run",
    "usage: k2dplot run MODEL|SAVED_RUN [--cycles N] [--movie OUT.mvi] [--quiet | --progress]\n"
    "\n"
    "Runs a model (or resumes a saved run) through the engine and records its movie.\n"
    "  --cycles N      run N cycles (a saved run: N more) in place of the model's own count\n"
    "  --movie OUT     the movie to write; default: the input's name with .mvi, beside it\n"
    "  --quiet         neither the engine's log nor the progress bar; errors are still shown\n"
    "  --progress      the progress also when stderr is no terminal, one line per cycle (for scripts)\n"
    "The engine's log goes to stdout; the progress bar to stderr, only when stderr is a terminal.\n"
    "A movie that cannot be written is refused before the first cycle.\n"
    "Exit status: 0 done, 1 the run failed or its movie could not be written, 2 a wrong command line.\n"};

int runRunCommand(int argc, char** argv)
{
    std::string input;
    std::string movie;
    int cycles = 0;
    bool quiet = false;
    bool progressLines = false;
    k2dplot::ArgumentReader arguments(argc, argv);
    while (arguments.next()) {
        const std::string arg = arguments.current();
        if (arg == "--cycles" || arg == "--movie") {
            const std::optional<std::string> value = arguments.value();
            if (!value)
                return k2dplot::usageError(kRunHelp, arg + " needs a value");
            if (arg == "--movie") {
                movie = *value;
                continue;
            }
            const char* text = value->c_str();
            const auto [end, error] = std::from_chars(text, text + value->size(), cycles);
            if (error != std::errc() || *end != '\0' || cycles < 1)
                return k2dplot::usageError(kRunHelp, "--cycles takes a whole number of at least 1, not '" + *value + "'");
        } else if (arg == "--quiet" || arg == "-q") {
            if (arguments.hasInlineValue())
                return k2dplot::usageError(kRunHelp, arg + " takes no value");
            quiet = true;
        } else if (arg == "--progress") {
            if (arguments.hasInlineValue())
                return k2dplot::usageError(kRunHelp, arg + " takes no value");
            progressLines = true;
        } else if (arguments.isOption()) {
            return k2dplot::usageError(kRunHelp, "unknown option '" + arg + "'");
        } else if (!input.empty()) {
            return k2dplot::usageError(kRunHelp, "unexpected argument '" + arg + "' (one input file only)");
        } else {
            input = arg;
        }
    }
    if (input.empty())
        return k2dplot::usageError(kRunHelp, "no MODEL or SAVED_RUN given");
    if (quiet && progressLines)
        return k2dplot::usageError(kRunHelp, "--quiet and --progress ask for opposite things; give one");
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
    // Found now, not after the run: the engine would compute on without its movie, the result of this command.
    if (std::error_code unwritable; !k2d::platform::canReplace(movie, unwritable)) {
        std::fprintf(stderr, "k2dplot run: the movie %s cannot be written: %s; choose another --movie\n", movie.c_str(),
                     k2d::platform::reasonText(unwritable).c_str());
        return 1;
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

    ProgressBar progress(quiet ? ProgressBar::Mode::Off : progressLines ? ProgressBar::Mode::Lines : ProgressBar::Mode::Auto);
    LogTarget logTarget{&progress, quiet};
    SabrelSetLogHandler(&printLogLine, &logTarget);
    k2d::records::ResultArrays arrays(k2d::records::ResultCapacities::fromSettings());
    SetKelvorText(runInput.c_str(), movie.c_str());
    int32_t start = k2d::records::CommandStart;
    WindowMessageOut(&start);

    std::atomic<bool> finished{false};
    std::thread engine([&] {
        k2d::records::callEngine(&KELVOR, arrays);
        finished = true;
    });
    bool answeredPause = false;
    while (!finished) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        const int32_t event = GetKelvorMessage();
        if (k2d::records::isResultEvent(event))
            progress.show(arrays.header.Cycle, arrays.header.CycleCount);
        if (event == k2d::records::EventPaused && !answeredPause) {
            // No one here can press Run: a resumed run goes on to its saved cycle count (or for --cycles
            // more), and one that has none left is stopped. Asked once; a later pause is the engine's own.
            answeredPause = true;
            const int32_t left = cycles > 0 ? cycles : arrays.header.CycleCount - arrays.header.Cycle;
            int32_t command = k2d::records::CommandStop;
            if (left > 0) {
                arrays.header.CycleLimit = left;
                command = k2d::records::CommandRestart;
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
    if (!quiet)
        std::fprintf(stderr, "k2dplot run: movie written to %s\n", movie.c_str());
    return 0;
}
