// A long run of random user actions on the strategy window over the default circuit. After
// every action the window must still hold a consistent strategy: distances in order, sliders at
// their distances, captions matching the last lap, and the lap itself equal to a fresh run.
//
// The run is reproducible: KORLAN_MONKEY_SEED and KORLAN_MONKEY_ACTIONS replay another seed or
// a longer run; a failure names the seed, the action's index and the last actions.

#include "mainwindowfixture.h"

#include "button.h"
#include "checkbox.h"
#include "classiclook.h"
#include "label.h"
#include "lapfigures.h"
#include "lapsimulation.h"
#include "numberfield.h"
#include "numbertext.h"
#include "optimisedialog.h"
#include "slider.h"
#include "surface.h"
#include "timer.h"

#include <QDeadlineTimer>
#include <QDoubleSpinBox>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using korlan::ModGlobal;
using korlan::toolkit::Button;
using korlan::toolkit::Label;
using korlan::toolkit::Slider;
using korlan::toolkit::Timer;

namespace {

// Seed used when KORLAN_MONKEY_SEED is unset or unreadable; random_ is seeded with it, so every
// random choice of a run follows from this number and the action count.
constexpr std::uint32_t FixedSeed = 0x4B4F524CU;
// Number of actions run when KORLAN_MONKEY_ACTIONS is unset or unreadable.
constexpr int FixedActionCount = 5000;

// Reads an environment variable as an unsigned number, or returns `fallback`. Base 0 lets toUInt
// take decimal, a 0x hexadecimal or a leading-0 octal text; an unset variable reads as empty text,
// which fails to convert, as does "-5" or "12abc", so each of these gives the fallback.
std::uint32_t EnvironmentOr(const char* name, std::uint32_t fallback) {
    const QByteArray text = qgetenv(name);
    bool ok = false;
    const std::uint32_t value = text.toUInt(&ok, 0);
    return ok ? value : fallback;
}

// Slider names in the order used everywhere in this file: index 0 is Deactivation1, 1 Activation2,
// 2 Deactivation2. The change events in trace().events are compared against these same strings.
const std::array<QString, 3> SliderNames{QStringLiteral("hscrDeactivation1"),
                                         QStringLiteral("hscrActivation2"),
                                         QStringLiteral("hscrDeactivation2")};

// A distance no change event has written yet is empty.
using Distances = std::array<std::optional<int>, 3>;

// An empty Scalar becomes nullopt, so a distance no event has written differs from a written 0.
std::optional<int> Read(const korlan::Scalar<std::int16_t>& distance) {
    return distance.isEmpty() ? std::nullopt : std::optional<int>(distance);
}

// Same order as SliderNames and sliders(), so index i of the result belongs to slider i.
Distances ReadDistances(const ModGlobal& s) {
    return {Read(s.Deactivation1), Read(s.Activation2), Read(s.Deactivation2)};
}

// Formats distances for failure messages, e.g. (83, empty, 1440) when Activation2 has never been
// written.
std::string Show(const Distances& d) {
    std::string text = "(";
    for (std::size_t i = 0; i < d.size(); ++i) {
        text += (i > 0 ? ", " : "") + (d[i] ? std::to_string(*d[i]) : std::string("empty"));
    }
    return text + ")";
}

// The strategy once the user has set slider `moved` to the new `value`: the other distances are
// pushed just far enough to keep Deactivation1 <= Activation2 <= Deactivation2.
Distances AfterMove(Distances d, int moved, int value) {
    // The moved slider takes its new value; each other distance is pulled to that value only if it
    // now lies on the wrong side. Example: (100, 300, 500) with slider 2 moved to 200 gives (100,
    // 200, 200): 300 > 200 lies after index 1's successor, so Activation2 follows, while 100
    // stays.
    d[static_cast<std::size_t>(moved)] = value;
    for (int other = 0; other < 3; ++other) {
        std::optional<int>& distance = d[static_cast<std::size_t>(other)];
        // An empty distance counts as 0 here: after the moved slider it is set whenever value > 0,
        // before it it never exceeds value and so stays empty.
        const int current = distance.value_or(0);
        if ((other < moved && current > value) || (other > moved && current < value)) {
            distance = value;
        }
    }
    return d;
}

// Writes only the distances that hold a value; an empty one keeps whatever the target state
// already had, so a copy of the earlier state stays as it was there.
void SetDistances(ModGlobal& s, const Distances& d) {
    const std::array<korlan::Scalar<std::int16_t>*, 3> targets{&s.Deactivation1, &s.Activation2,
                                                               &s.Deactivation2};
    for (std::size_t i = 0; i < d.size(); ++i) {
        if (d[i]) {
            *targets[i] = static_cast<std::int16_t>(*d[i]);
        }
    }
}

// Asks the slider's style where one of its scroll-bar parts lies (arrow, page half, groove or
// thumb), in slider coordinates. The option is filled from the slider's range, steps and current
// position, so the thumb and the two page halves follow the value at the moment of the call; the
// actions call it just before they click.
QRect PartOf(const Slider* slider, QStyle::SubControl part) {
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.subControls = QStyle::SC_None;
    option.activeSubControls = QStyle::SC_None;
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    option.singleStep = slider->singleStep();
    option.pageStep = slider->pageStep();
    option.upsideDown = slider->invertedAppearance();
    option.state |= QStyle::State_Horizontal;
    return slider->style()->subControlRect(QStyle::CC_ScrollBar, &option, part, slider);
}

// The caption the animation's speed box should show: m/s times 3.6 gives km/h, cut to its first
// four characters, then " km/h". For 10 m/s the number passed on is 36.
QString SpeedBoxCaption(double metresPerSecond) {
    return QString::fromStdString(korlan::FirstChars(korlan::NumberText(metresPerSecond * 3.6), 4) +
                                  " km/h");
}

// Order is average speed, fuel, motor time, total kms, matching indices 3 to 6 of captions() and
// the `shown` array in checkConsistent.
std::array<QString, 4> FigureCaptions(const korlan::LapFigureValues& f) {
    return {QString::fromStdString(korlan::AverageSpeedCaption(f.averageSpeedKmh)),
            QString::fromStdString(korlan::FuelCaption(f.fuel)),
            QString::fromStdString(korlan::MotorTimeCaption(f.motorTime)),
            QString::fromStdString(korlan::TotalKmsCaption(f.totalKms))};
}

// The offscreen platform cannot raise a popup, let it grab the keyboard or pass on a dialog's
// size hints, and says so each time; menus and dialogs work all the same.
class QuietOffscreen {
public:
    // The previous handler is kept both in the member, for the destructor, and in the static slot,
    // because Filter is a plain function pointer and cannot reach the object.
    QuietOffscreen() : previous_(qInstallMessageHandler(&Filter)) { Previous() = previous_; }
    // Restores whatever handler was installed before this object, so the filter only covers the
    // scope the object lives in.
    ~QuietOffscreen() { qInstallMessageHandler(previous_); }
    QuietOffscreen(const QuietOffscreen&) = delete;
    QuietOffscreen& operator=(const QuietOffscreen&) = delete;
    QuietOffscreen(QuietOffscreen&&) = delete;
    QuietOffscreen& operator=(QuietOffscreen&&) = delete;

private:
    // Function-local static, so Filter can find the handler it forwards to.
    static QtMessageHandler& Previous() {
        static QtMessageHandler handler = nullptr;
        return handler;
    }
    // Drops only warnings whose text starts with "This plugin does not support"; every other
    // message, of any type, goes on to the handler that was installed before.
    static void Filter(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (type == QtWarningMsg &&
            text.startsWith(QLatin1String("This plugin does not support"))) {
            return;
        }
        Previous()(type, context, text);
    }
    QtMessageHandler previous_;
};

// A navigation key with the name used in the action descriptions.
struct StepKey {
    Qt::Key key;
    const char* name;
};
// The eight keys keyStep and dragThumb choose from; afterKey gives the expected value for each.
const std::array<StepKey, 8> StepKeys{{{Qt::Key_Left, "Left"},
                                       {Qt::Key_Right, "Right"},
                                       {Qt::Key_Up, "Up"},
                                       {Qt::Key_Down, "Down"},
                                       {Qt::Key_PageUp, "PageUp"},
                                       {Qt::Key_PageDown, "PageDown"},
                                       {Qt::Key_Home, "Home"},
                                       {Qt::Key_End, "End"}}};

// What a slider gesture should have done: the slider it acted on and, when the gesture fixes
// it, the value the slider stands at afterwards.
struct SliderGesture {
    // -1 means the action moved no slider, which makes finish check that nothing changed.
    int slider = -1;
    std::optional<int> value;
    bool several = false; // the value may have changed more than once
};

// Drives the window with random gestures drawn from one seeded generator and checks the state
// after each one. Every action first snapshots the state (begin), then describes itself and sets
// gesture_ or applied_ to say what it should have done, and finish compares the window against
// that. check keeps only the first failure, and run stops there.
class Monkey {
public:
    // box_ starts from the check box as the window opened. The slider rectangles, drawing size and
    // window size are recorded once here, so resizeWindow can compare against the first layout.
    Monkey(const fixture::StartedWindow& w, std::uint32_t seed)
        : w_(w), c_(w.c()), seed_(seed), random_(seed), box_(c_.chkFirstLap->value()) {
        for (const Slider* slider : sliders()) {
            sliderPlaces_.push_back(slider->geometry());
        }
        surfaceSize_ = w_.frmMain->surface().image().size();
        windowSize_ = w_.frmMain->window()->size();
    }

