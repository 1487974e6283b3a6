// Feeds arbitrary bytes to the circuit reader as a circuit file, and every circuit that loads to
// the track tables, the slider range, a few laps and their figures, checking what must hold for
// any input. A broken rule aborts with one line saying which, so libFuzzer keeps the input.

#include "circuitfile.h"
#include "itemreader.h"
#include "lapfigures.h"
#include "lapsimulation.h"
#include "lapstepper.h"
#include "modglobal.h"
#include "numbertext.h"
#include "textencoding.h"
#include "tracktables.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace korlan {
namespace {

// std::endl flushes the rule line before abort ends the process.
void Require(bool holds, const std::string& rule) {
    if (!holds) {
        std::cerr << "korlan_circuit_fuzz: broken: " << rule << std::endl;
        std::abort();
    }
}

// The circuit file lives in memory; the reader opens it by path like any other file.
class MemoryFile {
public:
    // The /proc/self/fd path stays valid while the descriptor is open, which is the object's
    // lifetime. Copy and move are deleted so only one object ever closes it.
    MemoryFile() : fd_(memfd_create("circuit", 0)) {
        Require(fd_ >= 0, "memfd_create works");
        path_ = "/proc/self/fd/" + std::to_string(fd_);
    }
    ~MemoryFile() { close(fd_); }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;
    MemoryFile(MemoryFile&&) = delete;
    MemoryFile& operator=(MemoryFile&&) = delete;

    const std::filesystem::path& hold(std::string_view bytes) {
        // Truncating first drops the tail of a longer earlier input. pwrite at explicit offsets
        // loops because a single write may be partial.
        Require(ftruncate(fd_, 0) == 0, "the memory file can be emptied");
        std::size_t written = 0;
        while (written < bytes.size()) {
            const ssize_t count = pwrite(fd_, bytes.data() + written, bytes.size() - written,
                                         static_cast<off_t>(written));
            Require(count > 0, "the memory file can be written");
            written += static_cast<std::size_t>(count);
        }
        return path_;
    }

private:
    int fd_;
    std::filesystem::path path_;
};

// The items of a text, and the first item whose line end was an LF directly followed by a CR.
struct Reference {
    std::vector<std::string> items;
    // This is the 1-based number of the item whose delimiter was LF CR, or npos if there is none;
    // std::min keeps the earliest.
    std::size_t firstLineFeedBeforeReturn = std::string::npos;
};

// The item rules written the plain way, on the whole text at once.
Reference ReferenceItems(std::string_view text) {
    Reference reference;
    std::vector<std::string>& items = reference.items;
    std::size_t i = 0;
    // A CR LF pair is taken as one line end. After an LF, a CR is left in place and ends an empty
    // item of its own.
    const auto consumeDelimiter = [&] {
        if (i < text.size()) {
            const char delimiter = text[i++];
            if (delimiter == '\r' && i < text.size() && text[i] == '\n') {
                ++i;
            } else if (delimiter == '\n' && i < text.size() && text[i] == '\r') {
                reference.firstLineFeedBeforeReturn =
                    std::min(reference.firstLineFeedBeforeReturn, items.size() + 1);
            }
        }
    };
    // A comma, a CR or an LF ends an item, and so does the end of the text.
    const auto delimiterFrom = [&](std::size_t from) {
        return std::min(text.find_first_of(",\r\n", from), text.size());
    };
    for (;;) {
        // Only leading blanks are skipped, so trailing blanks stay in the item. Blanks after the
        // last delimiter produce no item.
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) {
            ++i;
        }
        if (i >= text.size()) {
            break;
        }
        std::string_view item;
        // A quoted item runs to the next quote, with no escaping. Anything between the closing
        // quote and the next delimiter is dropped, and an unclosed quote takes the rest of the
        // text. Example: `1, "a,b" x\r\n2` gives "1", "a,b" and "2".
        if (text[i] == '"') {
            const std::size_t close = text.find('"', i + 1);
            if (close == std::string_view::npos) {
                item = text.substr(i + 1);
                i = text.size();
            } else {
                item = text.substr(i + 1, close - i - 1);
                i = delimiterFrom(close + 1);
                consumeDelimiter();
            }
        } else {
            const std::size_t end = delimiterFrom(i);
            item = text.substr(i, end - i);
            i = end;
            consumeDelimiter();
        }
        // The reader is required to give back only the first ItemReader::KeptChars bytes of each
        // item.
        items.emplace_back(item.substr(0, ItemReader::KeptChars));
    }
    return reference;
}

