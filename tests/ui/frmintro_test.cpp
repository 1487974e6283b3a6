/*
 * Checks the introduction form against its definition: window title, size, centring and initial
 * focus, the three labels' places, colours and fonts, the exact layout of the long text, the
 * picture behind everything, and every way the form can be dismissed. Each test builds its own
 * FrmIntro and calls unload() itself, so no loaded form outlives a test. Some tests only load()
 * the form and others show() it, because the key and close-box tests need an active window. The
 * text test also checks FrmIntro::IntroductionText directly, with and without a lap length.
 */
#include "button.h"
#include "frmintro.h"
#include "imagebox.h"
#include "label.h"

#include <QApplication>
#include <QFontInfo>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

using korlan::FrmIntro;
using korlan::toolkit::Label;

class FrmIntroTest : public QObject {
    Q_OBJECT

private slots:
    void windowSettings() {
        FrmIntro intro;
        intro.show();
        QWidget* window = intro.window();
        QCOMPARE(window->windowTitle(), QStringLiteral("Introduction"));
        // The expected pixel size is the twip size divided by 15 and truncated: 9336 / 15 = 622.4
        // gives 622, and 5868 / 15 = 391.2 gives 391.
        QCOMPARE(window->size(), QSize(622, 391)); // 9336 x 5868 twips
        const QPoint screenCentre = QGuiApplication::primaryScreen()->availableGeometry().center();
        // Centring is allowed two pixels of Manhattan error, because halving an odd size or an odd
        // screen area cannot land exactly on the screen's centre.
        QVERIFY((window->geometry().center() - screenCentre).manhattanLength() <= 2);
        QVERIFY(window->windowFlags().testFlag(Qt::WindowMinMaxButtonsHint));
        // Go must hold the focus once the form is shown, so that Enter and Space act on it at
        // once; goesAway relies on this.
        QCOMPARE(window->focusWidget(), intro.controls().cmdGO);
        intro.unload();
    }