    // Runs `count` actions; false at the first failed check.
    bool run(int count) {
        using Action = void (Monkey::*)();
        struct Weighted {
            double weight;
            Action action;
        };
        // The weights are relative: discrete_distribution draws each action with its weight
        // divided by the total (20 of about 100.08 for an arrow click). holdDown is the rarest
        // because each one waits over half a second.
        const std::array<Weighted, 13> actions{{
            {20, &Monkey::arrowClick},
            {20, &Monkey::troughClick},
            {12, &Monkey::dragThumb},
            {2, &Monkey::middlePress},
            {20, &Monkey::keyStep},
            {4, &Monkey::wheel},
            {3, &Monkey::contextMenu},
            {8, &Monkey::toggleFirstLap},
            {6, &Monkey::animation},
            {3, &Monkey::resizeWindow},
            {1, &Monkey::optimise},
            {1, &Monkey::doubleClick},
            {0.08, &Monkey::holdDown}, // about half a second each
        }};
        std::vector<double> weights;
        weights.reserve(actions.size());
        for (const Weighted& a : actions) {
            weights.push_back(a.weight);
        }
        std::discrete_distribution<std::size_t> pick(weights.begin(), weights.end());
        // index_ is a member so that describe and check can name the action by its number.
        for (index_ = 0; index_ < count && failure_.empty(); ++index_) {
            // begin() must come before the action, since the checks compare against the snapshot
            // it takes.
            begin();
            (this->*actions[pick(random_)].action)();
            // If the action itself already failed, the finishing checks are skipped, because they
            // would only compare a half-done gesture.
            if (failure_.empty()) {
                finish();
            }
            QCoreApplication::processEvents(); // the event loop runs between two user actions
        }
        return failure_.empty();
    }

    // Esc ends the program: the strategy window unloads.
    bool escapeEnds() {
        // -1 marks this check in the failure text as coming after the random actions.
        index_ = -1;
        describe("Esc on the strategy window");
        QTest::keyClick(mainHandle(), Qt::Key_Escape);
        // Checked right after the key click, so the unload has to happen while the key event is
        // handled.
        check(!w_.frmMain->isLoaded(), "Esc did not end the program");
        return failure_.empty();
    }

    [[nodiscard]] const std::string& failure() const { return failure_; }

private:
    // Actions.

    void arrowClick() {
        // Arrow click: the expected value is worked out from the value before the click, one small
        // step in the arrow's direction, clamped to the slider's range.
        const int s = pickSlider();
        const bool add = coin();
        Slider* slider = sliders()[s];
        const QPoint at =
            PartOf(slider, add ? QStyle::SC_ScrollBarAddLine : QStyle::SC_ScrollBarSubLine)
                .center();
        describe("click on the " + std::string(add ? "right" : "left") + " arrow of " + name(s));
        // Computed before the click, because stepped() reads the slider's current value.
        const int expected = stepped(slider, add ? slider->smallChange() : -slider->smallChange());
        // Mouse events go to the main window's QWindow at window coordinates, so they pass through
        // Qt's normal delivery as a real click would.
        QTest::mouseClick(mainHandle(), Qt::LeftButton, {}, inWindow(slider, at));
        gesture_ = {s, expected};
    }

    void troughClick() {
        const int s = pickSlider();
        Slider* slider = sliders()[s];
        const QRect left = PartOf(slider, QStyle::SC_ScrollBarSubPage);
        const QRect right = PartOf(slider, QStyle::SC_ScrollBarAddPage);
        const bool wantRight = coin();
        // Takes the wanted side if it is wider than 2 pixels, otherwise the other side. Example:
        // with the thumb at its maximum the right half has no width, so the click goes left even
        // when right was wanted. When both halves are narrow, the right one is chosen and the
        // action then does nothing.
        const bool add = (wantRight && right.width() > 2) || left.width() <= 2;
        const QRect trough = add ? right : left;
        if (trough.width() <= 2) {
            describe("no trough to click on " + name(s));
            return;
        }
        // One pixel inside each edge, so the click cannot land on the thumb or on an arrow beside
        // the trough.
        const QPoint at(uniform(trough.left() + 1, trough.right() - 1), trough.center().y());
        describe("trough click " + std::string(add ? "right" : "left") + " of the thumb of " +
                 name(s) + " at x " + std::to_string(at.x()));
        // A trough click moves by one large step toward the click, clamped to the range.
        const int expected = stepped(slider, add ? slider->largeChange() : -slider->largeChange());
        QTest::mouseClick(mainHandle(), Qt::LeftButton, {}, inWindow(slider, at));
        gesture_ = {s, expected};
    }

