// SPDX-License-Identifier: GPL-3.0-or-later
#include "RunCommand.h"
#include "CommandLine.h"

#include "model/JsonWriter.h"
#include "platform/FileReplace.h"
#include "platform/SameFile.h"
#include "records/ResultCapacities.h"
#include "sim/Simulation.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace sim = k2d::solver::sim;
namespace json = k2d::model::json;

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
        if (!m_shown || (cycle == m_cycle && total == m_total))
            return;
        m_cycle = cycle;
        m_total = total;
        draw();
    }
    // Writes a line to `out` on a line of its own.
    void print(FILE* out, const std::string& line)
    {
        const bool drawn = m_shown && m_terminal && m_cycle >= 0;
        if (drawn) {
            std::fputs("\r\033[K", stderr);
            std::fflush(stderr);
        }
        std::fprintf(out, "%s\n", line.c_str());
        std::fflush(out);
        if (drawn)
            draw();
    }
    void finish()
    {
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

    bool m_terminal;
    bool m_shown;
    int m_cycle = -1;
    int m_total = -1;
};

// The engine's log is the command's output, on stdout; errors go to stderr, as they end the run with
// status 1, so they are seen when stdout goes to a file, with --quiet and with --json.
class Output {
public:
    Output(ProgressBar::Mode bar, bool logShown) : m_bar(bar), m_logShown(logShown) {}
    void log(const std::string& line)
    {
        if (m_logShown)
            m_bar.print(stdout, line);
    }
    // "Error: " before every line of the message.
    void error(const std::string& message)
    {
        std::size_t from = 0;
        for (;;) {
            const std::size_t end = message.find('\n', from);
            m_bar.print(stderr, "Error: " + message.substr(from, end == std::string::npos ? std::string::npos : end - from));
            if (end == std::string::npos)
                break;
            from = end + 1;
        }
    }
    void message(const std::string& line) { m_bar.print(stderr, "k2dplot run: " + line); }
    ProgressBar& bar() { return m_bar; }

private:
    ProgressBar m_bar;
    bool m_logShown;
};

// Ctrl+C and SIGTERM ask the run to stop: the handler only notes the signal; the run looks at it between
// cycles and, through the progress callback, inside a solve, and then ends with its movie closed.
volatile std::sig_atomic_t stopSignal = 0;
struct sigaction previousInterrupt {};
struct sigaction previousTerminate {};

extern "C" void noteStopSignal(int signal)
{
    if (stopSignal == 0) {
        stopSignal = signal;
        return;
    }
    // A second signal ends the process at once, through the handler that was there before (it removes
    // the movie's temporaries and ends the process as the signal does).
    ::sigaction(signal, signal == SIGINT ? &previousInterrupt : &previousTerminate, nullptr);
    ::raise(signal);
}