// Runs the same text through the streaming reader with a buffer size picked by the caller. The
// reader only has to notice that some LF CR occurs, not where it occurs.
void CheckItemReader(std::string_view text, const Reference& expected, std::size_t bufferSize) {
    std::istringstream stream{std::string(text)};
    ItemReader reader(stream, bufferSize);
    std::vector<std::string> items;
    while (const auto item = reader.next()) {
        items.push_back(*item);
    }
    Require(!reader.readFailed(), "reading a string stream never fails");
    Require(items == expected.items, "the item reader splits items as the plain rules do, buffer " +
                                         std::to_string(bufferSize));
    Require(reader.sawLineFeedBeforeReturn() ==
                (expected.firstLineFeedBeforeReturn != std::string::npos),
            "the item reader notices an LF CR line end, buffer " + std::to_string(bufferSize));
}

std::array<double, 3> PointOf(const std::string& item) {
    // The four prepended blanks shift the three 10-character windows over the item. Each window is
    // trimmed and read as a number, and the third is divided by 10.
    const std::string padded = "    " + item;
    return {TextValue(TrimBlanks(FirstChars(padded, 10))),
            TextValue(TrimBlanks(MidChars(padded, 11, 10))),
            TextValue(TrimBlanks(MidChars(padded, 21, 10))) / 10};
}

void CheckReader(const std::filesystem::path& path, std::string_view bytes) {
    Table2<PointCount, 3> circuit;
    // This marker value shows whether the reader wrote into the table. Every refusal must leave it
    // in place.
    circuit(1, 1) = -12345;
    const std::optional<Error> problem = ReadCircuitFile(path, circuit);
    // The reader refuses wide text before anything else, judged on the same first
    // EncodingProbeBytes bytes.
    if (WideTextEncoding(bytes.substr(0, EncodingProbeBytes))) {
        Require(problem.has_value() &&
                    problem->message.find(": it holds UTF-") != std::string::npos,
                "wide text is refused as such");
        Require(circuit(1, 1) == -12345, "a refused file leaves the point table alone");
        return;
    }
    // Reading starts after a UTF-8 byte-order mark.
    const Reference reference = ReferenceItems(bytes.substr(Utf8ByteOrderMarkLength(bytes)));
    const std::vector<std::string>& items = reference.items;
    // An LF CR is refused only among the items actually read, that is the first min(items, 100).
    // An LF CR after item 120 lies past the points and is allowed.
    if (reference.firstLineFeedBeforeReturn <= std::min<std::size_t>(items.size(), PointCount)) {
        Require(problem.has_value() && problem->message.find("LF CR") != std::string::npos,
                "LF CR line ends among the items read are refused as such");
        Require(circuit(1, 1) == -12345, "a refused file leaves the point table alone");
        return;
    }
    if (items.size() < PointCount) {
        Require(problem.has_value(), "a file of fewer than 100 items is refused");
        Require(problem->message.find("ends after " + std::to_string(items.size())) !=
                    std::string::npos,
                "the refusal names the points read: " + problem->message);
        Require(circuit(1, 1) == -12345, "a refused file leaves the point table alone");
        return;
    }
    // With 100 items or more, any extra items are ignored. Because NaN never equals NaN, a NaN
    // window only has to give a NaN point.
    Require(!problem.has_value(), "a file of 100 items is read");
    for (int k = 1; k <= PointCount; ++k) {
        const auto point = PointOf(items[static_cast<std::size_t>(k - 1)]);
        for (int c = 1; c <= 3; ++c) {
            const double expected = point.at(static_cast<std::size_t>(c - 1));
            Require(
                circuit(k, c) == expected || (std::isnan(expected) && std::isnan(circuit(k, c))),
                "point " + std::to_string(k) + " holds the windows of item " + std::to_string(k));
        }
    }
}

