#include "commands.h"
#include "lapcommand.h"
#include "lapoutput.h"
#include "linereader.h"
#include "options.h"

#include "lapdatacsv.h"
#include "lapenergy.h"
#include "lapsimulation.h"
#include "laptrace.h"
#include "modglobal.h"
#include "strategytext.h"
#include "textbuffer.h"
#include "usertext.h"

#include <cstdint>
#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace korlan::cli {

namespace {

// A strategy as given, with the name of where it came from for messages.
struct StrategyInput {
    std::string source; // "argument 2", "stdin line 4"
    std::string text;
};

struct SimulateArgs {
    std::string file;
    bool flying = false;
    LapFormat format = LapFormat::Json;
    std::optional<std::string> car;
    std::vector<StrategyInput> strategies;
};

Expected<LapFormat> FormatNamed(const std::string& name) {
    if (const std::optional<LapFormat> format = LapFormatNamed(name)) {
        return *format;
    }
    return Error{"simulate: --format is json, csv or summary, not '" + name + "'"};
}

// FILE, then strategies; "--flying", "--format FORMAT" and "--car FILE" anywhere; "--" ends the
// options.
Expected<SimulateArgs> ParseSimulateArgs(const std::vector<std::string>& args) {
    SimulateArgs parsed;
    bool haveFile = false;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && arg == "--flying") {
            parsed.flying = true;
        } else if (!optionsEnded && (arg == "--format" || arg.starts_with("--format="))) {
            std::string name;
            if (arg == "--format") {
                if (i + 1 == args.size()) {
                    return Error{"simulate: --format needs json, csv or summary"};
                }
                name = args[++i];
            } else {
                name = arg.substr(std::string_view("--format=").size());
            }
            const Expected<LapFormat> format = FormatNamed(name);
            if (!format) {
                return format.error();
            }
            parsed.format = *format;
        } else if (!optionsEnded && arg == "--car") {
            if (i + 1 == args.size()) {
                return Error{"simulate: --car needs a car FILE after it"};
            }
            parsed.car = args[++i];
        } else if (!optionsEnded && arg.size() > 1 && arg.front() == '-' &&
                   !(arg[1] >= '0' && arg[1] <= '9')) {
            return Error{"simulate: unknown option " + QuotedText(arg) + " (try --help)"};
        } else if (!haveFile) {
            parsed.file = arg;
            haveFile = true;
        } else {
            parsed.strategies.push_back({"argument " + std::to_string(i + 1), arg});
        }
    }
    if (!haveFile) {
        return Error{"simulate: no circuit FILE given (try --help)"};
    }
    return parsed;
}

// Runs the laps one by one and writes each in the chosen format. Laps run on one state, so
// point speeds carry over from one lap to the next as they do in the window.
class LapWriter {
public:
    LapWriter(ModGlobal& state, const SimulateArgs& options, const LapAndCar& lap,
              std::ostream& out)
        : state_(state), format_(options.format), firstLap_(!options.flying && lap.firstLap),
          lapLimit_(lap.lapLimit), car_(lap.car), buffer_(out) {
        if (format_ == LapFormat::Csv) {
            WriteLapDataHeader(buffer_, true);
        }
    }

    // Writes the lap; a lap whose average speed comes out below 0 is refused instead (the step
    // turned the car backwards, as on a cliff of a circuit), with the problem.
    std::optional<Error> Simulate(const Strategy& strategy) {
        ++runs_;
        if (format_ == LapFormat::Csv) {
            const LapTrace trace = TraceLap(state_, strategy, FirstLapBox(), lapLimit_, car_);
            double sum = 0.0;
            for (const LapTraceStep& step : trace.steps) {
                sum += step.speed;
            }
            if (sum < 0.0) {
                return Backwards(strategy);
            }
            WriteLapDataRows(buffer_, trace, runs_);
            return std::nullopt;
        }
        StoreStrategy(state_, strategy);
        const LapRun run = SimulateLap(state_, FirstLapBox(), lapLimit_, car_);
        if (state_.AverageSpeed < 0.0) {
            return Backwards(strategy);
        }
        // A lap on its own: it crosses its start line with the engine off.
        const LapEnergy energy = LapEnergyOf(state_, strategy, FirstLapBox(), lapLimit_, car_);
        WriteLapLine(buffer_, state_, {strategy, firstLap_, lapLimit_, run, car_, energy},
                     format_ == LapFormat::Json);
        return std::nullopt;
    }