class StopOnSignals {
public:
    StopOnSignals()
    {
        stopSignal = 0;
        m_interrupt = install(SIGINT, previousInterrupt);
        m_terminate = install(SIGTERM, previousTerminate);
    }
    ~StopOnSignals()
    {
        if (m_interrupt)
            ::sigaction(SIGINT, &previousInterrupt, nullptr);
        if (m_terminate)
            ::sigaction(SIGTERM, &previousTerminate, nullptr);
    }
    StopOnSignals(const StopOnSignals&) = delete;
    StopOnSignals& operator=(const StopOnSignals&) = delete;

private:
    static bool install(int signal, struct sigaction& previous)
    {
        if (::sigaction(signal, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN)
            return false; // a signal the caller ignores (a run under nohup) stays ignored
        struct sigaction handler {};
        handler.sa_handler = noteStopSignal;
        sigemptyset(&handler.sa_mask);
        sigaddset(&handler.sa_mask, SIGINT);
        sigaddset(&handler.sa_mask, SIGTERM);
        handler.sa_flags = SA_RESTART;
        return ::sigaction(signal, &handler, nullptr) == 0;
    }

    bool m_interrupt = false;
    bool m_terminate = false;
};

// What --json prints at the end.
struct RunReport {
    enum class Status { Done, Failed, Stopped };
    std::string input;
    std::optional<std::string> movie; // only when a movie was written
    Status status = Status::Done;
    std::optional<std::string> error;
    int cyclesRun = 0, lastCycle = 0, cycleCount = 0;
    int boundary = 0, fracture = 0, totalRecords = 0;
    std::vector<sim::Tip> tips;
    int64_t emissionCount = 0;
    double emissionEnergy = 0;
    std::optional<int64_t> memoryNeed, memoryBudget;
    double seconds = 0;
};

void appendTip(std::string& out, const sim::Tip& tip, int depth)
{
    json::ObjectWriter writer(out, depth);
    writer.field("element", int64_t(tip.element));
    writer.boolean("at_end", tip.atEnd);
    writer.field("x", tip.x);
    writer.field("y", tip.y);
    writer.field("k_i", tip.kI);
    writer.field("k_ii", tip.kII);
    writer.field("kink_angle_deg", tip.kinkAngle * 180 / std::numbers::pi);
    writer.field("growth_ratio", tip.growthRatio);
    writer.boolean("arrested", tip.arrested);
    writer.close();
}

std::string reportJson(const RunReport& report)
{
    std::string out;
    json::ObjectWriter writer(out, 0);
    writer.field("schema", int64_t(1));
    writer.field("input", report.input);
    if (report.movie)
        writer.field("movie", *report.movie);
    else
        writer.null("movie");
    writer.field("status", std::string(report.status == RunReport::Status::Done     ? "done"
                                       : report.status == RunReport::Status::Failed ? "failed"
                                                                                    : "stopped"));
    if (report.error)
        writer.field("error", *report.error);
    else
        writer.null("error");
    writer.key("cycles");
    {
        json::ObjectWriter cycles(out, 1);
        cycles.field("run", int64_t(report.cyclesRun));
        cycles.field("last", int64_t(report.lastCycle));
        cycles.field("count", int64_t(report.cycleCount));
        cycles.close();
    }
    writer.key("elements");
    {
        json::ObjectWriter elements(out, 1);
        elements.field("boundary", int64_t(report.boundary));
        elements.field("fracture", int64_t(report.fracture));
        elements.field("total_records", int64_t(report.totalRecords));
        elements.close();
    }
    writer.key("tips");
    json::appendList(out, report.tips, 1, appendTip);
    writer.key("emissions");
    {
        json::ObjectWriter emissions(out, 1);
        emissions.field("count", report.emissionCount);
        emissions.field("energy_j_per_m", report.emissionEnergy);
        emissions.close();
    }
    writer.key("memory");
    {
        json::ObjectWriter memory(out, 1);
        const auto bytes = [&](const char* name, const std::optional<int64_t>& value) {
            if (value)
                memory.field(name, *value);
            else
                memory.null(name);
        };
        bytes("need_bytes", report.memoryNeed);
        bytes("budget_bytes", report.memoryBudget);
        memory.close();
    }
    writer.field("time_s", report.seconds);
    writer.close();
    return out + "\n";
}

int printReport(const RunReport& report)
{
    const std::string text = reportJson(report);
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
        std::fputs("k2dplot run: cannot write the JSON text\n", stderr);
        return 1;
    }
    return 0;
}

// A whole number of at least 1, the option named in the message otherwise.
std::optional<int> positiveNumber(const std::string& text)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 1)
        return std::nullopt;
    return value;
}

} // namespace

const k2dplot::CommandHelp kRunHelp{
    "run",
    "usage: k2dplot run MODEL|SAVED_RUN [--cycles N] [--movie OUT.mvi] [--threads N] [--quiet | --progress] [--json]\n"
    "\n"
    "Runs a model (or resumes a saved run) through the engine and records its movie.\n"
    "  --cycles N      run N cycles (a saved run: N more) in place of the model's own count\n"
    "  --movie OUT     the movie to write; default: the input's name with .mvi, beside it\n"
    "  --threads N     the engine's threads (default: the processors this process may use)\n"
    "  --quiet         neither the engine's log nor the progress bar; errors are still shown\n"
    "  --progress      the progress also when stderr is no terminal, one line per cycle (for scripts)\n"
    "  --json          no log; one JSON object on stdout at the end (errors still go to stderr):\n"
    "                    {\"schema\": 1, \"input\": PATH, \"movie\": PATH or null (none written),\n"
    "                     \"status\": \"done\" | \"failed\" | \"stopped\", \"error\": TEXT or null,\n"
    "                     \"cycles\": {\"run\": N, \"last\": C, \"count\": CC},\n"
    "                     \"elements\": {\"boundary\": N, \"fracture\": N, \"total_records\": N},\n"
    "                     \"tips\": [{\"element\", \"at_end\", \"x\", \"y\", \"k_i\", \"k_ii\", \"kink_angle_deg\",\n"
    "                               \"growth_ratio\", \"arrested\"}],\n"
    "                     \"emissions\": {\"count\": N, \"energy_j_per_m\": E},\n"
    "                     \"memory\": {\"need_bytes\": N, \"budget_bytes\": N}, \"time_s\": T}\n"
    "                  numbers JSON cannot hold are null; see the user guide for each field\n"
    "The engine's log goes to stdout; the progress bar to stderr, only when stderr is a terminal.\n"
    "A movie that cannot be written is refused before the first cycle.\n"
    "Ctrl+C or SIGTERM stops the run after what it has done: the movie holds the cycles finished.\n"
    "Exit status: 0 done, 1 the run failed or its movie could not be written, 2 a wrong command line,\n"
    "130 stopped by Ctrl+C (SIGINT), 143 stopped by SIGTERM.\n"};