template <typename T> bool AllFinite(const T& table) {
    return std::all_of(table.values().begin(), table.values().end(),
                       [](double v) { return std::isfinite(v); });
}

// Checks the tables of a successful load. Index 1 is never written by CreateTables, so it must
// still hold the fresh scratch copy's 0.
void CheckTables(const ModGlobal& state) {
    for (int k = 1; k <= PointCount; ++k) {
        for (int c = 1; c <= 3; ++c) {
            Require(std::isfinite(state.Circuit(k, c)), "a loaded circuit is finite");
        }
    }
    Require(AllFinite(state.SegLength) && AllFinite(state.SegPlanLength) &&
                AllFinite(state.CumDistance) && AllFinite(state.HeightDiff) &&
                AllFinite(state.Gradient),
            "the track tables of a loaded circuit hold no NaN or infinity");
    for (const auto* table : {&state.SegLength, &state.SegPlanLength, &state.CumDistance,
                              &state.HeightDiff, &state.Gradient}) {
        Require((*table)(1) == 0.0, "index 1 of each track table stays 0");
    }
    for (int i = 2; i <= PointCount; ++i) {
        Require(state.SegPlanLength(i) > 0.0, "every stretch has a horizontal length");
        Require(state.SegPlanLength(i) <= state.SegLength(i), "SegPlanLength <= SegLength");
        Require(state.CumDistance(i) >= state.CumDistance(i - 1), "CumDistance never falls");
    }
    const double lap = LapLength(state);
    // Exact equality holds because CumDistance adds the same SegLength values in the same order as
    // LapLength.
    Require(state.CumDistance(PointCount) == lap, "CumDistance(100) == LapLength");
    Require(lap >= 100.0 && lap < 32767.5, "a loaded lap fits the sliders");
}

bool CaptionSound(const std::string& caption, std::size_t numberChars, std::string_view unit) {
    // A caption must end in its unit and have between 1 and numberChars characters before it, with
    // no NaN or Inf text. An average speed caption like " 42.5 km/h" allows 5 plus 5 characters.
    return caption.size() <= numberChars + unit.size() && caption.size() > unit.size() &&
           caption.ends_with(unit) && caption.find("NaN") == std::string::npos &&
           caption.find("Inf") == std::string::npos;
}

// A number's caption text reads back as the number rounded to 15 significant digits, as long
// as it is in plain form (the exponent form is not meant to be read back).
void CheckNumberText(double value) {
    const std::string text = NumberText(value);
    // Non-negative numbers carry a leading blank in the sign position.
    Require(text.size() >= 2 && (text[0] == ' ' || text[0] == '-'), "a number text has a sign");
    if (text.find('E') != std::string::npos) {
        return;
    }
    std::ostringstream rounded;
    // Scientific form with precision 14 gives 15 significant digits, and strtod of that text is
    // the expected value. For example, 0.1 + 0.2 prints as 3.00000000000000e-01 and reads back as
    // 0.3.
    rounded << std::scientific << std::setprecision(14) << value;
    Require(TextValue(text) == std::strtod(rounded.str().c_str(), nullptr),
            "NumberText(" + rounded.str() + ") = '" + text + "' reads back");
}

void CheckFigures(ModGlobal& state) {
    const LapFigureValues figures = LapFigures(state);
    for (const double value : {figures.averageSpeedKmh, figures.motorTime, figures.fuel,
                               figures.totalKms, state.PointSpeed(PointCount) * 3.6}) {
        CheckNumberText(value);
    }
    Require(std::isfinite(figures.averageSpeedKmh) && std::isfinite(figures.motorTime) &&
                std::isfinite(figures.fuel) && std::isfinite(figures.totalKms),
            "the lap figures are finite");
    Require(figures.motorTime >= 0 && figures.fuel >= 0 && figures.totalKms >= 0,
            "time, fuel and distance figures are not negative");
    // If the last point has no speed, the lap did not finish, so its distance figure must be 0.
    Require(state.PointSpeed(PointCount) != 0.0 || figures.totalKms == 0.0,
            "an unfinished lap covers no distance on its fuel");
    Require(CaptionSound(AverageSpeedCaption(figures.averageSpeedKmh), 5, " km/h"),
            "average speed caption");
    Require(CaptionSound(FuelCaption(figures.fuel), 6, " ml/km"), "fuel caption");
    Require(CaptionSound(MotorTimeCaption(figures.motorTime), 4, " Sec"), "motor time caption");
    Require(CaptionSound(TotalKmsCaption(figures.totalKms), 4, ""), "distance caption");
}