    // Press on the thumb, move it about (now and then far off the bar, or past an end), release.
    void dragThumb() {
        const int s = pickSlider();
        Slider* slider = sliders()[s];
        // The grip point is a random spot on the thumb; moving from there tests that the offset
        // within the thumb does not matter.
        const QRect thumb = PartOf(slider, QStyle::SC_ScrollBarSlider);
        const QPoint grip(uniform(thumb.left(), thumb.right()), thumb.center().y());
        const int moves = uniform(1, 6);
        std::vector<QPoint> path;
        // The pointer stays over the window; far off the bar the thumb snaps back.
        const QPoint origin = inWindow(slider, QPoint(0, 0));
        // Limits in slider coordinates that keep the pointer inside the window: inWindow adds
        // origin, so y = -origin.y() maps to the window's top row.
        const int top = -origin.y();
        const int bottom = slider->window()->height() - 1 - origin.y();
        // One move in ten takes y anywhere from 120 above to 140 below the bar, within the window,
        // where the thumb snaps back. The others stay between 8 px above and 24 px below, near the
        // bar. x runs from the window's left edge to 60 px past the slider's right end.
        for (int m = 0; m < moves; ++m) {
            const int y = uniform(0, 9) == 0 ? uniform(std::max(top, -120), std::min(bottom, 140))
                                             : uniform(-8, 24);
            path.emplace_back(uniform(-origin.x(), slider->width() + 60), y);
        }
        // Now and then a key or the wheel comes while the thumb is held: that changes the
        // value at once, through the slider the press gave the focus.
        const int interjection = uniform(0, 9) < 8 ? 0 : uniform(1, 2);
        const Qt::Key key =
            interjection == 1
                ? StepKeys[static_cast<std::size_t>(uniform(0, StepKeys.size() - 1))].key
                : Qt::Key_unknown;
        describe("drag of the thumb of " + name(s) + " through " + std::to_string(moves) +
                 " moves, released at x " + std::to_string(path.back().x()) + " y " +
                 std::to_string(path.back().y()) +
                 (interjection == 1   ? ", a key pressed before the release"
                  : interjection == 2 ? ", the wheel turned before the release"
                                      : ""));
        // The callback runs after the last move and before the release, while the thumb is still
        // held.
        pressMoveRelease(s, Qt::LeftButton, grip, path, [&] {
            if (interjection == 1) {
                QTest::keyClick(mainHandle(), key);
            } else if (interjection == 2) {
                turnWheel(slider, -1, Qt::NoModifier);
            }
        });
        // Set after pressMoveRelease wrote gesture_: the release position is still checked, but an
        // interjection can cause two changes, so checkSliderMove only records which sliders got
        // events and skips the exact cascade.
        gesture_.several = interjection != 0;
    }

    // One of the slider's two arrows or two trough halves, drawn at random.
    QRect randomArrowOrTrough(Slider* slider) {
        const std::array<QStyle::SubControl, 4> parts{
            QStyle::SC_ScrollBarSubLine, QStyle::SC_ScrollBarAddLine, QStyle::SC_ScrollBarSubPage,
            QStyle::SC_ScrollBarAddPage};
        // Any of the four parts with equal chance. A page half can be empty when the thumb is at
        // an end; callers skip widths of 2 pixels or less.
        return PartOf(slider, parts[static_cast<std::size_t>(uniform(0, 3))]);
    }

    // Two clicks in quick succession on an arrow or the trough.
    void doubleClick() {
        const int s = pickSlider();
        Slider* slider = sliders()[s];
        const QRect part = randomArrowOrTrough(slider);
        if (part.width() <= 2) {
            describe("no part to double-click on " + name(s));
            return;
        }
        const QPoint at(uniform(part.left() + 1, part.right() - 1), part.center().y());
        describe("double click on " + name(s) + " at x " + std::to_string(at.x()));
        // The second click may fall into the slider's auto-repeat, so the outcome is not fixed:
        // only the slider is recorded, and several=true.
        QTest::mouseDClick(mainHandle(), Qt::LeftButton, {}, inWindow(slider, at));
        gesture_ = {s, std::nullopt, true};
    }

    // An arrow or the trough held down until the repeat sets in.
    void holdDown() {
        const int s = pickSlider();
        Slider* slider = sliders()[s];
        const QRect part = randomArrowOrTrough(slider);
        if (part.width() <= 2) {
            describe("no part to hold down on " + name(s));
            return;
        }
        const QPoint at = inWindow(slider, part.center());
        // Long enough for the repeat the comment above names to start, so the number of steps
        // depends on timing and the value is left open.
        const int ms = uniform(520, 700);
        describe("held down " + std::to_string(ms) + " ms on " + name(s) + " at x " +
                 std::to_string(at.x()));
        QTest::mousePress(mainHandle(), Qt::LeftButton, {}, at);
        QTest::qWait(ms);
        QTest::mouseRelease(mainHandle(), Qt::LeftButton, {}, at);
        // The value depends on how many repeats fired; only the slider is known.
        gesture_ = {s, std::nullopt, true};
    }

    // A middle press on the trough: where the style jumps the thumb to the pointer, the value
    // follows on release; elsewhere nothing happens.
    void middlePress() {
        const int s = pickSlider();
        Slider* slider = sliders()[s];
        const QRect groove = PartOf(slider, QStyle::SC_ScrollBarGroove);
        // A random point along the groove, at the groove's vertical middle.
        const auto anywhere = [&] {
            return QPoint(uniform(groove.left(), groove.right()), groove.center().y());
        };
        const QPoint at = anywhere();
        // Half the time the release is at the press point, half the time at another random point
        // of the groove.
        const std::vector<QPoint> path{coin() ? anywhere() : at};
        describe("middle press on the trough of " + name(s) + " at x " + std::to_string(at.x()) +
                 ", released at x " + std::to_string(path.back().x()));
        // pressMoveRelease records the thumb's position just before release as the expected value;
        // for a style that does not jump, that is the unchanged value.
        pressMoveRelease(s, Qt::MiddleButton, at, path);
    }

    void keyStep() {
        const int s = pickSlider();
        const StepKey key = StepKeys[static_cast<std::size_t>(uniform(0, StepKeys.size() - 1))];
        Slider* slider = sliders()[s];
        describe(std::string(key.name) + " key on " + name(s));
        // Keys are sent to the window handle and reach the widget that has focus, so the slider
        // must take it first; the check fails the action if it did not.
        slider->setFocus(Qt::TabFocusReason);
        check(w_.frmMain->window()->focusWidget() == slider, "the slider did not take the focus");
        // Read before the key, because afterKey starts from the current value.
        const int expected = afterKey(slider, key.key);
        QTest::keyClick(mainHandle(), key.key);
        gesture_ = {s, expected};
    }

    void wheel() {
        const int s = pickSlider();
        Slider* slider = sliders()[s];
        // Zero notches is possible and sends a wheel event with no delta, which should change
        // nothing.
        const int notches = uniform(-2, 2);
        const std::array<Qt::KeyboardModifiers, 3> modifiers{Qt::NoModifier, Qt::ShiftModifier,
                                                             Qt::ControlModifier};
        const Qt::KeyboardModifiers modifier = modifiers[static_cast<std::size_t>(uniform(0, 2))];
        describe("wheel of " + std::to_string(notches) + " notches (modifiers " +
                 std::to_string(modifier.toInt()) + ") on " + name(s));
        turnWheel(slider, notches, modifier);
        // The step per notch depends on the modifier and the style, so no value is expected; a
        // change is still checked as a full cascade because several stays false.
        gesture_ = {s, std::nullopt};
    }