int runRunCommand(int argc, char** argv) { return runRunCommand(argc, argv, true); }

int runRunCommand(int argc, char** argv, bool stopOnSignals)
{
    std::string input;
    std::string movie;
    int cycles = 0;
    int threads = 0;
    bool quiet = false;
    bool progressLines = false;
    bool json = false;
    k2dplot::ArgumentReader arguments(argc, argv);
    while (arguments.next()) {
        const std::string arg = arguments.current();
        if (arg == "--cycles" || arg == "--movie" || arg == "--threads") {
            const std::optional<std::string> value = arguments.value();
            if (!value)
                return k2dplot::usageError(kRunHelp, arg + " needs a value");
            if (arg == "--movie") {
                movie = *value;
                continue;
            }
            const std::optional<int> number = positiveNumber(*value);
            if (!number)
                return k2dplot::usageError(kRunHelp, arg + " takes a whole number of at least 1, not '" + *value + "'");
            (arg == "--cycles" ? cycles : threads) = *number;
        } else if (arg == "--quiet" || arg == "-q" || arg == "--progress" || arg == "--json") {
            if (arguments.hasInlineValue())
                return k2dplot::usageError(kRunHelp, arg + " takes no value");
            (arg == "--progress" ? progressLines : arg == "--json" ? json : quiet) = true;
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

    // With --json the log is left out and the bar drawn only when asked for: stdout holds the JSON alone.
    Output out(quiet || (json && !progressLines) ? ProgressBar::Mode::Off
               : progressLines                   ? ProgressBar::Mode::Lines
                                                 : ProgressBar::Mode::Auto,
               !quiet && !json);
    RunReport report;
    report.input = input;
    const auto failed = [&](const std::string& why) {
        report.status = RunReport::Status::Failed;
        report.error = why;
        if (json)
            printReport(report);
        return 1;
    };

    std::error_code error;
    if (fs::status(input, error).type() == fs::file_type::not_found) {
        out.message(input + " does not exist");
        return failed(input + " does not exist");
    }
    if (error) {
        // A link loop, a folder that may not be entered: the system's reason, never an abort.
        const std::string why = "cannot open " + input + ": " + k2d::platform::reasonText(error);
        out.message(why);
        return failed(why);
    }
    if (movie.empty())
        movie = fs::path(input).replace_extension(".mvi").string();
    if (k2d::platform::sameFile(input, movie)) {
        out.message("the movie " + movie + " would replace the input file itself; choose another --movie");
        return 2;
    }
    // Found now, not after the run: the movie is the result of this command.
    if (std::error_code unwritable; !k2d::platform::canReplace(movie, unwritable)) {
        const std::string why = "the movie " + movie + " cannot be written: " + k2d::platform::reasonText(unwritable);
        out.message(why + "; choose another --movie");
        return failed(why);
    }

    const auto started = std::chrono::steady_clock::now();
    // The records a display window holds under the user's "Other Options", so that a run here grows and
    // samples as far as it would in the program.
    const k2d::records::ResultCapacities capacities = k2d::records::ResultCapacities::fromSettings();
    sim::Options options;
    options.elementCapacity = capacities.MaxElements;
    options.stressCapacity = capacities.stressRecords();
    options.threads = threads;
    sim::Simulation* running = nullptr;
    sim::Simulation simulation(sim::Callbacks{[&](const std::string& line) { out.log(line); },
                                              [&] {
                                                  if (stopSignal == 0)
                                                      return true;
                                                  running->requestStop();
                                                  return false;
                                              }},
                               options);
    running = &simulation;

    // The report of where the run stands, for --json.
    bool solved = false;
    const auto finish = [&](RunReport::Status status, std::optional<std::string> why, int exitStatus) {
        out.bar().finish();
        report.status = status;
        report.error = std::move(why);
        report.cycleCount = simulation.cycleCount();
        report.boundary = simulation.boundaryElements();
        report.fracture = simulation.fractureElements();
        report.totalRecords = solved ? simulation.header().ElementCount : 0;
        if (solved && status != RunReport::Status::Failed)
            report.tips = simulation.tips(); // a failed solve leaves no result to take tips from
        if (simulation.loaded())
            report.memoryNeed = simulation.memoryNeed();
        if (simulation.memoryBudget() > 0)
            report.memoryBudget = simulation.memoryBudget();
        report.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        if (json && printReport(report) != 0 && exitStatus == 0)
            return 1;
        return exitStatus;
    };

    // The input as the engine always had it, whole: its messages name the file so.
    std::string runInput = fs::absolute(input, error).string();
    if (runInput.empty())
        runInput = input;
    if (const sim::Result loaded = simulation.load(runInput); !loaded.ok()) {
        out.error(loaded.message);
        return finish(RunReport::Status::Failed, loaded.message, 1);
    }
    if (cycles > 0 && !simulation.resumed()) {
        // The model file stays as it is: the count is the loaded model's.
        if (cycles != simulation.cycleCount())
            out.log("Kelvor: " + std::to_string(cycles) + " cycles (--cycles) in place of the model's " +
                    std::to_string(simulation.cycleCount()) + ".");
        simulation.setCycleCount(cycles);
    }
    if (const sim::Result opened = simulation.openMovie(movie); !opened.ok()) {
        out.error(opened.message);
        return finish(RunReport::Status::Failed, opened.message, 1);
    }
    // Taken over only now: opening the movie sets the handlers that remove its temporaries on a signal,
    // and a second Ctrl+C hands the signal back to them.
    std::optional<StopOnSignals> signals;
    if (stopOnSignals)
        signals.emplace();

    int frames = 0;
    bool cyclesLeft = true;
    bool stopped = false; // by a signal: a cancelled call has no other cause here
    std::optional<std::string> runError;
    report.lastCycle = simulation.cycle();
    if (simulation.resumed()) {
        // A resumed run shows where it stood and waits paused. No one here can press Run: it goes on to its
        // saved cycle count (or for --cycles more), and one that has none left is stopped.
        if (const sim::Result shown = simulation.solveAndSample(); shown.failed()) {
            runError = shown.message;
        } else if (shown.cancelled()) {
            stopped = true;
        } else {
            solved = true;
            out.bar().show(simulation.cycle(), simulation.cycleCount());
            out.log("Kelvor calculation is paused at cycle " + std::to_string(simulation.cycle()) + ".");
            const int32_t left = cycles > 0 ? cycles : simulation.cycleCount() - simulation.cycle();
            if (left > 0) {
                simulation.setCycleCount(simulation.cycle() + left);
                out.log("Kelvor calculation continues for " + std::to_string(left) + " cycles.");
            } else {
                cyclesLeft = false;
            }
        }
    }

    while (!runError && !stopped && cyclesLeft && simulation.cycle() < simulation.cycleCount()) {
        if (stopSignal != 0) {
            stopped = true;
            break;
        }
        const sim::Result cycled = simulation.runCycle();
        if (cycled.failed())
            runError = cycled.message;
        stopped = cycled.cancelled();
        if (!cycled.ok())
            break;
        solved = true;
        ++report.cyclesRun;
        report.lastCycle = simulation.cycle();
        for (const sim::EmissionEvent& event : simulation.emissionEvents()) {
            ++report.emissionCount;
            report.emissionEnergy += event.energy;
        }
        // A movie that fails stops recording (the log says why); the run has then lost its result.
        if (!simulation.movieError().empty())
            break;
        if (simulation.published())
            ++frames;
        out.bar().show(simulation.cycle(), simulation.cycleCount());
    }
    const bool ranToTheEnd = cyclesLeft && !runError && !stopped && simulation.movieError().empty();
    if (runError)
        out.error(*runError);
    // The cycle named is the last one finished: the one the results and the movie stand at.
    if (ranToTheEnd)
        out.log("Kelvor calculation completed " + std::to_string(report.lastCycle) + " cycles.");
    else
        out.log("Kelvor calculation is stopped at cycle " + std::to_string(report.lastCycle) + ".");

    // Closed on every way out, so that what was written stays a movie that can be played.
    const sim::Result closed = simulation.closeMovie();
    signals.reset();
    if (frames > 0 && simulation.movieError().empty())
        report.movie = movie;
    if (!closed.ok() || !simulation.movieError().empty()) {
        const std::string why = "the movie could not be written to " + movie + ": " + simulation.movieError();
        out.message(why);
        return finish(RunReport::Status::Failed, runError ? *runError + "\n" + why : why, 1);
    }
    if (runError)
        return finish(RunReport::Status::Failed, runError, 1);
    if (stopped) {
        out.message("stopped at cycle " + std::to_string(report.lastCycle));
        return finish(RunReport::Status::Stopped, std::nullopt, 128 + (stopSignal == SIGTERM ? SIGTERM : SIGINT));
    }
    if (!quiet && !json) {
        if (frames > 0)
            out.message("movie written to " + movie);
        else
            out.message("no cycle was left to run; no movie written");
    }
    return finish(RunReport::Status::Done, std::nullopt, 0);
}