// The optimiser's stepper claims to repeat SimulateLap operation for operation.
void CheckStepper(const ModGlobal& state, int firstLapBox, int lapLimit, const LapRun& run) {
    // The engine decision is made at d + speed, the position the next step reaches. Every field is
    // compared exactly, with no tolerance.
    const LapStepper stepper(state, firstLapBox, lapLimit, RunConditions{});
    CarState car = stepper.Start();
    StepOutcome outcome = StepOutcome::Going;
    const int deactivation1 = state.Deactivation1;
    const int activation2 = state.Activation2;
    const int deactivation2 = state.Deactivation2;
    while (outcome == StepOutcome::Going) {
        const double d = car.d + car.speed;
        const bool engineOn = EngineOn(d, deactivation1, activation2, deactivation2);
        // With D1 <= A2 <= D2 the phase tests in order say the same as the two engine bursts.
        Require(engineOn == (d < deactivation1 || (activation2 <= d && d < deactivation2)),
                "the engine runs exactly in its two bursts");
        outcome = stepper.Step(car, engineOn);
    }
    Require(car.n == run.steps && car.d == run.distance && car.p == run.lastPoint &&
                car.speed == state.StepSpeed(run.steps) && car.average == state.AverageSpeed,
            "the stepper repeats SimulateLap");
    Require((outcome == StepOutcome::Finished) == (!run.stalled && !run.stepLimitReached),
            "the stepper finishes exactly the laps SimulateLap finishes");
}

void CheckLap(ModGlobal& state, std::array<int, 3> strategy, int firstLapBox, int lapLimit) {
    // The strategy values may arrive in any order, as drawn from the input, so they are sorted
    // before use.
    std::sort(strategy.begin(), strategy.end()); // the sliders keep D1 <= A2 <= D2
    state.Deactivation1 = static_cast<std::int16_t>(strategy[0]);
    state.Activation2 = static_cast<std::int16_t>(strategy[1]);
    state.Deactivation2 = static_cast<std::int16_t>(strategy[2]);
    const LapRun run = SimulateLap(state, firstLapBox, lapLimit);

    Require(run.steps >= 2 && run.steps <= StepCount, "a lap takes 1 to StepCount - 1 steps");
    Require(run.lastPoint >= 1 && run.lastPoint <= PointCount - 1, "p stays within 1..99");
    for (int n = 1; n <= run.steps; ++n) {
        Require(std::isfinite(state.StepSpeed(n)), "every step speed is finite");
        Require(n == run.steps || state.StepSpeed(n) > 0, "only the last step speed may stall");
    }
    Require(run.stalled == (state.StepSpeed(run.steps) <= 0), "a stall is a speed of 0 or less");
    Require(std::isfinite(run.distance) && run.distance > 0, "the car moves");
    Require(run.stalled || run.stepLimitReached || run.distance >= lapLimit,
            "a lap ends by a stall, the step table or the lap limit");
    Require(!run.stepLimitReached || run.steps == StepCount, "the step table ends at StepCount");
    Require(AllFinite(state.PointSpeed), "every point speed is finite");
    // A stall zeroes the point speeds from the stall point through point 100.
    if (run.stalled) {
        for (int k = run.lastPoint; k <= PointCount; ++k) {
            Require(state.PointSpeed(k) == 0.0, "a stall clears the points from p on");
        }
    }
    Require(std::isfinite(state.AverageSpeed), "the average speed is finite");
    const int motorDistance = state.MotorDistance;
    // The motor distance is the first burst D1 plus the second burst D2 - A2. Drawn {5, 3, 8}
    // sorts to {3, 5, 8}, which gives 3 + 3 = 6.
    Require(motorDistance == strategy[0] + strategy[2] - strategy[1] && motorDistance >= 0 &&
                motorDistance <= lapLimit,
            "MotorDistance = D1 + D2 - A2 within the lap");
    CheckStepper(state, firstLapBox, lapLimit, run);
    CheckFigures(state);
    for (const int metres : strategy) {
        Require(CaptionSound(KilometreCaption(metres), 8, " km"), "kilometre caption");
    }
}

