#include "classiclook.h"
#include "form.h"
#include "label.h"
#include "mainlayout.h"

#include <QFontMetricsF>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <cmath>

namespace {

class LayoutProbe : public korlan::toolkit::Form {
public:
    LayoutProbe() : Form(korlan::MainSettings()) {}
    korlan::MainControls controls;

protected:
    void createControls(korlan::toolkit::FormWindow& window) override {
        controls = korlan::CreateMainControls(window);
    }
};

QString Extents(const QString& platform, const QStringList& launcher = {}) {
    QProcess helper;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    helper.setProcessEnvironment(environment);
    QStringList command = launcher;
    command << QStringLiteral(KORLAN_TEXT_EXTENTS);
    helper.start(command.takeFirst(), command);
    helper.waitForFinished(60000);
    return QString::fromUtf8(helper.readAllStandardOutput());
}

} // namespace

// The window's text comes out the same size on every platform: on the screen, in the tests'
// offscreen windows and in headless exports.
class TextExtentsTest : public QObject {
    Q_OBJECT

private slots:
    // Each caption fits its label as laid out: the wrong font (a wider fallback for a missing
    // stand-in) wraps the legends into more lines than the labels hold and pushes the title
    // past its label.
    void captionsFitTheirLabels() {
        korlan::toolkit::ApplyClassicLook();
        LayoutProbe probe;
        probe.load();
        const korlan::MainControls& c = probe.controls;
        const auto lines = [](const korlan::toolkit::Label* label) {
            return static_cast<int>(label->lines().size());
        };
        QCOMPARE(lines(c.Label13), 1); // "Simulation of the Circuit Varennel"
        QCOMPARE(lines(c.Label4), 1);  // "height of the road"
        QCOMPARE(lines(c.Label7), 1);  // "speed of the vehicle"
        QCOMPARE(lines(c.Label6), 1);  // "state of engine"
        for (const auto* label :
             {c.Label1, c.Label2, c.Label3, c.Label4, c.Label5, c.Label6, c.Label7, c.Label13,
              c.Label14, c.Label15, c.Label16, c.Label17}) {
            const QFontMetricsF metrics(label->font());
            const int room = static_cast<int>(std::floor((label->height() - metrics.height()) /
                                                         metrics.lineSpacing())) +
                             1;
            QVERIFY2(lines(label) <= room, qPrintable(label->objectName()));
            for (const QString& line : label->lines()) {
                QVERIFY2(metrics.horizontalAdvance(line) <= label->width(),
                         qPrintable(label->objectName() + QStringLiteral(": ") + line));
            }
        }
    }

    // The same fonts, lines and widths offscreen as on an X display at 96 dpi.
    void offscreenAgreesWithAnXDisplay() {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
        if (xvfb.isEmpty()) {
            QSKIP("xvfb-run is not installed: the offscreen text is not compared with X");
        }
        const QString offscreen = Extents(QStringLiteral("offscreen"));
        QVERIFY(offscreen.contains(QStringLiteral("Label13: DejaVu Sans")));
        QVERIFY(offscreen.contains(QStringLiteral("Label1: Liberation Sans Narrow")));
        const QString x =
            Extents(QStringLiteral("xcb"), {xvfb, QStringLiteral("-a"), QStringLiteral("-s"),
                                            QStringLiteral("-screen 0 1280x1024x24 -dpi 96")});
        if (x.isEmpty()) {
            QSKIP("no X display could be started: the offscreen text is not compared with X");
        }
        QCOMPARE(offscreen, x);
    }
};

QTEST_MAIN(TextExtentsTest)
#include "textextents_test.moc"
