/*
 * Checks a slider control placed in twips on a parent widget: its defaults, how values and limits
 * are clamped, and when it raises its change event. ChangeLog records the value seen by each
 * event, so a test changes something and compares the list. PartCentre finds where the style draws
 * a scroll bar part, so mouse clicks land on the arrow, thumb or trough. The event runs during the
 * call that changes the value, except while the thumb is held down, when it waits for the release.
 */
#include "slider.h"

#include <QStyleOptionSlider>
#include <QTest>
#include <QWidget>

#include <vector>

using korlan::toolkit::Slider;
using korlan::toolkit::TwipRect;

namespace {

// Left, top, width and height in twips; startsAsDefined expects each divided by 15 as the pixel
// geometry: 240 → 16, 6375 → 425, 255 → 17.
constexpr TwipRect Place{240, 240, 6375, 255};

// Every change event with the value the slider held while it ran.
struct ChangeLog {
    // Connected only once the slider is set up, so changes made while preparing a case are not
    // recorded; the lambda reads value() at the moment the event runs.
    explicit ChangeLog(Slider& slider) {
        QObject::connect(&slider, &Slider::change,
                         [this, &slider] { values.push_back(slider.value()); });
    }
    std::vector<int> values;
};

// Copies the slider's range, position, steps and direction into a style option, because the style
// lays the parts out from these; asking for CC_ScrollBar gives the rectangle of the requested part
// in slider coordinates, and its centre is where the tests click.
QPoint PartCentre(Slider& slider, QStyle::SubControl part) {
    QStyleOptionSlider option;
    option.initFrom(&slider);
    option.orientation = slider.orientation();
    option.minimum = slider.minimum();
    option.maximum = slider.maximum();
    option.sliderPosition = slider.sliderPosition();
    option.sliderValue = slider.value();
    option.singleStep = slider.singleStep();
    option.pageStep = slider.pageStep();
    option.upsideDown = slider.invertedAppearance();
    return slider.style()->subControlRect(QStyle::CC_ScrollBar, &option, part, &slider).center();
}

} // namespace

class SliderTest : public QObject {
    Q_OBJECT

private slots:
    void startsAsDefined() {
        QWidget window;
        Slider slider(&window, Place);
        QCOMPARE(slider.value(), 0);
        QCOMPARE(slider.minimum(), 0);
        // The maximum starts at 32767, the top of the sixteen-bit range that rangeIsSixteenBit
        // checks against.
        QCOMPARE(slider.max(), 32767);
        QCOMPARE(slider.smallChange(), 1);
        QCOMPARE(slider.largeChange(), 1);
        QCOMPARE(slider.geometry(), QRect(16, 16, 425, 17));
    }

    void codeSetsValue_data() {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("set");
        QTest::addColumn<std::vector<int>>("events");
        QTest::newRow("new value") << 0 << 1200 << std::vector<int>{1200};
        QTest::newRow("same value") << 1200 << 1200 << std::vector<int>{};
        QTest::newRow("back to 0") << 1200 << 0 << std::vector<int>{0};
        // setValue clamps to [0, max] before comparing, so 40000 with max 3290 raises one event at
        // 3290, and -3 from 5 raises one at 0.
        QTest::newRow("beyond the maximum") << 0 << 40000 << std::vector<int>{3290};
        QTest::newRow("below 0") << 5 << -3 << std::vector<int>{0};
    }
    void codeSetsValue() {
        QFETCH(int, start);
        QFETCH(int, set);
        QFETCH(std::vector<int>, events);
        QWidget window;
        Slider slider(&window, Place);
        slider.setMax(3290);
        slider.setValue(start);
        const ChangeLog log(slider);
        slider.setValue(set); // the event has run when this returns
        QCOMPARE(log.values, events);
    }

    void rangeIsSixteenBit_data() {
        QTest::addColumn<int>("requested");
        QTest::addColumn<int>("kept");
        QTest::newRow("in range") << 3290 << 3290;
        // The maximum and both step sizes share the same clamp to 0..32767: 40000 keeps 32767, -5
        // keeps 0.
        QTest::newRow("above 32767") << 40000 << 32767;
        QTest::newRow("negative") << -5 << 0;
    }
    void rangeIsSixteenBit() {
        QFETCH(int, requested);
        QFETCH(int, kept);
        QWidget window;
        Slider slider(&window, Place);
        slider.setMax(requested);
        slider.setLargeChange(requested);
        slider.setSmallChange(requested);
        QCOMPARE(slider.max(), kept);
        QCOMPARE(slider.largeChange(), kept);
        QCOMPARE(slider.smallChange(), kept);
    }

    void maximumBelowValueLowersIt() {
        QWidget window;
        Slider slider(&window, Place);
        slider.setValue(5000);
        const ChangeLog log(slider);
        // The value 5000 was set while the maximum was still 32767; lowering the maximum to 3290
        // pulls the value down with it and raises its event once, and setting the same maximum
        // again changes nothing and raises none.
        slider.setMax(3290);
        QCOMPARE(log.values, std::vector<int>{3290});
        slider.setMax(3290);
        QCOMPARE(log.values.size(), std::size_t{1});
    }

