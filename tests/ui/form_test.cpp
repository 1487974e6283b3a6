/*
 * Tests the toolkit's Form: load before the first show, modal showing, reloading from scratch,
 * timers stopped on unload, default and cancel keys, focus order, stacking and a drawing surface
 * that keeps its picture. ProbeForm builds a few controls in createControls, counts clicks and
 * timer ticks, and runs an optional hook from loadEvent. When its controls are destroyed it clears
 * its pointers to them. Positions are given in twips and checked in pixels, at 15 twips per pixel.
 */
#include "button.h"
#include "form.h"
#include "label.h"
#include "slider.h"
#include "timer.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace korlan::toolkit;

namespace {

// At 15 twips per pixel, 3000 twips give the 200-pixel window. 48 and 432 twips give 3.2 and 28.8,
// rounded to the (3, 29) that loadRunsBeforeTheFirstShow expects.
FormSettings Settings() {
    FormSettings settings;
    settings.caption = QStringLiteral("Probe");
    settings.innerPosition = QPointF(48, 432);
    settings.innerSize = QSizeF(3000, 3000);
    return settings;
}

// A small form: two overlapping labels (the first in front), a slider, two buttons, a timer.
class ProbeForm : public Form {
public:
    ProbeForm() : Form(Settings()) {}

    Label* front = nullptr;
    Label* back = nullptr;
    Slider* slider = nullptr;
    Button* ok = nullptr;
    Button* cancel = nullptr;
    Timer* timer = nullptr;
    int oks = 0;
    int cancels = 0;
    int ticks = 0;
    // Starts true, so reading false proves that loadEvent ran while the window was hidden.
    bool visibleDuringLoad = true;
    // Optional hook called from loadEvent, so each test can act during loading.
    std::function<void(ProbeForm&)> onLoad;

protected:
    void createControls(FormWindow& window) override {
        // The front label spans 0 to 100 px and the back one 50 to 150 px, both 20 px tall. They
        // overlap between 50 and 100 px.
        front = window.add<Label>(TwipRect{0, 0, 1500, 300}, QStringLiteral("front"));
        back = window.add<Label>(TwipRect{750, 0, 1500, 300}, QStringLiteral("back"));
        back->setBackColour(QColor(0, 0, 255));
        slider = window.add<Slider>(TwipRect{0, 450, 2250, 255});
        ok = window.add<Button>(TwipRect{0, 900, 1095, 375}, QStringLiteral("&OK"));
        cancel = window.add<Button>(TwipRect{1200, 900, 1095, 375}, QStringLiteral("&Cancel"));
        timer = window.add<Timer>(200, true);
        window.setDefaultButton(ok);
        window.setCancelButton(cancel);
        // The slider comes first, so it takes the focus when the form is shown.
        window.setFocusOrder({slider, ok, cancel});
        QObject::connect(ok, &Button::clicked, [this] { ++oks; });
        QObject::connect(cancel, &Button::clicked, [this] { ++cancels; });
        QObject::connect(timer, &Timer::tick, [this] { ++ticks; });
    }
    void loadEvent() override {
        visibleDuringLoad = window()->isVisible();
        if (onLoad) {
            onLoad(*this);
        }
    }
    // Clears every control pointer, so no test goes on using a control that is gone.
    void controlsDestroyed() override {
        front = back = nullptr;
        slider = nullptr;
        ok = cancel = nullptr;
        timer = nullptr;
    }
};

} // namespace

class FormTest : public QObject {
    Q_OBJECT

private slots:
    void loadRunsBeforeTheFirstShow() {
        ProbeForm form;
        form.onLoad = [](ProbeForm& f) {
            f.surface().setPenColour(QColor(255, 0, 0));
            f.surface().setPenWidth(3);
            // 2250 twips is 150 px down, and the line runs across the full 200 px width. It is
            // checked at (100, 150) below.
            f.surface().line(0, 2250, 3000, 2250);
        };
        form.show();
        QVERIFY(!form.visibleDuringLoad);
        QVERIFY(QTest::qWaitForWindowExposed(form.window()));
        QCOMPARE(form.window()->geometry(), QRect(3, 29, 200, 200));
        QCOMPARE(form.window()->grab().toImage().pixelColor(100, 150), QColor(255, 0, 0));
        form.unload();
    }

