#include "coastfit.h"

#include "lapstep.h"
#include "numbertext.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <string>
#include <string_view>

namespace korlan {

namespace {

// The model is integrated with fourth-order Runge-Kutta steps of at most this long.
constexpr double SubStep = 0.05; // seconds
// Below this speed the engine's push P / v is taken as at it: the model has no standing start.
constexpr double LeastDrivenSpeed = 1.0; // m/s
// The start speed of a run is first guessed from its first few seconds.
constexpr double GuessWindow = 4.0; // seconds
// Damped Gauss-Newton: the damping starts here and gives up beyond the largest.
constexpr double FirstDamping = 1e-3;
constexpr double LargestDamping = 1e12;
constexpr int MostIterations = 200;
// Settled when a step gains less than this share of the sum of squares.
constexpr double SettledShare = 1e-12;
// The first scale of each kind of residual, before the fit measures it.
constexpr double FirstSpeedScale = 0.1;    // m/s
constexpr double FirstPositionScale = 1.0; // metres

bool Positions(const CoastRun& run) {
    return run.speed.empty();
}

// Where a run's own values sit among the fit's unknowns: R and k first, the engine power when a
// run is driven, then for each run its start speed and, for a run of positions, its start
// position.
struct Unknowns {
    std::optional<std::size_t> power;
    std::vector<std::size_t> startSpeed;
    std::vector<std::size_t> startPosition;
    std::size_t count = 2;

    explicit Unknowns(const std::vector<CoastRun>& runs) {
        if (std::any_of(runs.begin(), runs.end(), [](const CoastRun& run) { return run.engine; })) {
            power = count++;
        }
        for (const CoastRun& run : runs) {
            startSpeed.push_back(count++);
            startPosition.push_back(Positions(run) ? count++ : 0);
        }
    }
};

// The speed and position and their derivatives by R, k, the engine power, the start speed and
// the start position.
using State = std::array<double, 12>;
enum : std::size_t { V, S, VR, VK, VW, VV, VP, SR, SK, SW, SV, SP };

using Slopes = std::vector<std::pair<double, double>>;

struct Slope {
    double gradient = 0.0;
    double change = 0.0; // per metre
};

// The road's slope at `s`: straight between the given distances, as at the nearest beyond them.
Slope SlopeAt(const Slopes& slopes, double s) {
    const auto after =
        std::upper_bound(slopes.begin(), slopes.end(), s,
                         [](double d, const std::pair<double, double>& p) { return d < p.first; });
    if (after == slopes.begin()) {
        return {slopes.empty() ? 0.0 : slopes.front().second, 0.0};
    }
    const auto before = std::prev(after);
    if (after == slopes.end() || !(after->first > before->first)) {
        return {before->second, 0.0};
    }
    const double change = (after->second - before->second) / (after->first - before->first);
    return {before->second + change * (s - before->first), change};
}

struct Physics {
    double rolling = 0.0;
    double drag = 0.0;
    double power = 0.0;
    bool engine = false;
    double inverseMass = 0.0;
    double gravity = 0.0;
    const Slopes* slopes = nullptr;
};

State Rates(const State& x, const Physics& car) {
    const double v = x[V];
    const Slope slope = SlopeAt(*car.slopes, x[S]);
    // The engine pushes with P / v, taken at no less than LeastDrivenSpeed.
    const double driven = std::max(v, LeastDrivenSpeed);
    const double push = car.engine ? car.power / driven : 0.0;
    const double acceleration =
        (push - car.rolling - car.drag * v * v) * car.inverseMass - car.gravity * slope.gradient;
    State rate{};
    if (v <= 0.0 && acceleration <= 0.0) {
        return rate; // stopped: the resistances hold the car, they do not push it back
    }
    // How the acceleration follows the speed and the position.
    const double pushBySpeed = car.engine && v > LeastDrivenSpeed ? -push / v : 0.0;
    const double bySpeed = (pushBySpeed - 2.0 * car.drag * v) * car.inverseMass;
    const double byPosition = -car.gravity * slope.change;
    const double byPower = car.engine ? car.inverseMass / driven : 0.0;
    rate[V] = acceleration;
    rate[S] = v;
    rate[VR] = -car.inverseMass + bySpeed * x[VR] + byPosition * x[SR];
    rate[VK] = -v * v * car.inverseMass + bySpeed * x[VK] + byPosition * x[SK];
    rate[VW] = byPower + bySpeed * x[VW] + byPosition * x[SW];
    rate[VV] = bySpeed * x[VV] + byPosition * x[SV];
    rate[VP] = bySpeed * x[VP] + byPosition * x[SP];
    rate[SR] = x[VR];
    rate[SK] = x[VK];
    rate[SW] = x[VW];
    rate[SV] = x[VV];
    rate[SP] = x[VP];
    return rate;
}

State Advanced(const State& x, const State& rate, double h) {
    State y = x;
    for (std::size_t i = 0; i < y.size(); ++i) {
        y[i] += h * rate[i];
    }
    return y;
}

void RungeKutta(State& x, const Physics& car, double h) {
    const State k1 = Rates(x, car);
    const State k2 = Rates(Advanced(x, k1, h / 2.0), car);
    const State k3 = Rates(Advanced(x, k2, h / 2.0), car);
    const State k4 = Rates(Advanced(x, k3, h), car);
    for (std::size_t i = 0; i < x.size(); ++i) {
        x[i] += h / 6.0 * (k1[i] + 2.0 * k2[i] + 2.0 * k3[i] + k4[i]);
    }
}

// The model's car over a run, integrated from one sample's time to the next.
class Integrated {
public:
    Integrated(const Physics& car, State start, double time) : car_(car), x_(start), time_(time) {}