    // A value set inside another slider's event runs that slider's event to its end first.
    void nestedSettingRunsInside() {
        QWidget window;
        Slider outer(&window, Place);
        Slider inner(&window, Place);
        std::vector<QString> order;
        connect(&inner, &Slider::change, [&] { order.push_back(QStringLiteral("inner")); });
        connect(&outer, &Slider::change, [&] {
            order.push_back(QStringLiteral("outer begins"));
            inner.setValue(outer.value());
            order.push_back(QStringLiteral("outer ends"));
        });
        outer.setValue(800);
        // The inner slider's event is raised and finished inside the outer one's handler, not
        // queued until the outer event ends.
        QCOMPARE(order, (std::vector<QString>{"outer begins", "inner", "outer ends"}));
        QCOMPARE(inner.value(), 800);
    }

    void noEventWhileDragging() {
        QWidget window;
        Slider slider(&window, Place);
        slider.setMax(3290);
        const ChangeLog log(slider);
        // While the thumb is held down, moving it changes only the position: value() stays 0 and
        // no event runs until the release commits the last position, 1500, as a single event.
        slider.setSliderDown(true);
        slider.setSliderPosition(1000);
        slider.setSliderPosition(1500);
        QVERIFY(log.values.empty());
        QCOMPARE(slider.value(), 0);
        slider.setSliderDown(false);
        QCOMPARE(log.values, std::vector<int>{1500});
    }

    void mouseDragRaisesOnRelease() {
        QWidget window;
        window.resize(500, 100);
        Slider slider(&window, Place);
        slider.setMax(3290);
        slider.setLargeChange(329);
        window.show();
        // The window must be shown and exposed so the style has laid out the thumb where
        // PartCentre says it is.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const ChangeLog log(slider);
        const QPoint thumb = PartCentre(slider, QStyle::SC_ScrollBarSlider);
        QTest::mousePress(&slider, Qt::LeftButton, Qt::NoModifier, thumb);
        QTest::mouseMove(&slider, thumb + QPoint(100, 0));
        QTest::mouseMove(&slider, thumb + QPoint(200, 0));
        QVERIFY(log.values.empty());
        QCOMPARE(slider.value(), 0);
        // Two moves while pressed raise nothing; the release raises exactly one event, with the
        // value the slider keeps. The exact number depends on how many units a pixel is worth in
        // this style, so only its sign is checked.
        QTest::mouseRelease(&slider, Qt::LeftButton, Qt::NoModifier, thumb + QPoint(200, 0));
        QCOMPARE(log.values.size(), std::size_t{1});
        QVERIFY(log.values.front() > 0);
        QCOMPARE(log.values.front(), slider.value());
    }

    void userStepsRaiseOneEvent_data() {
        QTest::addColumn<QString>("gesture");
        QTest::addColumn<int>("expected");
        // From 1000 with small change 32 and large change 329: an arrow click or Right adds 32
        // (1032), Left subtracts it (968), a trough click or PageDown adds 329 (1329), PageUp
        // subtracts it (671), and Home and End go to 0 and to the maximum 3290.
        QTest::newRow("right arrow button") << "arrow" << 1032;
        QTest::newRow("trough right of the thumb") << "trough" << 1329;
        QTest::newRow("Right key") << "Right" << 1032;
        QTest::newRow("Left key") << "Left" << 968;
        QTest::newRow("PageDown key") << "PageDown" << 1329;
        QTest::newRow("PageUp key") << "PageUp" << 671;
        QTest::newRow("Home key") << "Home" << 0;
        QTest::newRow("End key") << "End" << 3290;
    }
    void userStepsRaiseOneEvent() {
        QFETCH(QString, gesture);
        QFETCH(int, expected);
        QWidget window;
        window.resize(500, 100);
        Slider slider(&window, Place);
        slider.setMax(3290);
        slider.setLargeChange(329);
        slider.setSmallChange(32);
        slider.setValue(1000);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const ChangeLog log(slider);
        if (gesture == "arrow") {
            QTest::mouseClick(&slider, Qt::LeftButton, Qt::NoModifier,
                              PartCentre(slider, QStyle::SC_ScrollBarAddLine));
        } else if (gesture == "trough") {
            const QPoint thumb = PartCentre(slider, QStyle::SC_ScrollBarSlider);
            // Sixty pixels right of the thumb's centre lies in the trough, which pages by the
            // large change rather than moving the thumb to the click.
            QTest::mouseClick(&slider, Qt::LeftButton, Qt::NoModifier, thumb + QPoint(60, 0));
        } else {
            const QMap<QString, Qt::Key> keys{
                {"Right", Qt::Key_Right},   {"Left", Qt::Key_Left}, {"PageDown", Qt::Key_PageDown},
                {"PageUp", Qt::Key_PageUp}, {"Home", Qt::Key_Home}, {"End", Qt::Key_End}};
            // keyClick sends press and release straight to the slider; for keys as for clicks the
            // row expects exactly one event.
            QTest::keyClick(&slider, keys.value(gesture));
        }
        QCOMPARE(log.values, std::vector<int>{expected});
    }
};

QTEST_MAIN(SliderTest)
#include "slider_test.moc"