    // Hands the laps written so far on, for a reader that waits for them.
    void Flush() { buffer_.flush(); }

private:
    [[nodiscard]] int FirstLapBox() const { return firstLap_ ? 1 : 0; }

    [[nodiscard]] Error Backwards(const Strategy& strategy) const {
        return Error{
            "lap " + std::to_string(runs_) + " (" + std::to_string(strategy.deactivation1) + "," +
            std::to_string(strategy.activation2) + "," + std::to_string(strategy.deactivation2) +
            "): the one-second step turns car " + QuotedText(car_.name) +
            " backwards on this circuit, so the lap has no average speed"};
    }

    ModGlobal& state_;
    LapFormat format_;
    bool firstLap_;
    std::int16_t lapLimit_;
    Car car_;
    TextBuffer buffer_;
    int runs_ = 0;
};

// Blanks, tabs and the CR of a CR LF line end around a stdin line.
std::string_view WithoutBlanks(std::string_view text) {
    constexpr std::string_view Blanks = " \t\r";
    const std::size_t first = text.find_first_not_of(Blanks);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(Blanks) - first + 1);
}

} // namespace

int RunSimulateCommand(const std::vector<std::string>& args, Streams streams) {
    const Expected<SimulateArgs> parsed = ParseSimulateArgs(args);
    if (!parsed) {
        return Fail(streams, parsed.error().message);
    }
    const SimulateArgs& options = *parsed;
    // One state for all runs: point speeds carry over from one lap to the next.
    const auto state = std::make_unique<ModGlobal>();
    const Expected<LapAndCar> loaded = LoadLapAndCar(options.file, options.car, *state);
    if (!loaded) {
        return Fail(streams, loaded.error().message);
    }
    const std::int16_t lapLimit = loaded.value().lapLimit;

    if (options.strategies.empty() && loaded.value().strategy) {
        // A plan without strategies given: its own lap.
        LapWriter laps(*state, options, *loaded, streams.out);
        if (const std::optional<Error> problem = laps.Simulate(*loaded.value().strategy)) {
            laps.Flush();
            return Fail(streams, problem->message);
        }
        return ExitOk;
    }
    if (!options.strategies.empty()) {
        // The whole command line is checked before the first lap, so a bad one prints nothing.
        std::vector<Strategy> strategies;
        for (const StrategyInput& input : options.strategies) {
            const Expected<Strategy> strategy = ParseStrategy(input.text, lapLimit);
            if (!strategy) {
                return Fail(streams, input.source + ": " + strategy.error().message);
            }
            strategies.push_back(*strategy);
        }
        LapWriter laps(*state, options, *loaded, streams.out);
        for (const Strategy& strategy : strategies) {
            if (const std::optional<Error> problem = laps.Simulate(strategy)) {
                laps.Flush();
                return Fail(streams, problem->message);
            }
        }
        return ExitOk;
    }

    // From stdin, lap by lap: the laps before a bad line stay printed. Whatever is written goes
    // out before the tool waits for more input, so a program that hands in one strategy at a
    // time reads each lap as soon as it is done.
    LapWriter laps(*state, options, *loaded, streams.out);
    LineReader lines(streams.in);
    std::string line;
    for (;;) {
        if (streams.in.rdbuf() == nullptr || streams.in.rdbuf()->in_avail() <= 0) {
            laps.Flush();
            streams.out.flush();
        }
        const std::string where = "stdin line " + std::to_string(lines.number() + 1) + ": ";
        switch (lines.next(line)) {
        case LineReader::Result::End:
            return ExitOk;
        case LineReader::Result::Failed:
            return Fail(streams, "stdin: cannot be read: " + lines.failure());
        case LineReader::Result::TooLong:
            return Fail(streams, where + "longer than " + std::to_string(LineReader::MaxLength) +
                                     " characters");
        case LineReader::Result::Line:
            break;
        }
        const std::string_view text = WithoutBlanks(line);
        if (text.empty() || text.front() == '#') {
            continue;
        }
        const Expected<Strategy> strategy = ParseStrategy(text, lapLimit);
        if (!strategy) {
            return Fail(streams, where + strategy.error().message);
        }
        if (const std::optional<Error> problem = laps.Simulate(*strategy)) {
            laps.Flush();
            return Fail(streams, where + problem->message);
        }
    }
}

} // namespace korlan::cli