    State At(double time) {
        const double span = time - time_;
        const double steps = std::max(1.0, std::ceil(span / SubStep));
        for (int step = 0; span > 0.0 && step < static_cast<int>(steps); ++step) {
            RungeKutta(x_, car_, span / steps);
        }
        time_ = time;
        return x_;
    }

private:
    Physics car_;
    State x_;
    double time_ = 0.0;
};

// The model's car over a run on a circuit, stepped as the lap model steps (StepOn); between
// steps it moves on at its step's speed. The derivatives follow the steps by the chain rule,
// each step's own by a small change of its speed or of the car, taken on the side that keeps
// the point passed (the slope is constant between points).
class Stepped {
public:
    Stepped(const Physics& car, const LapRoad& road, State start, double time)
        : road_(road), engine_(car.engine), time_(time), position_(start[S]) {
        model_.enginePower = car.power;
        model_.rollingResistance = car.rolling;
        model_.airDrag = car.drag;
        model_.slopeWeight = car.gravity / car.inverseMass;
        model_.inverseMass = car.inverseMass;
        at_.d = position_ - std::floor(position_ / road_.round) * road_.round;
        at_.speed = start[V];
        for (const std::size_t i : {R, K, W, Speed, Place}) {
            bySpeed_.at(i) = start.at(VR + i);
            byPosition_.at(i) = start.at(SR + i);
        }
    }

    State At(double time) {
        for (;;) {
            const double v = at_.speed;
            if (!(v > 0.0)) {
                break; // stopped: the resistances hold the car
            }
            const bool crosses = at_.d + v >= road_.lap;
            const double span = crosses ? std::max(0.0, (road_.lap - at_.d) / v) : 1.0;
            if (time_ + span > time) {
                break;
            }
            if (crosses) {
                Cross(span);
            } else {
                Step();
            }
        }
        const double into = time - time_;
        State x{};
        x[V] = at_.speed;
        x[S] = position_ + into * at_.speed;
        for (const std::size_t i : {R, K, W, Speed, Place}) {
            x.at(VR + i) = bySpeed_.at(i);
            x.at(SR + i) = byPosition_.at(i) + into * bySpeed_.at(i);
        }
        return x;
    }

private:
    enum : std::size_t { R, K, W, Speed, Place };

