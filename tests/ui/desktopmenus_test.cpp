/*
 * Drives the desktop window's menus through StartedWindow, a main window opened on a generated
 * straight circuit. It checks menu order and shortcuts, the zoom steps and how a zoom rescales
 * geometry, fonts and the chart, the stored zoom setting, and the help texts and boxes. It also
 * checks the rule that refuses to start without a display. initTestCase turns on QStandardPaths
 * test mode and clears QSettings, so every run starts with an empty settings store and a 100 %
 * zoom. Tests that change the zoom bring it back to 100 % or clear the settings before they end,
 * so the next window starts unzoomed.
 */
#include "mainwindowfixture.h"

#include "displaycheck.h"
#include "helpmenu.h"
#include "korlanversion.h"
#include "label.h"
#include "slider.h"
#include "viewmenu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>

using fixture::StartedWindow;

namespace {

// Looks an action up by object name anywhere under the window and returns null when no action has
// that name.
QAction* Action(const StartedWindow& w, const char* name) {
    return w.frmMain->window()->findChild<QAction*>(QLatin1String(name));
}

// Converts a rectangle in the form's twips into pixels at the given zoom through the toolkit's own
// ToPixelRect. This lets the expected geometries be written in the units the layout uses.
QRect Pixels(int left, int top, int width, int height, double zoom) {
    return korlan::toolkit::ToPixelRect({static_cast<float>(left), static_cast<float>(top),
                                         static_cast<float>(width), static_cast<float>(height)},
                                        zoom);
}

} // namespace

class DesktopMenusTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir folder_;
    QString circuit_;

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true); // the settings stay out of the user's own
        // Clearing the settings means StoredZoom starts from no stored value, so nothing from an
        // earlier run can leak in.
        QSettings().clear();
        QVERIFY(folder_.isValid());
        // Every StartedWindow in this class opens this one straight circuit, written into the
        // temporary folder.
        circuit_ = fixture::WriteCircuit(folder_, fixture::Straight(3289.5, 123));
    }

    void menusInOrder() {
        const StartedWindow w(circuit_);
        QStringList titles;
        for (const QAction* menu : w.frmMain->window()->menuBar()->actions()) {
            titles.append(menu->text());
        }
        // Only the titles from Strategy onwards are compared, so menus placed before it do not
        // affect the test.
        QCOMPARE(titles.mid(titles.indexOf(QStringLiteral("S&trategy"))),
                 (QStringList{"S&trategy", "&View", "&Help"}));
        QCOMPARE(Action(w, "mnuZoomIn")->shortcut(), QKeySequence(QKeySequence::ZoomIn));
        QCOMPARE(Action(w, "mnuZoomOut")->shortcut(), QKeySequence(QKeySequence::ZoomOut));
        // Actual size has no standard key sequence, so it is compared against the literal Ctrl+0.
        QCOMPARE(Action(w, "mnuActualSize")->shortcut(), QKeySequence(QStringLiteral("Ctrl+0")));
        // The 100 % entry is checked at start because the settings were cleared.
        QVERIFY(Action(w, "mnuZoom100")->isChecked());
        QVERIFY(Action(w, "mnuKeyboard") != nullptr);
        QCOMPARE(Action(w, "mnuAbout")->text(), QStringLiteral("&About Korlan"));
    }

    // The rows show the zoom steps 100, 125, 150 and 200, clamped at both ends. A zoom between
    // steps moves to the neighbouring step in the given direction, so 130 goes in to 150 and out
    // to 125.
    void zoomSteps_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("direction");
        QTest::addColumn<int>("to");
        QTest::newRow("in from 100") << 100 << 1 << 125;
        QTest::newRow("in from 150") << 150 << 1 << 200;
        QTest::newRow("in stays at 200") << 200 << 1 << 200;
        QTest::newRow("out from 125") << 125 << -1 << 100;
        QTest::newRow("out stays at 100") << 100 << -1 << 100;
        QTest::newRow("in between steps") << 130 << 1 << 150;
        QTest::newRow("out between steps") << 130 << -1 << 125;
    }
    void zoomSteps() {
        QFETCH(int, from);
        QFETCH(int, direction);
        QFETCH(int, to);
        QCOMPARE(korlan::NextZoomStep(from, direction), to);
    }

    // The strategy window zoomed from the menu: layout, fonts and chart scaled, the choice kept.
    void zoomsTheStrategyWindow() {
        const StartedWindow w(circuit_);
        const korlan::MainControls& c = w.c();
        korlan::toolkit::FormWindow* window = w.frmMain->window();
        // The 100 % geometries are kept to compare against after Actual size.
        const QRect exitAtOne = c.cmdExit->geometry();
        const QRect titleAtOne = c.Label13->geometry();
        const QStringList legendAtOne = c.Label5->lines();
        const int titlePixels = c.Label13->font().pixelSize();

        Action(w, "mnuZoom200")->trigger();
        QCOMPARE(w.frmMain->zoomPercent(), 200);
        QCOMPARE(window->innerArea()->size(), QSize(1120, 725));
        QCOMPARE(c.cmdExit->geometry(), Pixels(240, 4800, 1095, 375, 2.0));
        QCOMPARE(c.hscrDeactivation1->geometry(), Pixels(240, 3240, 6375, 255, 2.0));
        QCOMPARE(c.Label13->geometry(), Pixels(480, 120, 8055, 495, 2.0));
        QCOMPARE(c.Label13->font().pixelSize(), 2 * titlePixels);
        QCOMPARE(c.Label5->lines(), legendAtOne); // the legend wraps as at 100 %
        // Dividing by the device pixel ratio compares the chart image's logical size, so a
        // high-DPI screen does not change the expected 1120 x 725.
        QCOMPARE(w.frmMain->surface().image().size() /
                     w.frmMain->surface().image().devicePixelRatio(),
                 QSize(1120, 725));
        // The chosen zoom is stored as soon as it is picked from the menu.
        QCOMPARE(korlan::StoredZoom(), 200);

        // A slider move lays the phase labels out at the zoom.
        fixture::UserMoves(c.hscrDeactivation1, 1000);
        // The phase labels are placed only after a slider move, so this checks that the new
        // placement also uses the zoom.
        QCOMPARE(c.lblOn1->geometry(), Pixels(500, 960, 1800, 615, 2.0));

        // Zoom out from 200 goes to 150, the next step down, and checks that menu entry.
        Action(w, "mnuZoomOut")->trigger();
        QCOMPARE(w.frmMain->zoomPercent(), 150);
        QVERIFY(Action(w, "mnuZoom150")->isChecked());
        QCOMPARE(c.cmdExit->geometry(), Pixels(240, 4800, 1095, 375, 1.5));

        // Actual size must restore the exact 100 % rectangles, not approximations of them.
        Action(w, "mnuActualSize")->trigger();
        QCOMPARE(c.cmdExit->geometry(), exitAtOne);
        QCOMPARE(c.Label13->geometry(), titleAtOne);
        QCOMPARE(korlan::StoredZoom(), 100);
    }

    // The windows opened later take the zoom.
    void otherWindowsOpenZoomed() {
        const StartedWindow w(circuit_);
        w.frmMain->setZoomPercent(125);
        // The zero-delay timer fires inside the modal loop that the Simulate click opens. It
        // checks the modal replay window's size and clicks cmdBack so that click() can return.
        QTimer::singleShot(0, [] {
            QWidget* replay = QApplication::activeModalWidget();
            QVERIFY(replay != nullptr);
            QCOMPARE(replay->size(), QSize(690, 642)); // 8280 x 7704 twips at 125 %
            if (auto* back = replay->findChild<QPushButton*>(QStringLiteral("cmdBack"))) {
                back->click();
            }
        });
        w.c().cmdSimulate->click();
        // Puts the zoom back so later tests start at 100 %.
        w.frmMain->setZoomPercent(100);
    }

    // A stored value that is not a step, or not a number at all, reads back as 100. StoreZoom then
    // round-trips 150, and the settings are cleared afterwards.
    void storedZoomOnlyTakesASteps() {
        QSettings().setValue(QStringLiteral("view/zoom"), 175);
        QCOMPARE(korlan::StoredZoom(), 100);
        QSettings().setValue(QStringLiteral("view/zoom"), QStringLiteral("big"));
        QCOMPARE(korlan::StoredZoom(), 100);
        korlan::StoreZoom(150);
        QCOMPARE(korlan::StoredZoom(), 150);
        QSettings().clear();
    }

    void keyboardHelpListsTheKeys() {
        const StartedWindow w(circuit_);
        // The keyboard help is built from the menu bar, so the menus' own shortcuts appear in it
        // as they are set.
        const QString text = korlan::KeyboardText(w.frmMain->window()->menuBar());
        for (const char* key : {"Tab", "Left", "Right", "Page Up", "Page Down", "Home", "End",
                                "Alt+S", "Alt+X", "Esc", "Space", "Enter"}) {
            QVERIFY2(text.contains(QLatin1String(key)), key);
        }
        // The menus' own shortcuts, read from the menus.
        QVERIFY(text.contains(QStringLiteral("View \u2192 Zoom In")));
        // The shortcut is compared in its platform's native text, so the check holds wherever the
        // key names differ.
        QVERIFY(text.contains(
            QKeySequence(QStringLiteral("Ctrl+0")).toString(QKeySequence::NativeText)));
    }

    // The licence must hold exactly two permission notices: the program's own and the bundled
    // data's.
    void aboutNamesVersionLicenceAndData() {
        QVERIFY(korlan::AboutText().contains(QStringLiteral("Korlan ") + korlan::KorlanVersion));
        QVERIFY(korlan::AboutText().contains(QStringLiteral("MIT")));
        const QString licence = korlan::LicenceText();
        QVERIFY(licence.contains(QStringLiteral("Copyright (c) 2026 the Korlan developers")));
        QVERIFY(licence.contains(QStringLiteral("bacinger/f1-circuits")));
        QVERIFY(licence.contains(QStringLiteral("Copyright (c) 2019-2025 Tomislav Bacinger")));
        QCOMPARE(licence.count(QStringLiteral("Permission is hereby granted")), 2);
    }

    // Each help box is opened modally from its menu entry and closed with Escape. QTRY_VERIFY
    // waits because the box may close only after further events are processed.
    void helpBoxesOpenAndClose() {
        const StartedWindow w(circuit_);
        for (const char* name : {"mnuKeyboard", "mnuAbout"}) {
            Action(w, name)->trigger();
            QWidget* box = QApplication::activeModalWidget();
            QVERIFY2(box != nullptr && box != w.frmMain->window(), name);
            QTest::keyClick(box, Qt::Key_Escape);
            QTRY_VERIFY(QApplication::activeModalWidget() != box);
        }
    }

    // Startup is refused only when no display is reachable: there is no X or Wayland display, and
    // no offscreen platform is asked for. A -platform argument takes precedence over the platform
    // variable, so -platform xcb is refused even though the variable asks for offscreen.
    void displayIsNeeded_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("wayland");
        QTest::addColumn<QString>("platform");
        QTest::addColumn<bool>("refused");
        QTest::newRow("nothing") << QStringList{} << ""
                                 << ""
                                 << "" << true;
        QTest::newRow("X display") << QStringList{} << ":0"
                                   << ""
                                   << "" << false;
        QTest::newRow("Wayland") << QStringList{} << ""
                                 << "wayland-0"
                                 << "" << false;
        QTest::newRow("offscreen asked") << QStringList{} << ""
                                         << ""
                                         << "offscreen" << false;
        QTest::newRow("xcb asked, none") << QStringList{} << ""
                                         << ""
                                         << "xcb" << true;
        QTest::newRow("-platform offscreen") << QStringList{"-platform", "offscreen"} << ""
                                             << ""
                                             << "" << false;
        QTest::newRow("-platform xcb overrides") << QStringList{"-platform", "xcb"} << ""
                                                 << ""
                                                 << "offscreen" << true;
    }
    void displayIsNeeded() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, display);
        QFETCH(QString, wayland);
        QFETCH(QString, platform);
        QFETCH(bool, refused);
        korlan::DisplayEnvironment environment;
        for (const QString& argument : arguments) {
            environment.arguments.push_back(argument.toStdString());
        }
        // An empty column value becomes nullopt, so an empty string in a row means the variable is
        // unset rather than set to empty.
        const auto optional = [](const QString& value) {
            return value.isEmpty() ? std::nullopt : std::optional(value.toStdString());
        };
        environment.display = optional(display);
        environment.waylandDisplay = optional(wayland);
        environment.platform = optional(platform);
        // No message means startup may go on. A message must be a single line and must name
        // korlan-lap.
        const std::optional<std::string> message = korlan::MissingDisplayMessage(environment);
        QCOMPARE(message.has_value(), refused);
        if (message) {
            QVERIFY(message->find('\n') == std::string::npos);
            QVERIFY(message->find("korlan-lap") != std::string::npos);
        }
    }
};

// Runs under a QApplication, since these tests open widget windows.
QTEST_MAIN(DesktopMenusTest)
#include "desktopmenus_test.moc"
