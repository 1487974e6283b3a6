#include "commands.h"
#include "json.h"
#include "lapcommand.h"
#include "linereader.h"
#include "options.h"
#include "strategytext.h"

#include "lapsimulation.h"
#include "modglobal.h"
#include "usertext.h"

#include <cstdint>
#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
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
    std::optional<std::string> car;
    std::vector<StrategyInput> strategies;
};

// FILE, then strategies; "--flying" and "--car FILE" anywhere; "--" ends the options.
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

template <typename Values> void WriteNumbers(std::ostream& out, const Values& values, int count) {
    out << '[';
    for (int i = 0; i < count; ++i) {
        out << (i > 0 ? ", " : "") << JsonNumber(values[static_cast<std::size_t>(i)]);
    }
    out << ']';
}

// One lap on the shared state, then its figures, as one JSON line.
void SimulateOne(ModGlobal& state, const Strategy& strategy, bool firstLap, std::int16_t lapLimit,
                 const Car& car, std::ostream& out) {
    StoreStrategy(state, strategy);
    const LapRun run = SimulateLap(state, firstLap ? 1 : 0, lapLimit, car);

    {
        JsonObject json(out);
        WriteStrategy(json, strategy);
        json.key("first_lap") << (firstLap ? "true" : "false");
        json.key("lap_limit") << lapLimit;
        json.key("steps") << run.steps;
        json.key("distance") << JsonNumber(run.distance);
        json.key("last_point") << run.lastPoint;
        json.key("stalled") << (run.stalled ? "true" : "false");
        json.key("step_limit_reached") << (run.stepLimitReached ? "true" : "false");
        json.key("average_speed") << JsonNumber(state.AverageSpeed);
        WriteLapFigures(json, state, strategy, car);
        WriteNumbers(json.key("point_speed"), state.PointSpeed.values(), PointCount);
        WriteNumbers(json.key("step_speed"), state.StepSpeed.values(), run.steps);
    }
    out.flush(); // a reader of the pipe sees each lap as soon as it is done
}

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
    const Expected<std::int16_t> loaded = LoadLap(options.file, *state);
    if (!loaded) {
        return Fail(streams, loaded.error().message);
    }
    const std::int16_t lapLimit = *loaded;
    const bool firstLap = !options.flying;
    const Expected<Car> car = LoadCar(options.car);
    if (!car) {
        return Fail(streams, car.error().message);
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
        for (const Strategy& strategy : strategies) {
            SimulateOne(*state, strategy, firstLap, lapLimit, *car, streams.out);
        }
        return ExitOk;
    }

    // From stdin, lap by lap: the laps before a bad line stay printed.
    LineReader lines(streams.in);
    std::string line;
    for (;;) {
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
        SimulateOne(*state, *strategy, firstLap, lapLimit, *car, streams.out);
    }
}

} // namespace korlan::cli