    // The lap ends: the next begins at the line at the speed it ended with.
    void Cross(double span) {
        position_ += road_.round - at_.d;
        time_ += span;
        for (std::size_t i = 0; i < Count; ++i) {
            byPosition_.at(i) += span * bySpeed_.at(i);
        }
        at_.d = 0.0;
        at_.p = 1;
    }

    [[nodiscard]] double After(LapPosition from, const StepModel& model) const {
        StepOn(from, engine_, model, road_.cumDistance, road_.gradient);
        return from.speed;
    }

    void Step() {
        const LapPosition before = at_;
        StepOn(at_, engine_, model_, road_.cumDistance, road_.gradient);
        position_ += before.speed;
        time_ += 1.0;
        // The step's own derivatives: by its speed, and by R, k and P.
        double change = 1e-7 * std::max(1.0, before.speed);
        LapPosition faster = before;
        faster.speed += change;
        LapPosition probe = faster;
        StepOn(probe, engine_, model_, road_.cumDistance, road_.gradient);
        if (probe.p != at_.p) {
            change = -change;
            faster.speed = before.speed + change;
            probe = faster;
            StepOn(probe, engine_, model_, road_.cumDistance, road_.gradient);
        }
        const double speedFollows = (probe.speed - at_.speed) / change;
        std::array<double, Count> own{};
        StepModel changed = model_;
        changed.rollingResistance += 1e-6;
        own[R] = (After(before, changed) - at_.speed) / 1e-6;
        changed = model_;
        changed.airDrag += 1e-8;
        own[K] = (After(before, changed) - at_.speed) / 1e-8;
        if (engine_) {
            changed = model_;
            changed.enginePower += 1e-3;
            own[W] = (After(before, changed) - at_.speed) / 1e-3;
        }
        for (std::size_t i = 0; i < Count; ++i) {
            byPosition_.at(i) += bySpeed_.at(i);
            bySpeed_.at(i) = speedFollows * bySpeed_.at(i) + own.at(i);
        }
    }

    static constexpr std::size_t Count = 5;
    const LapRoad& road_;
    StepModel model_;
    bool engine_ = false;
    LapPosition at_;
    double time_ = 0.0;
    double position_ = 0.0; // metres along the run's road, from the line of its frame
    std::array<double, Count> bySpeed_{};
    std::array<double, Count> byPosition_{};
};

// A symmetric matrix, row by row.
struct Matrix {
    std::size_t n = 0;
    std::vector<double> cells;