    void loadEventMayUnload() {
        ProbeForm form;
        form.onLoad = [](ProbeForm& f) { f.unload(); };
        form.show();
        QVERIFY(!form.isLoaded());
        // The load hook has already unloaded the form, so the modal loop has nothing to wait for.
        form.showModal(); // returns at once: there is nothing to wait for
        QVERIFY(!form.isLoaded());
    }

    void modalShowReturnsOnUnload_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("unload") << "unload";
        QTest::newRow("close box") << "close";
        QTest::newRow("cancel button unloads") << "Esc";
    }
    // showModal blocks, so the single-shot timer runs inside its loop. There it records the modal
    // state and ends the dialog in the way the data row names.
    void modalShowReturnsOnUnload() {
        QFETCH(QString, how);
        ProbeForm other;
        other.show();
        ProbeForm form;
        bool modalWhileOpen = false;
        bool otherBlocked = false;
        form.onLoad = [](ProbeForm& f) {
            // Clicking the cancel button unloads the form, which is how the "Esc" row ends the
            // dialog.
            QObject::connect(f.cancel, &Button::clicked, &f, &Form::unload);
        };
        QTimer::singleShot(0, [&] {
            modalWhileOpen = QApplication::activeModalWidget() == form.window();
            // The other form must still be visible and not be the modal widget, meaning input to
            // it is blocked.
            otherBlocked = other.window()->testAttribute(Qt::WA_WState_Visible) &&
                           QApplication::activeModalWidget() != other.window();
            if (how == "unload") {
                form.unload();
            } else if (how == "close") {
                form.window()->close();
            } else {
                QTest::keyClick(form.slider, Qt::Key_Escape);
            }
        });
        form.showModal();
        QVERIFY(modalWhileOpen);
        QVERIFY(otherBlocked);
        QVERIFY(!form.isLoaded());
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        other.unload();
    }

    void reloadStartsAfresh() {
        ProbeForm form;
        form.load();
        // QPointer becomes null once the label is destroyed, which shows that the old controls
        // really went away.
        QPointer<Label> oldLabel = form.front;
        form.front->setCaption(QStringLiteral("changed"));
        form.slider->setValue(7);
        form.surface().line(0, 0, 3000, 1500);
        form.timer->setEnabled(false);
        form.unload();
        QVERIFY(!form.isLoaded());
        // Deletion comes later, so QTRY_VERIFY keeps the event loop running until it happens.
        QTRY_VERIFY(oldLabel.isNull()); // once the unloading event has returned

        form.load();
        QCOMPARE(form.front->caption(), QStringLiteral("front"));
        QCOMPARE(form.slider->value(), 0);
        QVERIFY(form.timer->isEnabled());
        QCOMPARE(form.surface().penWidth(), 1);
        QCOMPARE(form.surface().penColour(), QColor(0, 0, 0));
        // A fresh surface is plain grey (192, 192, 192) and shows none of the old line.
        QImage blank(form.surface().image().size(), QImage::Format_RGB32);
        blank.fill(QColor(192, 192, 192));
        QCOMPARE(form.surface().image(), blank);
        form.unload();
    }

    void unloadStopsTimers() {
        ProbeForm form;
        form.load();
        QPointer<Timer> timer = form.timer;
        // Fire on an enabled timer succeeds and counts one tick.
        QVERIFY(timer->fire());
        QCOMPARE(form.ticks, 1);
        form.unload();
        QVERIFY(!timer->isEnabled());
        // After unload the timer is disabled, fire fails and no tick is added.
        QVERIFY(!timer->fire());
        QCOMPARE(form.ticks, 1);
    }

    void enterAndEscape_data() {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("oks");
        QTest::addColumn<int>("cancels");
        // Enter presses the default button unless a button has the focus, Esc always presses the
        // cancel button, and Space presses the focused button.
        QTest::newRow("Enter on the slider presses the default")
            << "slider" << int(Qt::Key_Return) << 1 << 0;
        QTest::newRow("keypad Enter too") << "slider" << int(Qt::Key_Enter) << 1 << 0;
        QTest::newRow("Enter on a button presses that one")
            << "cancel" << int(Qt::Key_Return) << 0 << 1;
        QTest::newRow("Esc presses the cancel button") << "slider" << int(Qt::Key_Escape) << 0 << 1;
        QTest::newRow("Esc on the default button") << "ok" << int(Qt::Key_Escape) << 0 << 1;
        QTest::newRow("Space presses the focused button") << "ok" << int(Qt::Key_Space) << 1 << 0;
    }
    void enterAndEscape() {
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(int, oks);
        QFETCH(int, cancels);
        ProbeForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(form.window()));
        QWidget* target = focus == "slider" ? static_cast<QWidget*>(form.slider)
                          : focus == "ok"   ? form.ok
                                            : form.cancel;
        target->setFocus();
        // Keypad Enter carries the keypad modifier, as a real keypad key does.
        const Qt::KeyboardModifiers modifiers =
            key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
        // The key goes to whichever widget actually holds the focus after setFocus.
        QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key), modifiers);
        QCOMPARE(form.oks, oks);
        QCOMPARE(form.cancels, cancels);
        form.unload();
    }

    void firstInFocusOrderHasTheFocus() {
        ProbeForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(form.window()));
        QCOMPARE(QApplication::focusWidget(), form.slider);
        // Tab follows the focus order, from the slider to OK.
        QTest::keyClick(form.slider, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), form.ok);
        form.unload();
    }

    // The first control is in front, the drawing behind every control, and a transparent label
    // lets the drawing show.
    void stackingOrder() {
        ProbeForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(form.window()));
        // 75 px lies in both labels' span of 50 to 100 px, and 10 px lies within their 20 px
        // height.
        const QPoint overlap(75, 10); // inside both labels
        QCOMPARE(form.window()->childAt(overlap), form.front);
        form.surface().setPenColour(QColor(255, 0, 0));
        form.surface().setPenWidth(3);
        // 150 twips is 10 px down, the row that every pixel check below uses.
        form.surface().line(0, 150, 3000, 150);
        QImage shot = form.window()->grab().toImage();
        QCOMPARE(shot.pixelColor(overlap), QColor(192, 192, 192)); // the opaque front label
        // At 140 px only the back label is present, as it spans 50 to 150 px.
        QCOMPARE(shot.pixelColor(140, 10), QColor(0, 0, 255));     // the back label beside it
        // At 190 px, past both labels, the line itself shows.
        QCOMPARE(shot.pixelColor(190, 10), QColor(255, 0, 0));     // no control covers the line
        form.front->setTransparent(true);
        shot = form.window()->grab().toImage();
        // (10, 10) lies under the front label only, so the line shows once that label is
        // transparent.
        QCOMPARE(shot.pixelColor(10, 10), QColor(255, 0, 0));
        form.unload();
    }

    void drawingSurvivesRepaint() {
        ProbeForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(form.window()));
        form.surface().setPenColour(QColor(0, 150, 150));
        // From (300, 1800) to (2700, 2700) twips is (20, 120) to (180, 180) px, so (20, 120) is
        // the top-left corner and (100, 150) lies inside.
        form.surface().rectangle(300, 1800, 2700, 2700);
        const QImage before = form.window()->grab().toImage();
        // Hiding, showing and repainting must bring back the same picture, so the drawing is kept
        // by the surface and not only painted once.
        form.window()->hide();
        form.window()->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.window()));
        form.window()->repaint();
        QCOMPARE(form.window()->grab().toImage(), before);
        QCOMPARE(before.pixelColor(20, 120), QColor(0, 150, 150));    // top-left corner
        QCOMPARE(before.pixelColor(100, 150), QColor(192, 192, 192)); // inside: outline only
        form.surface().clear();
        // Clearing the surface brings back the grey background where the outline was.
        QCOMPARE(form.window()->grab().toImage().pixelColor(20, 120), QColor(192, 192, 192));
        form.unload();
    }
};

QTEST_MAIN(FormTest)
#include "form_test.moc"