// A few strategies: never on, always on, and three drawn from the input's last bytes (past the
// 100th item of a full file, so mutating them leaves the circuit alone).
std::vector<std::array<int, 3>> StrategiesFrom(std::string_view bytes, int lapLimit) {
    // {0, 0, 0} never runs the engine. {0, 0, lapLimit} runs the second burst over the whole lap.
    std::vector<std::array<int, 3>> strategies{{0, 0, 0}, {0, 0, lapLimit}};
    const auto draw = [&](std::size_t at) {
        const auto high = static_cast<unsigned char>(bytes[at]);
        const auto low = static_cast<unsigned char>(bytes[at + 1]);
        // Two bytes read high byte first, reduced modulo lapLimit + 1 so the result lies in
        // 0..lapLimit. For bytes 01 2C with lapLimit 250, 300 % 251 gives 49.
        return static_cast<int>((high * 256U + low) % static_cast<unsigned>(lapLimit + 1));
    };
    constexpr std::size_t Drawn = 3;
    constexpr std::size_t BytesEach = 6;
    // The strategies are drawn from the last 18 bytes, and only when the input has that many.
    if (bytes.size() >= Drawn * BytesEach) {
        const std::size_t start = bytes.size() - Drawn * BytesEach;
        for (std::size_t s = 0; s < Drawn; ++s) {
            const std::size_t at = start + s * BytesEach;
            strategies.push_back({draw(at), draw(at + 2), draw(at + 4)});
        }
    }
    return strategies;
}

void CheckLoad(const std::filesystem::path& path, std::string_view bytes) {
    const auto state = std::make_unique<ModGlobal>();
    // Marker values in both the point table and a derived table show whether a refused load
    // changed anything.
    state->Circuit(1, 1) = -12345;
    state->SegLength(2) = -12345;
    const std::optional<Error> problem = LoadCircuit(path, *state);
    if (problem) {
        const std::string& message = problem->message;
        Require(message.starts_with("circuit file \"" + path.string() + "\": ") &&
                    message.find('\n') == std::string::npos,
                "a refusal is one line naming the file: " + message);
        Require(state->Circuit(1, 1) == -12345 && state->SegLength(2) == -12345,
                "a refused file leaves the state alone");
        return;
    }
    CheckTables(*state);
    const Expected<SliderRange> range = SliderRangeFor(LapLength(*state));
    Require(range.ok(), "a loaded lap has a slider range");
    const SliderRange& slider = *range;
    // The steps use integer division: a maximum of 1234 gives 123 and 12.
    Require(slider.maximum >= 100 && slider.largeChange == slider.maximum / 10 &&
                slider.smallChange == slider.maximum / 100,
            "slider steps are a tenth and a hundredth of the lap");
    // The slider maximum serves as the lap limit for every strategy, each run with and without the
    // first-lap box.
    for (const auto& strategy : StrategiesFrom(bytes, slider.maximum)) {
        for (const int firstLapBox : {1, 0}) {
            CheckLap(*state, strategy, firstLapBox, slider.maximum);
        }
    }
}

} // namespace
} // namespace korlan

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // One memory file serves the whole fuzzing run, and hold rewrites it for each input.
    static korlan::MemoryFile file;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size); // NOLINT: bytes
    // The buffer size, from 1 to 23, comes from the middle byte of the input. The item reader sees
    // the raw bytes, including any byte-order mark.
    const auto middle = static_cast<unsigned char>(size == 0 ? 0 : bytes[size / 2]);
    korlan::CheckItemReader(bytes, korlan::ReferenceItems(bytes), 1 + middle % 23U);
    const std::filesystem::path& path = file.hold(bytes);
    // The file reader is checked on its own first, then LoadCircuit runs on the same path.
    korlan::CheckReader(path, bytes);
    korlan::CheckLoad(path, bytes);
    return 0;
}