    explicit Matrix(std::size_t size) : n(size), cells(size * size, 0.0) {}
    double& operator()(std::size_t i, std::size_t j) { return cells[i * n + j]; }
    [[nodiscard]] double operator()(std::size_t i, std::size_t j) const { return cells[i * n + j]; }
};

// The lower Cholesky factor of `a`, or nothing when `a` is not positive definite.
std::optional<Matrix> Cholesky(const Matrix& a) {
    Matrix l(a.n);
    for (std::size_t j = 0; j < a.n; ++j) {
        double diagonal = a(j, j);
        for (std::size_t k = 0; k < j; ++k) {
            diagonal -= l(j, k) * l(j, k);
        }
        if (!(diagonal > 0.0) || !std::isfinite(diagonal)) {
            return std::nullopt;
        }
        l(j, j) = std::sqrt(diagonal);
        for (std::size_t i = j + 1; i < a.n; ++i) {
            double sum = a(i, j);
            for (std::size_t k = 0; k < j; ++k) {
                sum -= l(i, k) * l(j, k);
            }
            l(i, j) = sum / l(j, j);
        }
    }
    return l;
}

std::vector<double> Solved(const Matrix& l, std::vector<double> b) {
    for (std::size_t i = 0; i < l.n; ++i) {
        for (std::size_t k = 0; k < i; ++k) {
            b[i] -= l(i, k) * b[k];
        }
        b[i] /= l(i, i);
    }
    for (std::size_t i = l.n; i-- > 0;) {
        for (std::size_t k = i + 1; k < l.n; ++k) {
            b[i] -= l(k, i) * b[k];
        }
        b[i] /= l(i, i);
    }
    return b;
}

// The sum of squares of the scaled residuals at `unknowns`, with JᵀJ and Jᵀr.
struct Evaluation {
    double cost = 0.0;
    Matrix normal{0};
    std::vector<double> gradient;
    double speedSquares = 0.0;
    double positionSquares = 0.0;
    std::size_t speedSamples = 0;
    std::size_t positionSamples = 0;
};

struct Problem {
    const std::vector<CoastRun>& runs;
    const Unknowns& layout;
    double inverseMass = 0.0;
    double gravity = 0.0;
    double speedScale = FirstSpeedScale;
    double positionScale = FirstPositionScale;
};

// With `traces`, the model's speed and position at every sample of each run as well.
Evaluation Evaluate(const Problem& problem, const std::vector<double>& unknowns,
                    std::vector<FittedRun>* traces = nullptr) {
    const std::size_t n = problem.layout.count;
    Evaluation result{0.0, Matrix(n), std::vector<double>(n, 0.0), 0.0, 0.0, 0, 0};
    for (std::size_t r = 0; r < problem.runs.size(); ++r) {
        const CoastRun& run = problem.runs[r];
        const std::size_t powerAt = problem.layout.power.value_or(0);
        const Physics car{unknowns[0],         unknowns[1],     unknowns[powerAt], run.engine,
                          problem.inverseMass, problem.gravity, &run.slopes};
        const bool positions = Positions(run);
        const std::size_t speedAt = problem.layout.startSpeed[r];
        const std::size_t positionAt = problem.layout.startPosition[r];
        State start{};
        start[V] = unknowns[speedAt];
        start[S] = positions ? unknowns[positionAt] : run.startPosition;
        start[VV] = 1.0;
        start[SP] = 1.0;
        FittedRun* trace = nullptr;
        if (traces != nullptr) {
            trace = &traces->emplace_back();
        }
        std::optional<Integrated> integrated;
        std::optional<Stepped> stepped;
        if (run.road) {
            stepped.emplace(car, *run.road, start, run.stepsFrom);
        } else {
            integrated.emplace(car, start, run.time.front());
        }
        for (std::size_t i = 0; i < run.time.size(); ++i) {
            const State x = stepped ? stepped->At(run.time[i]) : integrated->At(run.time[i]);
            if (trace != nullptr) {
                trace->speed.push_back(x[V]);
                trace->position.push_back(x[S]);
            }
            // One residual and its row of the Jacobian: R, k, engine power, start speed, start
            // position (a slot a run does not have is 0 there).
            const double scale = positions ? problem.positionScale : problem.speedScale;
            const double residual = positions ? x[S] - run.position[i] : x[V] - run.speed[i];
            std::array<std::pair<std::size_t, double>, 5> row{{
                {0, (positions ? x[SR] : x[VR]) / scale},
                {1, (positions ? x[SK] : x[VK]) / scale},
                {powerAt, run.engine ? (positions ? x[SW] : x[VW]) / scale : 0.0},
                {speedAt, (positions ? x[SV] : x[VV]) / scale},
                {positionAt, positions ? x[SP] / scale : 0.0},
            }};
            const double scaled = residual / scale;
            result.cost += scaled * scaled;
            (positions ? result.positionSquares : result.speedSquares) += residual * residual;
            ++(positions ? result.positionSamples : result.speedSamples);
            for (const auto& [a, da] : row) {
                result.gradient[a] += da * scaled;
                for (const auto& [b, db] : row) {
                    result.normal(a, b) += da * db;
                }
            }
        }
    }
    return result;
}

struct Settled {
    std::vector<double> unknowns;
    Evaluation evaluation;
    int iterations = 0;
};

// Levenberg-Marquardt from `start`; nothing when it does not settle.
std::optional<Settled> Minimise(const Problem& problem, std::vector<double> unknowns) {
    Evaluation now = Evaluate(problem, unknowns);
    if (!std::isfinite(now.cost)) {
        return std::nullopt;
    }
    double damping = FirstDamping;
    for (int iteration = 1; iteration <= MostIterations; ++iteration) {
        Matrix damped = now.normal;
        for (std::size_t i = 0; i < damped.n; ++i) {
            damped(i, i) += damping * std::max(now.normal(i, i), 1e-300);
        }
        const std::optional<Matrix> factor = Cholesky(damped);
        if (!factor) {
            return std::nullopt;
        }
        std::vector<double> minusGradient = now.gradient;
        for (double& g : minusGradient) {
            g = -g;
        }
        const std::vector<double> step = Solved(*factor, minusGradient);
        std::vector<double> tried = unknowns;
        for (std::size_t i = 0; i < tried.size(); ++i) {
            tried[i] += step[i];
        }
        Evaluation next = Evaluate(problem, tried);
        if (std::isfinite(next.cost) && next.cost <= now.cost) {
            const double gained = now.cost - next.cost;
            unknowns = std::move(tried);
            now = std::move(next);
            damping = std::max(damping / 10.0, 1e-15);
            if (gained <= SettledShare * now.cost) {
                return Settled{std::move(unknowns), std::move(now), iteration};
            }
            continue;
        }
        damping *= 10.0;
        if (damping > LargestDamping) {
            // No step gains any more: settled where the rounding of the sums allows.
            return Settled{std::move(unknowns), std::move(now), iteration};
        }
    }
    return std::nullopt;
}

// Student's t for a two-sided 95 % interval with `freedom` degrees of freedom (Cornish-Fisher
// from the normal quantile; within 1 % from 5 degrees on, 0.1 % from 12).
double Student95(double freedom) {
    constexpr double Z = 1.959963984540054;
    const double z3 = Z * Z * Z;
    const double z5 = z3 * Z * Z;
    return Z + (z3 + Z) / (4.0 * freedom) +
           (5.0 * z5 + 16.0 * z3 + 3.0 * Z) / (96.0 * freedom * freedom);
}

// The speed a run starts coasting at, from its first few seconds.
double StartSpeedGuess(const CoastRun& run) {
    const double t0 = run.time.front();
    double sumT = 0.0;
    double sumY = 0.0;
    double count = 0.0;
    std::size_t end = 0;
    while (end < run.time.size() && (end < 2 || run.time[end] - t0 <= GuessWindow)) {
        ++end;
    }
    const std::vector<double>& values = Positions(run) ? run.position : run.speed;
    for (std::size_t i = 0; i < end; ++i) {
        sumT += run.time[i] - t0;
        sumY += values[i];
        count += 1.0;
    }
    if (!Positions(run)) {
        return sumY / count;
    }
    const double meanT = sumT / count;
    const double meanY = sumY / count;
    double across = 0.0;
    double spread = 0.0;
    for (std::size_t i = 0; i < end; ++i) {
        const double dt = run.time[i] - t0 - meanT;
        across += dt * (values[i] - meanY);
        spread += dt * dt;
    }
    return spread > 0.0 ? std::max(0.0, across / spread) : 0.0;
}

bool Finite(const std::vector<double>& values) {
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

// Why a run cannot be fitted, or nothing.
std::optional<std::string> RunProblem(const CoastRun& run) {
    const std::vector<double>& values = Positions(run) ? run.position : run.speed;
    if (values.size() != run.time.size()) {
        return "it holds " + std::to_string(values.size()) + " values for " +
               std::to_string(run.time.size()) + " times";
    }
    if (!Finite(run.time) || !Finite(values) || !std::isfinite(run.startPosition)) {
        return std::string("it holds a number that is not finite");
    }
    for (const auto& [at, gradient] : run.slopes) {
        if (!std::isfinite(at) || !std::isfinite(gradient)) {
            return std::string("its slopes hold a number that is not finite");
        }
    }
    if (run.road && (!(run.road->lap > 0.0) || !(run.road->round >= run.road->lap) ||
                     !std::isfinite(run.road->round) || !std::isfinite(run.stepsFrom) ||
                     (!run.time.empty() && !(run.stepsFrom <= run.time.front())))) {
        return std::string("its steps on the circuit do not start at or before its first sample");
    }
    if (!std::is_sorted(run.slopes.begin(), run.slopes.end(),
                        [](const auto& a, const auto& b) { return a.first < b.first; })) {
        return std::string("its slopes do not follow the road in order");
    }
    for (std::size_t i = 1; i < run.time.size(); ++i) {
        const double gap = run.time[i] - run.time[i - 1];
        if (!(gap >= 0.0 && gap <= LongestSampleGap)) {
            return "its samples at " + ShortestText(run.time[i - 1]) + " s and " +
                   ShortestText(run.time[i]) + " s are not in order or more than " +
                   ShortestText(LongestSampleGap) + " s apart";
        }
    }
    return std::nullopt;
}

// The speed residual averaged over SystematicWindow about each sample, root mean square over
// the runs of speeds; nothing without one.
std::optional<double> SystematicSpeedOf(const std::vector<CoastRun>& runs,
                                        const std::vector<FittedRun>& fitted) {
    double squares = 0.0;
    std::size_t count = 0;
    for (std::size_t r = 0; r < runs.size(); ++r) {
        const CoastRun& run = runs[r];
        if (Positions(run)) {
            continue;
        }
        std::vector<double> sums{0.0}; // of the residuals before each sample
        for (std::size_t i = 0; i < run.time.size(); ++i) {
            sums.push_back(sums.back() + run.speed[i] - fitted[r].speed[i]);
        }
        std::size_t from = 0;
        std::size_t to = 0;
        for (std::size_t i = 0; i < run.time.size(); ++i) {
            while (run.time[i] - run.time[from] > SystematicWindow / 2.0) {
                ++from;
            }
            while (to < run.time.size() && run.time[to] - run.time[i] <= SystematicWindow / 2.0) {
                ++to;
            }
            const double mean = (sums[to] - sums[from]) / static_cast<double>(to - from);
            squares += mean * mean;
            ++count;
        }
    }
    if (count == 0) {
        return std::nullopt;
    }
    return std::sqrt(squares / static_cast<double>(count));
}

// How much each residual follows the one before it over the runs, lag-1 autocorrelation taken
// as 0 to 0.99.
double ResidualsFollow(const std::vector<CoastRun>& runs, const std::vector<FittedRun>& fitted) {
    double across = 0.0;
    double squares = 0.0;
    for (std::size_t r = 0; r < runs.size(); ++r) {
        const CoastRun& run = runs[r];
        const bool positions = Positions(run);
        const std::vector<double>& logged = positions ? run.position : run.speed;
        const std::vector<double>& model = positions ? fitted[r].position : fitted[r].speed;
        // Each kind of residual on its own scale.
        double own = 0.0;
        for (std::size_t i = 0; i < logged.size(); ++i) {
            own += (logged[i] - model[i]) * (logged[i] - model[i]);
        }
        if (!(own > 0.0)) {
            continue;
        }
        for (std::size_t i = 0; i < logged.size(); ++i) {
            const double now = logged[i] - model[i];
            squares += now * now / own;
            if (i > 0) {
                across += (logged[i - 1] - model[i - 1]) * now / own;
            }
        }
    }
    return squares > 0.0 ? std::clamp(across / squares, 0.0, 0.99) : 0.0;
}

std::string KmhText(double metresPerSecond) {
    return ShortestText(std::round(metresPerSecond * 36.0) / 10.0) + " km/h";
}

} // namespace

Expected<CoastFit> FitCoastDown(const std::vector<CoastRun>& runs, const Car& car) {
    for (std::size_t r = 0; r < runs.size(); ++r) {
        if (auto problem = RunProblem(runs[r])) {
            return Error{"run " + std::to_string(r + 1) + ": " + *problem};
        }
    }
    // The runs long and fast enough to count, and the start speed each is first guessed at.
    std::vector<CoastRun> counted;
    std::vector<std::size_t> countedAt; // each counted run's place among `runs`
    std::vector<double> startSpeeds;
    double fastest = 0.0;
    double longest = 0.0;
    bool fastEnough = false;
    bool coasts = false;
    for (std::size_t r = 0; r < runs.size(); ++r) {
        const CoastRun& run = runs[r];
        if (run.time.size() < 3) {
            continue;
        }
        const double duration = run.time.back() - run.time.front();
        const double start = StartSpeedGuess(run);
        if (run.engine) {
            if (duration >= ShortestDrive) {
                counted.push_back(run);
                countedAt.push_back(r);
                startSpeeds.push_back(start);
            }
            continue;
        }
        coasts = true;
        longest = std::max(longest, duration);
        // A run starts at its first logged speed; a run of positions at the guess.
        const double first = Positions(run) ? start : run.speed.front();
        fastest = std::max(fastest, first);
        if (duration < ShortestCoast) {
            continue;
        }
        fastEnough = fastEnough || first * 3.6 > CalibrationSpeedKmh;
        counted.push_back(run);
        countedAt.push_back(r);
        startSpeeds.push_back(start);
    }
    const std::string needs = "needs at least one run that coasts from above " +
                              ShortestText(CalibrationSpeedKmh) + " km/h for " +
                              ShortestText(ShortestCoast) + " s or more";
    if (!coasts) {
        return Error{"no coast-down to fit: " + needs};
    }
    if (!fastEnough) {
        return Error{needs + " (the fastest starts at " + KmhText(fastest) +
                     ", the longest coasts " + ShortestText(std::round(longest * 10.0) / 10.0) +
                     " s)"};
    }

    const Unknowns layout(counted);
    std::vector<double> start(layout.count, 0.0);
    start[0] = car.rollingResistanceN;
    start[1] = car.airDragFactor;
    if (layout.power) {
        start[*layout.power] = car.enginePowerW;
    }
    std::size_t samples = 0;
    for (std::size_t r = 0; r < counted.size(); ++r) {
        start[layout.startSpeed[r]] = startSpeeds[r];
        if (Positions(counted[r])) {
            // A run on a circuit starts at its first step, up to a second before its first sample.
            const double before =
                counted[r].road ? counted[r].time.front() - counted[r].stepsFrom : 0.0;
            start[layout.startPosition[r]] = counted[r].position.front() - before * startSpeeds[r];
        }
        samples += counted[r].time.size();
    }
    const auto freedom = static_cast<double>(samples) - static_cast<double>(layout.count);
    if (freedom < 3.0) {
        return Error{"the runs hold too few samples to fit"};
    }
    Problem problem{counted, layout, 1.0 / car.massKg, car.gravity};
    std::optional<Settled> fit = Minimise(problem, start);
    // Speeds and positions weigh by their own scatter: the fit is run again with it measured.
    for (int pass = 0; fit && pass < 2; ++pass) {
        const Evaluation& e = fit.value().evaluation;
        if (e.speedSamples == 0 || e.positionSamples == 0) {
            break;
        }
        problem.speedScale =
            std::max(1e-9, std::sqrt(e.speedSquares / static_cast<double>(e.speedSamples)));
        problem.positionScale =
            std::max(1e-9, std::sqrt(e.positionSquares / static_cast<double>(e.positionSamples)));
        const int before = fit.value().iterations;
        fit = Minimise(problem, fit.value().unknowns);
        if (fit) {
            fit.value().iterations += before;
        }
    }
    if (!fit) {
        return Error{"the fit does not converge: the runs do not follow the coasting car model"};
    }
    const std::optional<Matrix> factor = Cholesky(fit.value().evaluation.normal);
    if (!factor) {
        return Error{"the runs cannot tell rolling resistance from air drag: " + needs};
    }
    // Each value's variance: its diagonal entry of (JᵀJ)⁻¹ times the scatter left.
    // Residuals that follow one another (a model that misses the runs) tell less than as many
    // independent ones: the scatter counts them as fewer (an AR(1) effective sample size).
    std::vector<FittedRun> traces;
    Evaluate(problem, fit.value().unknowns, &traces);
    const double following = ResidualsFollow(counted, traces);
    const double scatter =
        fit.value().evaluation.cost / freedom * (1.0 + following) / (1.0 - following);
    const double t = Student95(freedom);
    const auto fitted = [&](std::size_t i) {
        std::vector<double> unit(layout.count, 0.0);
        unit[i] = 1.0;
        const double variance = Solved(*factor, unit)[i] * scatter;
        const double value = fit.value().unknowns[i];
        const double half = t * std::sqrt(std::max(0.0, variance));
        return FittedValue{value, value - half, value + half};
    };
    CoastFit result;
    result.rollingResistance = fitted(0);
    result.airDrag = fitted(1);
    if (layout.power) {
        result.enginePower = fitted(*layout.power);
        if (!(result.enginePower->value > 0.0)) {
            return Error{"the fit gives no engine power: the stretches with the engine on do not "
                         "speed the car up as an engine would"};
        }
    }
    if (result.rollingResistance.value < 0.0 || result.airDrag.value < 0.0) {
        return Error{
            "the fit gives a negative " +
            std::string(result.rollingResistance.value < 0.0 ? "rolling resistance" : "air drag") +
            ": the runs cannot tell the two apart; " + needs};
    }
    const Evaluation& e = fit.value().evaluation;
    result.runs = counted.size();
    result.samples = samples;
    if (e.speedSamples > 0) {
        result.rmsSpeed = std::sqrt(e.speedSquares / static_cast<double>(e.speedSamples));
    }
    if (e.positionSamples > 0) {
        result.rmsPosition = std::sqrt(e.positionSquares / static_cast<double>(e.positionSamples));
    }
    result.iterations = fit.value().iterations;
    Evaluate(problem, fit.value().unknowns, &result.fitted);
    for (std::size_t r = 0; r < counted.size(); ++r) {
        result.fitted[r].run = countedAt[r];
    }
    result.systematicSpeed = SystematicSpeedOf(counted, result.fitted);
    return result;
}

Car CalibratedCar(const Car& base, const CoastFit& fit) {
    constexpr std::string_view Mark = " (calibrated)";
    constexpr std::size_t MostCharacters = 100;
    Car car = base;
    car.rollingResistanceN = fit.rollingResistance.value;
    car.airDragFactor = fit.airDrag.value;
    if (car.name.ends_with(Mark)) {
        return car;
    }
    // Whole UTF-8 characters: a continuation byte never starts one.
    std::size_t characters = 0;
    std::size_t keep = 0;
    for (; keep < car.name.size(); ++keep) {
        const auto byte = static_cast<unsigned char>(car.name[keep]);
        if ((byte & 0xc0U) != 0x80 && ++characters > MostCharacters - Mark.size()) {
            break;
        }
    }
    car.name = car.name.substr(0, keep) + std::string(Mark);
    return car;
}

} // namespace korlan