    // The scroll bar's own menu: an entry chosen with the arrow keys and Enter, or Esc.
    void contextMenu() {
        const int s = pickSlider();
        Slider* slider = sliders()[s];
        const QPoint at(uniform(0, slider->width() - 1), slider->height() / 2);
        // -1 closes the menu with Esc; 0 to 6 pick an enabled entry, with values past the end
        // clamped to the last one.
        const int entry = uniform(-1, 6); // -1: Esc
        std::optional<int> expected;
        QString chosen;
        bool shown = false;
        // sendEvent below only returns once the menu has closed, so the menu is handled by this 1
        // ms timer, which fires from inside the menu's own event loop.
        QTimer watcher;
        watcher.setInterval(1);
        QObject::connect(&watcher, &QTimer::timeout, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            // `shown` makes the timer act on the menu only once, even though it keeps firing until
            // it is stopped.
            if (shown || menu == nullptr) {
                return;
            }
            shown = true;
            if (entry < 0) {
                QTest::keyClick(menu, Qt::Key_Escape);
                return;
            }
            std::vector<QAction*> entries;
            for (QAction* action : menu->actions()) {
                if (!action->isSeparator() && action->isEnabled()) {
                    entries.push_back(action);
                }
            }
            if (entries.empty()) {
                QTest::keyClick(menu, Qt::Key_Escape);
                return;
            }
            // Example: entry 6 with four enabled entries picks index 3, the last one.
            const std::size_t index =
                std::min<std::size_t>(static_cast<std::size_t>(entry), entries.size() - 1);
            // Ampersands are removed so the text can be compared with menuValue's entry names.
            chosen = entries[index]->text().remove(QLatin1Char('&'));
            // Worked out before the entry runs, while the slider still has its old value.
            expected = menuValue(slider, chosen);
            // index + 1 Down presses: the first one highlights the first enabled entry, and each
            // further one moves to the next. Separators and disabled entries are skipped by the
            // menu as they were skipped in `entries`.
            for (std::size_t down = 0; down <= index; ++down) {
                QTest::keyClick(menu, Qt::Key_Down);
            }
            QTest::keyClick(menu, Qt::Key_Return);
        });
        watcher.start();
        describe("context menu of " + name(s) + " at x " + std::to_string(at.x()) + ", entry " +
                 std::to_string(entry));
        // Local and global positions both point to `at`, as a right click there would give.
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, slider->mapToGlobal(at));
        {
            // The quiet handler covers only the time the menu is open.
            const QuietOffscreen quiet;
            QApplication::sendEvent(slider, &event);
        }
        watcher.stop();
        // Described again once the chosen entry is known; describe replaces the history line of
        // the same action index.
        describe("context menu of " + name(s) + " at x " + std::to_string(at.x()) + ", " +
                 (entry < 0 ? std::string("closed with Esc") : chosen.toStdString()));
        check(shown, "the context menu did not open");
        check(QApplication::activePopupWidget() == nullptr, "the context menu stayed open");
        // After Esc the expected value is read from the slider once the menu has closed; otherwise
        // it is menuValue's answer, or nullopt for "Scroll here".
        gesture_ = {s, entry < 0 ? std::optional<int>(slider->value()) : expected};
    }

    void toggleFirstLap() {
        korlan::toolkit::CheckBox* box = c_.chkFirstLap;
        if (coin()) {
            describe("click on \"First Lap\"");
            QStyleOptionButton option;
            option.initFrom(box);
            option.text = box->text();
            // The style's click area of the box, so the click lands where a user's click toggles
            // it.
            const QRect area =
                box->style()->subElementRect(QStyle::SE_CheckBoxClickRect, &option, box);
            QTest::mouseClick(mainHandle(), Qt::LeftButton, {}, inWindow(box, area.center()));
        } else {
            describe("Space on \"First Lap\"");
            box->setFocus(Qt::TabFocusReason);
            QTest::keyClick(mainHandle(), Qt::Key_Space);
        }
        // The two ways in toggle the box once each; finish then checks that the box reads as this
        // new value, which assumes values 0 and 1.
        box_ = 1 - box_;
    }

    struct AnimationPlan {
        // openBy, closeBy and the counts are drawn in animation() and read in insideAnimation().
        int openBy = 0; // 0 click, 1 Space on the focused button, 2 Alt+S
        int ticks = 0;  // driven by hand
        bool realTick = false;
        bool pokeMain = false;
        bool escape = false;
        int closeBy = 0; // 0 Back clicked, 1 Enter, 2 Alt+B, 3 close box
    };

    // Opens the animation modally; the plan runs inside its event loop.
    void animation() {
        AnimationPlan plan;
        // Access keys click a moment later and real ticks take 200 ms: both are rare.
        plan.openBy = uniform(0, 19) == 0 ? 2 : uniform(0, 1);
        // One plan in ten drives 95 to 110 ticks, enough to pass point 100 and see the timer stop;
        // the rest drive 0 to 30.
        plan.ticks = uniform(0, 9) == 0 ? uniform(95, 110) : uniform(0, 30);
        plan.realTick = uniform(0, 24) == 0;
        plan.pokeMain = uniform(0, 2) == 0;
        plan.escape = uniform(0, 3) == 0;
        // Alt+B one time in twenty, otherwise Back, Enter or the close box with equal chance.
        plan.closeBy = uniform(0, 19) == 0 ? 2 : std::array{0, 1, 3}[uniform(0, 2)];
        static const std::array<const char*, 3> opens{"click", "Space", "Alt+S"};
        static const std::array<const char*, 4> closes{"Back", "Enter", "Alt+B", "close box"};
        describe(std::string("animation opened by ") + opens[plan.openBy] + ", " +
                 std::to_string(plan.ticks) + " ticks" + (plan.realTick ? " + a real one" : "") +
                 (plan.pokeMain ? ", main window poked" : "") + (plan.escape ? ", Esc" : "") +
                 ", closed by " + closes[plan.closeBy]);

        // An access key only reaches the window when it is the active one.
        if (plan.openBy == 2) {
            ensureMainActive();
        }
        bool handled = false;
        QDeadlineTimer closeDeadline;
        QTimer watcher;
        watcher.setInterval(1);
        // The animation opens modally, so the code after the open may only run once it has closed;
        // this timer runs the plan inside the modal loop instead. On first sight it runs
        // insideAnimation and starts a 5 s deadline; if the modal is still there after that, it
        // fails and closes it so the run cannot hang.
        QObject::connect(&watcher, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal == nullptr) {
                return;
            }
            if (!handled) {
                handled = true;
                closeDeadline.setRemainingTime(5000);
                insideAnimation(modal, plan);
            } else if (closeDeadline.hasExpired()) {
                check(false, "the animation window did not close");
                modal->close();
            }
        });
        watcher.start();
        switch (plan.openBy) {
        case 0:
            QTest::mouseClick(mainHandle(), Qt::LeftButton, {},
                              inWindow(c_.cmdSimulate, c_.cmdSimulate->rect().center()));
            break;
        case 1:
            c_.cmdSimulate->setFocus(Qt::TabFocusReason);
            QTest::keyClick(mainHandle(), Qt::Key_Space);
            break;
        default:
            QTest::keyClick(mainHandle(), Qt::Key_S, Qt::AltModifier);
            break;
        }
        // An access key clicks a moment later, inside this wait.
        const bool closed = QTest::qWaitFor(
            [&] { return handled && QApplication::activeModalWidget() == nullptr; }, 10000);
        watcher.stop();
        check(handled, "the animation window did not open modally");
        check(closed, "the animation window is still open");
        // Lets the window handle its close before the loop below looks at it.
        QCoreApplication::processEvents(); // the closed window goes
        for (const QWidget* top : QApplication::topLevelWidgets()) {
            // No visible top-level window titled "Simulation" may remain after a close.
            check(!(top->isVisible() && top->windowTitle() == QLatin1String("Simulation")),
                  "a closed animation window is still shown");
        }
    }

    void insideAnimation(QWidget* modal, const AnimationPlan& plan) {
        const ModGlobal& s = *w_.state;
        check(modal->windowTitle() == QLatin1String("Simulation"),
              "the modal window is not the animation");
        auto* timer = modal->findChild<Timer*>(QStringLiteral("Timer1"));
        auto* speed = modal->findChild<Label*>(QStringLiteral("lblSpeed2"));
        auto* back = modal->findChild<Button*>(QStringLiteral("cmdBack"));
        check(timer != nullptr && speed != nullptr && back != nullptr,
              "the animation window lacks its controls");
        // Without its controls the plan cannot run; closing the modal lets animation() return.
        if (!failure_.empty()) {
            modal->close();
            return;
        }
        // A real tick or two may have come between showing the window and this moment.
        const int start = s.AnimPoint;
        check(start >= 0 && start <= 2, "the animation did not start at point 0");
        // At point 0 the box reads "00 km/h"; at a later start it must show that point's speed.
        check(speed->caption() ==
                  (start == 0 ? QStringLiteral("00 km/h") : SpeedBoxCaption(s.PointSpeed(start))),
              "the speed box does not start at \"00 km/h\"");
        if (plan.pokeMain) {
            pokeBlockedMain("under the animation");
        }
        // A hand tick calls fire(), which must succeed exactly while AnimPoint <= 100 and advance
        // it by one, stopping at 101. Example: from 100 it fires, reaches 101 and the timer turns
        // off while the box keeps point 100's speed; from 101 fire() returns false and the point
        // stays 101.
        const auto tick = [&](bool real) {
            const int before = s.AnimPoint;
            if (real) {
                // A stopped timer gives no real tick, so there is nothing to wait for.
                if (!timer->isEnabled()) {
                    return;
                }
                // Waits up to 3 s for the timer to advance the point on its own.
                check(QTest::qWaitFor([&] { return s.AnimPoint > before; }, 3000),
                      "no real tick came");
            } else {
                const bool fired = timer->fire();
                check(fired == (before <= 100), "the timer ticked while it should not, or not "
                                                "while it should");
                check(s.AnimPoint == std::min(before + 1, 101), "a tick did not count the point");
            }
            const int k = s.AnimPoint;
            if (k <= 100) {
                check(speed->caption() == SpeedBoxCaption(s.PointSpeed(k)),
                      "the speed box shows " + speed->caption().toStdString() + " at point " +
                          std::to_string(k) + ", not " +
                          SpeedBoxCaption(s.PointSpeed(k)).toStdString());
            } else {
                check(!timer->isEnabled(), "the timer still runs after point 100");
                check(speed->caption() == SpeedBoxCaption(s.PointSpeed(100)),
                      "the speed box lost point 100's speed");
            }
        };
        for (int t = 0; t < plan.ticks && failure_.empty(); ++t) {
            tick(false);
        }
        if (plan.realTick) {
            tick(true);
        }
        // Ticking the animation must not change the strategy, run the lap again or draw the chart.
        checkStrategyUntouched("while the animation is open");
        if (plan.escape) {
            // The plan requires Esc to leave the animation open.
            QTest::keyClick(modal->windowHandle(), Qt::Key_Escape);
            check(QApplication::activeModalWidget() == modal, "Esc closed the animation");
        }
        switch (plan.closeBy) {
        case 0:
            // Back's centre mapped into the modal, as the click goes to the modal's own window
            // handle.
            QTest::mouseClick(modal->windowHandle(), Qt::LeftButton, {},
                              back->mapTo(modal, back->rect().center()));
            break;
        case 1:
            QTest::keyClick(modal->windowHandle(), Qt::Key_Return);
            break;
        case 2:
            QTest::keyClick(modal->windowHandle(), Qt::Key_B, Qt::AltModifier);
            // Returns without the check below; the wait in animation() sees the close.
            return; // it closes a moment later
        default:
            modal->close();
            break;
        }
        // After Back, Enter or close(), the modal must be gone at once; otherwise the failure is
        // recorded and the window is closed so the run goes on.
        if (QApplication::activeModalWidget() == modal) {
            check(false, "the animation window did not close");
            modal->close();
        }
    }

    // While a modal window is open, clicks and keys on the strategy window do nothing.
    void pokeBlockedMain(const std::string& under) {
        const int s = pickSlider();
        Slider* slider = sliders()[s];
        // Each of the three inputs below would change the strategy or the box if it reached the
        // window: an arrow click, End on a focused slider and a click on "First Lap".
        const QPoint arrow = PartOf(slider, QStyle::SC_ScrollBarAddLine).center();
        QTest::mouseClick(mainHandle(), Qt::LeftButton, {}, inWindow(slider, arrow));
        slider->setFocus(Qt::TabFocusReason);
        QTest::keyClick(mainHandle(), Qt::Key_End);
        QTest::mouseClick(mainHandle(), Qt::LeftButton, {},
                          inWindow(c_.chkFirstLap, c_.chkFirstLap->rect().center()));
        // box_ is the value before the poke, so any change here means an input got through.
        check(c_.chkFirstLap->value() == box_, "\"First Lap\" changed " + under);
        checkStrategyUntouched("when the strategy window was poked " + under);
    }

    // "Strategy" -> "Optimise...": a search with random limits, then Apply, Close, Esc or the
    // close box; now and then the search is left before it ends.
    void optimise() {
        const bool byKeys = coin();
        // Half-unit steps: minAverage from 0 to 60 km/h and minSpeed from 0 to 30 km/h.
        const double minAverage = uniform(0, 120) / 2.0;
        const double minSpeed = uniform(0, 60) / 2.0;
        // 0 to 5 try Apply; 6 to 9 pick Close, Esc, the close box or Esc at once.
        const int ending = uniform(0, 9); // 0..5 Apply when there is an answer
        static const std::array<const char*, 4> closes{"Close", "Esc", "close box", "Esc at once"};
        // An Apply plan still needs a way out if Apply turns out disabled; closeBy 0 makes it use
        // Close.
        const int closeBy = ending < 6 ? 0 : ending - 6;
        const bool poke = coin();
        describe(std::string("optimise opened by ") + (byKeys ? "Alt+T, O" : "the menu") +
                 ", limits " + std::to_string(minAverage) + " / " + std::to_string(minSpeed) +
                 " km/h, " + (poke ? "window poked, " : "") +
                 (ending < 6 ? "Apply" : closes[static_cast<std::size_t>(closeBy)]));
        // Kept for the whole action, as the menu and the dialog both open here.
        const QuietOffscreen quiet;
        QWidget* window = w_.frmMain->window();
        if (byKeys) {
            ensureMainActive();
            QTest::keyClick(mainHandle(), Qt::Key_T, Qt::AltModifier);
            QMenu* menu = nullptr;
            // Waits up to 2 s for Alt+T to bring up the Strategy menu; O then picks its Optimise
            // entry.
            check(QTest::qWaitFor(
                      [&] {
                          menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                          return menu != nullptr;
                      },
                      2000),
                  "Alt+T did not open the Strategy menu");
            if (menu == nullptr) {
                return;
            }
            QTest::keyClick(menu, Qt::Key_O);
        } else {
            auto* item = window->findChild<QAction*>(QStringLiteral("mnuOptimise"));
            check(item != nullptr, "the menu has no Optimise entry");
            if (item == nullptr) {
                return;
            }
            item->trigger();
        }
        // QPointer turns null once the dialog is destroyed, which the code below uses both to
        // guard access after Apply and to check that closing destroyed it.
        QPointer<korlan::OptimiseDialog> dialog = window->findChild<korlan::OptimiseDialog*>();
        check(dialog != nullptr && dialog->isVisible(), "the optimiser did not open");
        if (dialog == nullptr) {
            return;
        }
        const korlan::OptimiseDialog::Parts& parts = dialog->parts();
        parts.minAverage->setValue(minAverage);
        parts.minSpeed->setValue(minSpeed);
        QTest::mouseClick(parts.find, Qt::LeftButton);
        if (poke) {
            pokeBlockedMain("under the optimiser");
        }
        // "Esc at once" leaves the search running, so only the other plans wait, up to 20 s, for
        // it to end.
        if (closeBy != 3) {
            check(QTest::qWaitFor([&] { return !dialog->isSearching(); }, 20000),
                  "the search did not end");
        }
        // A finished or running search must not touch the window's lap.
        checkStrategyUntouched("while the optimiser is open");
        std::optional<korlan::Strategy> target;
        std::optional<korlan::PlanOutcome> prediction;
        if (ending < 6 && parts.apply->isEnabled()) {
            // The answer is read before Apply is clicked, since the click can end the dialog.
            const korlan::OptimiseResult& result = *dialog->result();
            target = result.strategy;
            QTest::mouseClick(parts.apply, Qt::LeftButton);
            // The prediction is only read if Apply left the dialog alive.
            if (dialog != nullptr) {
                prediction = dialog->prediction();
            }
        } else if (closeBy == 0) {
            QTest::mouseClick(parts.close, Qt::LeftButton);
        } else if (closeBy == 2) {
            dialog->close();
        } else {
            QTest::keyClick(dialog, Qt::Key_Escape);
        }
        // processEvents and then the posted deferred deletes run any deleteLater from the close,
        // so the QPointer can go null before the check.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        check(dialog == nullptr, "the optimiser was not destroyed when it closed");
        if (target) {
            // Set only after Apply, so finish runs checkApplied instead of the slider checks.
            applied_ = {*target, prediction};
        }
    }

    // Nothing in the window reacts to its size.
    void resizeWindow() {
        QWidget* window = w_.frmMain->window();
        // Always grown from the opening size by 0 to 340 px in each direction, so sizes do not add
        // up from one resize to the next.
        const QSize size = windowSize_ + QSize(uniform(0, 340), uniform(0, 340));
        describe("window resized to " + std::to_string(size.width()) + " x " +
                 std::to_string(size.height()));
        window->resize(size);
        QCoreApplication::processEvents();
        for (std::size_t i = 0; i < sliders().size(); ++i) {
            // Every slider keeps the place recorded in the constructor, and the drawing keeps its
            // size.
            check(sliders()[i]->geometry() == sliderPlaces_[i], "a slider moved with the window");
        }
        check(w_.frmMain->surface().image().size() == surfaceSize_,
              "the drawing changed with the window's size");
    }

    // Gesture helpers.

    // The change comes when the button is released, not while the thumb moves.
    void pressMoveRelease(int s, Qt::MouseButton button, QPoint press,
                          const std::vector<QPoint>& path,
                          const std::function<void()>& beforeRelease = {}) {
        Slider* slider = sliders()[s];
        // The value before the press, which every check up to the release compares with.
        const int value = slider->value();
        QTest::mousePress(mainHandle(), button, {}, inWindow(slider, press));
        // No change event may run and no distance may change until the button is released.
        checkStillDragging(value, "the press");
        for (const QPoint& at : path) {
            QTest::mouseMove(mainHandle(), inWindow(slider, at));
            checkStillDragging(value, "a move");
        }
        if (beforeRelease) {
            // An interjection here changes the value at once, so it is not followed by
            // checkStillDragging.
            beforeRelease();
        }
        // The thumb's position just before release is the value the slider must take on release.
        const int position = slider->sliderPosition();
        QTest::mouseRelease(mainHandle(), button, {}, inWindow(slider, path.back()));
        gesture_ = {s, position};
    }

    void checkStillDragging(int value, const std::string& when) {
        const ModGlobal& s = *w_.state;
        // Compares with the snapshot taken by begin(): the event count and the distances must be
        // unchanged.
        check(trace().events.size() == before_.events && ReadDistances(s) == before_.distances,
              "a change event ran at " + when + ", before the release");
        for (const Slider* slider : sliders()) {
            // Only a slider whose thumb is held is checked, as it is the one being dragged.
            if (slider->isSliderDown()) {
                check(slider->value() == value, "the value followed the thumb before the release");
            }
        }
    }

    // What an entry of the scroll bar's menu does, when it does not depend on the pointer.
    static std::optional<int> menuValue(const Slider* slider, const QString& entry) {
        const int v = slider->value();
        // Keeps a page or line step within 0 and the slider's maximum, as a scroll bar does.
        const auto bounded = [&](int to) { return std::clamp(to, 0, slider->max()); };
        if (entry == QLatin1String("Left edge")) {
            return 0;
        }
        if (entry == QLatin1String("Right edge")) {
            return slider->max();
        }
        if (entry == QLatin1String("Page left")) {
            return bounded(v - slider->largeChange());
        }
        if (entry == QLatin1String("Page right")) {
            return bounded(v + slider->largeChange());
        }
        if (entry == QLatin1String("Scroll left")) {
            return bounded(v - slider->smallChange());
        }
        if (entry == QLatin1String("Scroll right")) {
            return bounded(v + slider->smallChange());
        }
        // "Scroll here" and any other entry depend on where the pointer was, so no value is
        // expected.
        return std::nullopt; // "Scroll here": where the pointer was
    }

    static void turnWheel(Slider* slider, int notches, Qt::KeyboardModifiers modifier) {
        const QPoint at = slider->rect().center();
        // One notch is a vertical angle delta of 120; the event is sent straight to the slider at
        // its centre, not through the window.
        QWheelEvent event(at, slider->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches),
                          Qt::NoButton, modifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(slider, &event);
    }

    // Left and Up step down, Right and Down up, as on a classic scroll bar.
    static int afterKey(const Slider* slider, Qt::Key key) {
        switch (key) {
        case Qt::Key_Left:
        case Qt::Key_Up:
            // Small step, clamped: from 10 with a small change of 25 the result is 0.
            return stepped(slider, -slider->smallChange());
        case Qt::Key_Right:
        case Qt::Key_Down:
            return stepped(slider, slider->smallChange());
        case Qt::Key_PageUp:
            return stepped(slider, -slider->largeChange());
        case Qt::Key_PageDown:
            return stepped(slider, slider->largeChange());
        case Qt::Key_Home:
            return 0;
        default:
            // End is the only remaining key in StepKeys, and it goes to the maximum.
            return slider->max();
        }
    }

    static int stepped(const Slider* slider, int by) {
        // Clamped to 0 and max(); example: value 1430, step 50, max 1440 gives 1440.
        return std::clamp(slider->value() + by, 0, slider->max());
    }

    void ensureMainActive() {
        QWidget* window = w_.frmMain->window();
        // Only activates when needed; otherwise waits for the window to become active before its
        // keys are sent.
        if (QApplication::activeWindow() != window) {
            window->activateWindow();
            check(QTest::qWaitForWindowActive(window), "the strategy window cannot be activated");
        }
    }

    // Checks.

    struct Before {
        // A full copy of the window's state, from which checkSliderMove and checkApplied rerun the
        // lap.
        ModGlobal state;
        Distances distances;
        std::array<int, 3> values{};
        // Sizes of the trace's lists and its drawing count at the start, so the checks look only
        // at what the action added.
        qsizetype events = 0;
        std::size_t simulations = 0;
        int drawings = 0;
        // Kilometre captions then figure captions, in the order of captions().
        std::array<QString, 7> captions;
    };

    // Snapshots everything the checks compare against and clears what the previous action left.
    void begin() {
        const ModGlobal& s = *w_.state;
        before_.state = s;
        before_.distances = ReadDistances(s);
        for (std::size_t i = 0; i < 3; ++i) {
            before_.values[i] = sliders()[i]->value();
        }
        before_.events = trace().events.size();
        before_.simulations = trace().simulatedStrategies.size();
        before_.drawings = trace().drawings;
        before_.captions = captions();
        gesture_ = {};
        applied_.reset();
        action_.clear();
    }

    // One of three checks, chosen by what the action set: an applied answer, no slider gesture, or
    // a slider gesture. checkConsistent then runs in every case.
    void finish() {
        if (applied_) {
            checkApplied();
        } else if (gesture_.slider < 0) {
            checkStrategyUntouched("by an action that is no slider move");
            // Holds after actions that toggled the box as well as after those that did not, as
            // box_ follows each toggle.
            check(c_.chkFirstLap->value() == box_, "\"First Lap\" does not read as toggled");
            check(captions() == before_.captions, "a caption changed without a slider move");
        } else {
            checkSliderMove();
        }
        checkConsistent();
    }

    // The strategy, the lap and every caption are as before the action.
    void checkStrategyUntouched(const std::string& when) {
        const ModGlobal& s = *w_.state;
        check(trace().events.size() == before_.events, "a change event ran " + when);
        check(trace().simulatedStrategies.size() == before_.simulations &&
                  trace().drawings == before_.drawings,
              "the lap was simulated or the chart drawn " + when);
        check(ReadDistances(s) == before_.distances, "the strategy changed " + when);
        // The step and point speeds must match element by element the copy taken by begin().
        check(s.StepSpeed.values() == before_.state.StepSpeed.values() &&
                  s.PointSpeed.values() == before_.state.PointSpeed.values(),
              "the speeds changed " + when);
    }

    void checkSliderMove() {
        const ModGlobal& s = *w_.state;
        const int moved = gesture_.slider;
        const int value = sliders()[moved]->value();
        if (gesture_.value) {
            // Only when the gesture fixes a value; wheel, double click and hold leave it open.
            check(value == *gesture_.value, name(moved) + " stands at " + std::to_string(value) +
                                                " instead of " + std::to_string(*gesture_.value));
        }
        const QStringList events = trace().events.mid(before_.events);
        // Each event simulates once and draws twice, and every simulation sees the strategy in
        // order.
        const std::size_t simulations = trace().simulatedStrategies.size() - before_.simulations;
        // Each change event simulates once and draws twice: three events need three simulations
        // and six drawings.
        check(simulations == static_cast<std::size_t>(events.size()) &&
                  trace().drawings - before_.drawings == 2 * events.size(),
              std::to_string(events.size()) + " events simulated " + std::to_string(simulations) +
                  " times and drew " + std::to_string(trace().drawings - before_.drawings) +
                  " times");
        for (std::size_t i = before_.simulations; i < trace().simulatedStrategies.size(); ++i) {
            const auto& [d1, a2, d2] = trace().simulatedStrategies[i];
            check(d1 <= a2 && a2 <= d2, "a simulation ran with the strategy out of order");
        }
        // With several changes the exact cascade cannot be predicted; the sliders with events are
        // recorded so checkConsistent expects their captions.
        if (gesture_.several) {
            for (std::size_t i = 0; i < 3; ++i) {
                everChanged_[i] = everChanged_[i] || events.contains(SliderNames[i]);
            }
            return;
        }
        // The slider ended where it started, so no event, simulation or drawing may have happened.
        if (value == before_.values[moved]) {
            check(events.isEmpty(), "a change event ran though no value changed");
            checkStrategyUntouched("though no value changed");
            return;
        }
        // Worked example: before (100, 300, 500), slider 2 moved to 200 gives (100, 200, 200);
        // Activation2 and Deactivation2 changed, so the sorted events must be those two names, the
        // last one hscrDeactivation2.
        const Distances expected = AfterMove(before_.distances, moved, value);
        check(ReadDistances(s) == expected,
              "the strategy is " + Show(ReadDistances(s)) + " instead of " + Show(expected));
        // One event for every slider whose value changed, the moved slider's finishing last.
        QStringList changed;
        for (int i = 0; i < 3; ++i) {
            if (sliders()[i]->value() != before_.values[i]) {
                changed.append(SliderNames[i]);
            }
        }
        // Sorted copies compare the set of events without fixing their order; the order is checked
        // only for the last one.
        QStringList sortedEvents = events;
        sortedEvents.sort();
        changed.sort();
        check(sortedEvents == changed && !events.isEmpty() && events.last() == SliderNames[moved],
              "the change events ran as " + events.join(QLatin1Char(' ')).toStdString());
        // Every simulation of one move runs with the final strategy.
        const korlan::Strategy final = korlan::Strategy::Metres(
            expected[0].value_or(0), expected[1].value_or(0), expected[2].value_or(0));
        for (std::size_t i = before_.simulations; i < trace().simulatedStrategies.size(); ++i) {
            check(trace().simulatedStrategies[i] == final,
                  "a simulation of the cascade ran with another strategy");
        }
        // The lap equals one fresh run from the state before the move.
        ModGlobal fresh = before_.state;
        SetDistances(fresh, expected);
        korlan::SimulateLap(fresh, box_, c_.hscrDeactivation2->max());
        check(s.StepSpeed.values() == fresh.StepSpeed.values() &&
                  s.PointSpeed.values() == fresh.PointSpeed.values() &&
                  static_cast<double>(s.AverageSpeed) == static_cast<double>(fresh.AverageSpeed) &&
                  static_cast<int>(s.MotorDistance) == static_cast<int>(fresh.MotorDistance),
              "the lap differs from a fresh run of the strategy");
    }

    // The optimiser set the sliders to its answer; the window shows what it predicted.
    void checkApplied() {
        const ModGlobal& s = *w_.state;
        const korlan::Strategy& target = applied_->target;
        const Distances distances = ReadDistances(s);
        // An empty distance never equals a target value, so an unwritten distance fails here.
        check(distances[0] == target[0] && distances[1] == target[1] && distances[2] == target[2],
              "the strategy is " + Show(distances) + " after applying the answer");
        const QStringList events = trace().events.mid(before_.events);
        for (std::size_t i = 0; i < 3; ++i) {
            everChanged_[i] = everChanged_[i] || events.contains(SliderNames[i]);
        }
        answerApplied_ = true; // Apply writes every kilometre caption, moved or not
        // As for a slider move, one simulation and two drawings per change event.
        check(trace().simulatedStrategies.size() - before_.simulations ==
                      static_cast<std::size_t>(events.size()) &&
                  trace().drawings - before_.drawings == 2 * events.size(),
              "applying the answer did not simulate once and draw twice per event");
        ModGlobal fresh = before_.state;
        SetDistances(fresh, {target[0], target[1], target[2]});
        korlan::SimulateLap(fresh, box_, c_.hscrDeactivation2->max());
        check(static_cast<double>(s.AverageSpeed) == static_cast<double>(fresh.AverageSpeed) &&
                  static_cast<int>(s.MotorDistance) == static_cast<int>(fresh.MotorDistance),
              "the applied lap differs from a fresh run of the answer");
        check(applied_->prediction.has_value(), "the optimiser applied without a prediction");
        if (applied_->prediction) {
            const korlan::PlanOutcome& p = *applied_->prediction;
            // The number of events the optimiser predicted must be the number that ran.
            check(p.events == events.size(), "the optimiser predicted " + std::to_string(p.events) +
                                                 " events, " + std::to_string(events.size()) +
                                                 " ran");
            // Same order as FigureCaptions, so predicted[i] is compared with captions()[i + 3].
            const std::array<std::string, 4> predicted{p.averageSpeed, p.fuel, p.motorTime,
                                                       p.totalKms};
            const std::array<QString, 7> now = captions();
            for (std::size_t i = 0; i < predicted.size(); ++i) {
                check(now[i + 3] == QString::fromStdString(predicted[i]),
                      "the window shows \"" + now[i + 3].toStdString() +
                          "\" where the optimiser predicted \"" + predicted[i] + "\"");
            }
        }
    }

    // What holds after every action, whatever it was.
    void checkConsistent() {
        const ModGlobal& s = *w_.state;
        check(w_.frmMain->isLoaded(), "the strategy window is gone");
        check(QApplication::activeModalWidget() == nullptr, "a modal window is left open");
        const int maximum = c_.hscrDeactivation2->max();
        // The three sliders share one maximum, which also bounds Deactivation2 below.
        check(c_.hscrDeactivation1->max() == maximum && c_.hscrActivation2->max() == maximum,
              "the sliders have different maxima");
        const int d1 = s.Deactivation1;
        const int a2 = s.Activation2;
        const int d2 = s.Deactivation2;
        check(d1 >= 0 && d1 <= a2 && a2 <= d2 && d2 <= maximum,
              "the strategy " + Show(ReadDistances(s)) + " is out of order or beyond " +
                  std::to_string(maximum));
        const std::array<Label*, 3> kilometres{c_.lblDeactivation1km, c_.lblActivation2km,
                                               c_.lblDeactivation2km};
        for (std::size_t i = 0; i < 3; ++i) {
            // A slider counts as changed from the first action that moved it, and stays so.
            everChanged_[i] = everChanged_[i] || sliders()[i]->value() != before_.values[i];
            const bool everChanged = everChanged_[i];
            const std::optional<int> distance = ReadDistances(s)[i];
            const QString caption = kilometres[i]->caption();
            // A changed slider stands at its distance, and its caption is that distance's
            // kilometre text.
            if (everChanged) {
                check(distance.has_value() && sliders()[i]->value() == *distance,
                      name(static_cast<int>(i)) + " does not stand at its distance");
                check(distance.has_value() &&
                          caption == QString::fromStdString(korlan::KilometreCaption(*distance)),
                      "the caption under " + name(static_cast<int>(i)) + " reads \"" +
                          caption.toStdString() + "\"");
            } else {
                // A slider never changed has no distance, stands at 0 and still shows "Label6", or
                // KilometreCaption(0) once an answer has been applied.
                const QString unchanged = answerApplied_
                                              ? QString::fromStdString(korlan::KilometreCaption(0))
                                              : QStringLiteral("Label6");
                check(!distance.has_value() && sliders()[i]->value() == 0 && caption == unchanged,
                      name(static_cast<int>(i)) + " changed without its change event");
            }
        }
        // The figures of the lap as the state holds it now.
        ModGlobal copy = s;
        const korlan::LapFigureValues figures = korlan::LapFigures(copy);
        const std::array<QString, 4> expected = FigureCaptions(figures);
        const std::array<QString, 4> shown{c_.lblASpeed->caption(), c_.Label18fuel->caption(),
                                           c_.Label18time->caption(), c_.Label18->caption()};
        for (std::size_t i = 0; i < expected.size(); ++i) {
            check(shown[i] == expected[i], "a result caption reads \"" + shown[i].toStdString() +
                                               "\" instead of \"" + expected[i].toStdString() +
                                               "\"");
        }
        // The state's own MotorTime must equal the motor time just computed.
        check(static_cast<double>(s.MotorTime) == figures.motorTime, "MotorTime is stale");
    }

    // Indices 0 to 2 are the kilometre captions, 3 to 6 the figures in FigureCaptions order.
    [[nodiscard]] std::array<QString, 7> captions() const {
        return {c_.lblDeactivation1km->caption(),
                c_.lblActivation2km->caption(),
                c_.lblDeactivation2km->caption(),
                c_.lblASpeed->caption(),
                c_.Label18fuel->caption(),
                c_.Label18time->caption(),
                c_.Label18->caption()};
    }

    void check(bool ok, const std::string& what) {
        // Only the first failure is kept; later ones would come from the same broken state.
        if (ok || !failure_.empty()) {
            return;
        }
        std::ostringstream text;
        // The message names the seed and action index needed to replay the run, the strategy
        // before and after, and the last eight action descriptions.
        text << "seed " << seed_ << ", action #" << index_ << " (" << action_ << "): " << what
             << "\n  strategy before " << Show(before_.distances) << ", now "
             << Show(ReadDistances(*w_.state)) << "\n  last actions:";
        for (const std::string& earlier : history_) {
            text << "\n    " << earlier;
        }
        failure_ = text.str();
    }

    // Small helpers.

    void describe(std::string what) {
        action_ = std::move(what);
        // A second describe in the same action replaces that action's history line instead of
        // adding one.
        if (!history_.empty() &&
            history_.back().rfind("#" + std::to_string(index_) + " ", 0) == 0) {
            history_.pop_back();
        }
        history_.push_back("#" + std::to_string(index_) + " " + action_);
        // Keeps only the last eight actions for the failure message.
        if (history_.size() > 8) {
            history_.pop_front();
        }
    }

    // Same order as SliderNames.
    [[nodiscard]] std::array<Slider*, 3> sliders() const {
        return {c_.hscrDeactivation1, c_.hscrActivation2, c_.hscrDeactivation2};
    }
    static std::string name(int s) {
        return SliderNames[static_cast<std::size_t>(s)].toStdString();
    }
    [[nodiscard]] korlan::FrmMain::Trace& trace() const { return w_.frmMain->trace(); }
    [[nodiscard]] QWindow* mainHandle() const { return w_.frmMain->window()->windowHandle(); }
    // Window coordinates of a point given in a control's coordinates, as the window-handle events
    // need.
    static QPoint inWindow(const QWidget* control, QPoint at) {
        return control->mapTo(control->window(), at);
    }

    // Both ends are included: uniform(0, 9) gives ten values.
    int uniform(int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random_);
    }
    // For bounds from size(), such as StepKeys.size() - 1.
    int uniform(int low, std::size_t high) { return uniform(low, static_cast<int>(high)); }
    // Heads and tails with equal chance.
    bool coin() { return uniform(0, 1) == 1; }
    int pickSlider() { return uniform(0, 2); }

    const fixture::StartedWindow& w_;
    const korlan::MainControls& c_;
    std::uint32_t seed_;
    std::mt19937 random_;
    int index_ = 0;
    std::string action_;
    std::deque<std::string> history_;
    std::string failure_;
    Before before_;
    SliderGesture gesture_;
    struct Applied {
        korlan::Strategy target;
        std::optional<korlan::PlanOutcome> prediction;
    };
    std::optional<Applied> applied_;    // the optimiser's answer, once applied
    // Overwritten in the constructor with the check box's value.
    int box_ = 1;                       // "First Lap" as the actions left it
    std::array<bool, 3> everChanged_{}; // a slider whose value never changed keeps "Label6"
    bool answerApplied_ = false;        // ... until an answer is applied
    std::vector<QRect> sliderPlaces_;
    QSize surfaceSize_;
    QSize windowSize_; // as it opened; resizing only widens it, so every control stays in view
};

} // namespace