    // Each row gives one label's expected geometry, text colour, font family, pixel size and
    // style. Italic and underline are tested together because the rows never need them apart.
    void labelsAsDefined_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("place");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("pixels");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("italicUnderlined");
        QTest::newRow("Label2") << "Label2" << QRect(32, 8, 217, 65) << QColor(0, 0, 255)
                                << "Liberation Serif" << 37 << true << true;
        QTest::newRow("Label1") << "Label1" << QRect(128, 288, 409, 41) << QColor(255, 0, 0)
                                << "Liberation Sans Narrow" << 18 << true << true;
        QTest::newRow("tekst") << "tekst" << QRect(16, 72, 577, 225) << QColor(255, 255, 0)
                               << "Liberation Serif" << 16 << true << false;
    }
    void labelsAsDefined() {
        QFETCH(QString, name);
        QFETCH(QRect, place);
        QFETCH(QColor, colour);
        QFETCH(QString, family);
        QFETCH(int, pixels);
        QFETCH(bool, bold);
        QFETCH(bool, italicUnderlined);
        FrmIntro intro;
        intro.load();
        // Labels are found by object name, so each row's name must match the name the form gives
        // the control.
        auto* label = intro.window()->findChild<Label*>(name);
        QVERIFY(label != nullptr);
        QCOMPARE(label->geometry(), place);
        QCOMPARE(label->textColour(), colour);
        QVERIFY(label->isTransparent());
        // QFontInfo reports the family actually resolved on this system, not the one requested, so
        // the test fails if the font falls back to another family.
        QCOMPARE(QFontInfo(label->font()).family(), family);
        QCOMPARE(label->font().pixelSize(), pixels);
        QCOMPARE(label->font().bold(), bold);
        QCOMPARE(label->font().italic(), italicUnderlined);
        QCOMPARE(label->font().underline(), italicUnderlined);
        intro.unload();
    }

    void captions() {
        FrmIntro intro;
        intro.load();
        const FrmIntro::Controls& c = intro.controls();
        QCOMPARE(c.cmdGO->text(), QStringLiteral("&Go"));
        QCOMPARE(c.cmdGO->geometry(), QRect(304, 336, 73, 33));
        QCOMPARE(c.Label2->caption(), QStringLiteral("Introduction."));
        QCOMPARE(c.Label1->caption(),
                 QStringLiteral("To try the program press the \"Go\" button!!!"));

        // The caption is one long line that uses runs of spaces in place of line breaks. The
        // checks below pin down where those runs fall.
        const QString text = c.tekst->caption();
        const QString aimStart = QStringLiteral("The program contains a simulation");
        const qsizetype aim = text.indexOf(aimStart);
        // aim must be at least 18 so that the 18 characters before it can be read. They must be a
        // full stop followed by exactly 17 spaces, which separates the credits from the
        // description.
        QVERIFY(aim > 17);
        QCOMPARE(text.mid(aim - 18, 18), QLatin1Char('.') + QString(17, QLatin1Char(' ')));
        // credit runs from the start up to and including that full stop. It is aim - 17 characters
        // long, so the 17 spaces follow it directly.
        const QString credit = text.left(aim - 17);
        QVERIFY(credit.indexOf("(Germany)") < credit.indexOf("(France)"));
        QVERIFY(credit.indexOf("(France)") < credit.indexOf("(Denmark)"));
        QVERIFY(
            text.endsWith(QStringLiteral("winner of the race.") + QString(18, QLatin1Char(' '))));
        QVERIFY(text.contains(QStringLiteral("car and air.  The car should")));
        QVERIFY(
            text.contains(QStringLiteral("The race is  6 laps whitch each are 3289 meters long")));
        QVERIFY(!text.contains(QLatin1Char('\n')));
        // Because credit.size() is aim - 17, this equation says that the text from aim up to the
        // 18 trailing spaces is exactly 744 characters long.
        QCOMPARE(text.size(), credit.size() + 17 + 744 + 18);
        intro.unload();
    }

    // Another circuit's lap length replaces the default circuit's; the rest stays word for word.
    void namesTheLapLengthOfTheCircuit() {
        // With no argument the text names the default lap length of 3289 m. Called with 2034, both
        // places that give the length must change.
        const QString standard = FrmIntro::IntroductionText();
        const QString other = FrmIntro::IntroductionText(2034);
        QVERIFY(standard.contains(QStringLiteral("(a round=3289 m)")));
        QVERIFY(other.contains(QStringLiteral("(a round=2034 m)")));
        QVERIFY(other.contains(QStringLiteral("each are 2034 meters long")));
        QVERIFY(!other.contains(QStringLiteral("3289")));
        // Every 2034 is turned back into 3289, and the result must equal the standard text. This
        // proves the lap length is the only difference between the two texts.
        QString back = other;
        back.replace(QStringLiteral("2034"), QStringLiteral("3289"));
        QCOMPARE(back, standard);

        FrmIntro intro;
        // setRoundMetres must be called before load() so that the caption built at load time uses
        // 10000.
        intro.setRoundMetres(10000);
        intro.load();
        QVERIFY(intro.controls().tekst->caption().contains(QStringLiteral("(a round=10000 m)")));
        // Screenshots are optional. When KORLAN_SCREENSHOTS names a folder, the window is grabbed
        // at 100 % and 200 % zoom and saved as intro-100.png and intro-200.png.
        const QString shots = qEnvironmentVariable("KORLAN_SCREENSHOTS");
        if (!shots.isEmpty()) {
            for (const int percent : {100, 200}) {
                intro.setZoom(percent / 100.0);
                intro.window()->grab().save(shots + QStringLiteral("/intro-%1.png").arg(percent));
            }
        }
        intro.unload();
    }

    void pictureFillsTheWindowBehindTheText() {
        FrmIntro intro;
        intro.load();
        const FrmIntro::Controls& c = intro.controls();
        // The picture is placed at the top-left corner and stretched to fill the window, whatever
        // its own 380 x 191 size.
        QCOMPARE(c.Image1->geometry(), QRect(0, 0, 620, 391));
        QVERIFY(c.Image1->stretches());
        QCOMPARE(c.Image1->picture().size(), QSize(380, 191));
        const QObjectList& children = intro.window()->children();
        // A later position in the child list means the widget is drawn in front, so every control
        // must come after Image1 to be visible over it.
        for (QObject* front :
             std::initializer_list<QObject*>{c.cmdGO, c.Label2, c.Label1, c.tekst}) {
            QVERIFY(children.indexOf(front) > children.indexOf(c.Image1));
        }
        intro.unload();
    }

    // Each row names a way to dismiss the form and whether it should emit unloaded. Esc is the one
    // way that must not close the form.
    void goesAway_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("unloads");
        QTest::newRow("click Go") << "click" << true;
        QTest::newRow("Enter") << "Enter" << true;
        QTest::newRow("Space") << "Space" << true;
        QTest::newRow("Alt+G") << "Alt+G" << true;
        QTest::newRow("close box") << "close" << true;
        QTest::newRow("Esc does nothing") << "Esc" << false;
    }
    void goesAway() {
        QFETCH(QString, how);
        QFETCH(bool, unloads);
        FrmIntro intro;
        intro.show();
        // Keyboard input is only delivered once the window is active, so the test waits for that
        // before sending any event.
        QVERIFY(QTest::qWaitForWindowActive(intro.window()));
        QSignalSpy unloaded(&intro, &korlan::toolkit::Form::unloaded);
        QWidget* go = intro.controls().cmdGO;
        if (how == "click") {
            QTest::mouseClick(go, Qt::LeftButton);
        } else if (how == "Enter") {
            QTest::keyClick(go, Qt::Key_Return);
        } else if (how == "Space") {
            QTest::keyClick(go, Qt::Key_Space);
        } else if (how == "Alt+G") {
            // The access key from "&Go" is sent to the window handle rather than to the button,
            // because the shortcut is resolved at window level.
            QTest::keyClick(intro.window()->windowHandle(), Qt::Key_G, Qt::AltModifier);
        } else if (how == "Esc") {
            QTest::keyClick(go, Qt::Key_Escape);
        } else {
            // The close box is simulated by closing the window, which must unload the form just as
            // Go does.
            intro.window()->close();
        }
        if (unloads) {
            // QTRY_COMPARE keeps polling until the timeout, because the click or the shortcut may
            // unload the form only after the event loop runs.
            QTRY_COMPARE(unloaded.count(), 1);
        } else {
            // After 200 ms with no unloaded signal, Esc is judged to have done nothing. The test
            // then unloads the form itself.
            QTest::qWait(200);
            QCOMPARE(unloaded.count(), 0);
            intro.unload();
        }
    }
};

QTEST_MAIN(FrmIntroTest)
#include "frmintro_test.moc"