// Runs one long random session on the default circuit and then checks that Esc ends the program.
class MonkeyTest : public QObject {
    Q_OBJECT

private slots:
    // Gives the widgets the program's look before any window exists, so the style's part
    // rectangles are the program's.
    void initTestCase() { korlan::toolkit::ApplyClassicLook(); } // as the program looks

    void randomUserActions() {
        // Empty when the data file is not found next to the tests.
        const QString circuit = QFINDTESTDATA("../../data/CASTEL99.CIR");
        QVERIFY2(!circuit.isEmpty(), "the default circuit is missing");
        const fixture::StartedWindow w(circuit);
        QVERIFY(w.frmMain->isLoaded());
        // The keys and clicks go to the window's handle, so it must be active first.
        QVERIFY(QTest::qWaitForWindowActive(w.frmMain->window()));

        const std::uint32_t seed = EnvironmentOr("KORLAN_MONKEY_SEED", FixedSeed);
        const int count =
            static_cast<int>(EnvironmentOr("KORLAN_MONKEY_ACTIONS", FixedActionCount));
        Monkey monkey(w, seed);
        // Esc is only tried after every random action passed, since && stops at the first false.
        const bool ran = monkey.run(count) && monkey.escapeEnds();
        // The message carries the seed, action index and last actions from check().
        QVERIFY2(ran, monkey.failure().c_str());
    }
};

QTEST_MAIN(MonkeyTest)
#include "monkey_test.moc"
