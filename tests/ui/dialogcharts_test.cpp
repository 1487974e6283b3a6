// The charts of the dialogs as they open over the window: every axis shows its values whole,
// never cut short to "...", and names its quantity one way, "Name (unit)". Run at 100 % and, by
// the second registration of this test, at 200 % (QT_SCALE_FACTOR=2).
#include "mainwindowfixture.h"

#include "calibratedialog.h"
#include "pulseplandialog.h"
#include "tradeoffdialog.h"

#include <QAction>
#include <QChartView>
#include <QDialog>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QValueAxis>

using fixture::StartedWindow;

namespace {

// The texts a chart draws (axis values and titles), and those cut short.
struct ChartTexts {
    // Every visible, non-empty text item of the chart's scene, in the order the scene lists them.
    QStringList shown;
    // The subset of shown whose text holds the ellipsis character U+2026 or three full stops.
    QStringList cut;
};

// Walks every item of the view's scene rather than asking the axes for their labels, so it reads
// the texts as they are drawn. Items that are not a QGraphicsTextItem fail the dynamic_cast and
// are skipped.
ChartTexts TextsOf(const QChartView& view) {
    ChartTexts texts;
    for (const QGraphicsItem* item : view.scene()->items()) {
        const auto* text = dynamic_cast<const QGraphicsTextItem*>(item);
        if (text == nullptr || !text->isVisible() || text->toPlainText().isEmpty()) {
            continue;
        }
        const QString plain = text->toPlainText();
        texts.shown << plain;
        if (plain.contains(QChar(0x2026)) || plain.contains(QStringLiteral("..."))) {
            texts.cut << plain;
        }
    }
    return texts;
}

// The dialog the menu entry opens over the window, made to draw its charts.
QDialog* Open(const StartedWindow& w, const QString& entry) {
    // The action is looked up by its object name among all the children of the top-level window.
    w.frmMain->window()->findChild<QAction*>(entry)->trigger();
    // Takes the first QDialog found under the window, which is expected to be the one the entry
    // just opened.
    auto* dialog = w.frmMain->window()->findChild<QDialog*>();
    // The pulse plan dialog has its search started and is then awaited for up to 120 s. On a
    // timeout this returns nullptr, which the caller's QVERIFY(dialog) reports.
    if (auto* pulses = qobject_cast<korlan::PulsePlanDialog*>(dialog)) {
        pulses->parts().find->click();
        if (!QTest::qWaitFor([pulses] { return !pulses->isSearching(); }, 120000)) {
            return nullptr;
        }
    }
    // The trade-off dialog is not clicked. It is only waited on until isComputing turns false,
    // again for at most 120 s.
    if (auto* tradeOff = qobject_cast<korlan::TradeOffDialog*>(dialog)) {
        if (!QTest::qWaitFor([tradeOff] { return !tradeOff->isComputing(); }, 120000)) {
            return nullptr;
        }
    }
    return dialog;
}

} // namespace

class DialogChartsTest : public QObject {
    Q_OBJECT

private:
    // KORLAN_SOURCE_DIR is joined to the path at compile time by string-literal concatenation, so
    // every row loads the same circuit.
    const QString circuit_ = QStringLiteral(KORLAN_SOURCE_DIR "/data/CASTEL99.CIR");

private slots:
    // One row per menu entry, and each row starts its own window.
    void axesShowTheirValuesWhole_data() {
        QTest::addColumn<QString>("entry");
        QTest::newRow("pulse plan") << QStringLiteral("mnuPulsePlan");
        QTest::newRow("trade-off") << QStringLiteral("mnuTradeOff");
        QTest::newRow("calibrate car") << QStringLiteral("mnuCalibrateCar");
    }
    void axesShowTheirValuesWhole() {
        QFETCH(QString, entry);
        const StartedWindow w(circuit_);
        QVERIFY(QTest::qWaitForWindowActive(w.frmMain->window()));
        // QPointer turns null if the dialog is deleted, so QVERIFY(dialog) catches a dialog
        // destroyed after opening as well as one never found.
        QPointer<QDialog> dialog = Open(w, entry);
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        // Lets queued layout and paint events run for 200 ms so the axes have placed their labels
        // before they are read.
        QTest::qWait(200);
        if (!qEnvironmentVariableIsEmpty("KORLAN_DIALOG_PICTURES")) {
            // The entry mnuPulsePlan loses its first three characters and is lowered to pulseplan.
            // The scale in percent is then filled in, giving pulseplan-100.png at ratio 1 and
            // pulseplan-200.png at ratio 2.
            const QString name = entry.mid(3).toLower() + QStringLiteral("-%1.png");
            dialog->grab().save(qEnvironmentVariable("KORLAN_DIALOG_PICTURES") + QLatin1Char('/') +
                                name.arg(qRound(dialog->devicePixelRatioF() * 100)));
        }
        const QList<QChartView*> views = dialog->findChildren<QChartView*>();
        QVERIFY(!views.isEmpty());
        // A capital, then no capitals or brackets, a space and a bracketed unit: "Speed (km/h)"
        // passes, while "speed (km/h)" and "Speed" fail.
        static const QRegularExpression nameAndUnit(
            QStringLiteral(R"(^[A-Z][^A-Z()]* \([^()]+\)$)"));
        for (const QChartView* view : views) {
            const ChartTexts texts = TextsOf(*view);
            QVERIFY2(texts.cut.isEmpty(), qPrintable(texts.cut.join(QStringLiteral(" | "))));
            // An optional minus, then digits and dots only, so "-1.5" counts as a value and "1 km"
            // does not.
            static const QRegularExpression number(QStringLiteral(R"(^-?[0-9][0-9.]*$)"));
            const QList<QAbstractAxis*> axes = view->chart()->axes();
            for (const QAbstractAxis* axis : axes) {
                QVERIFY2(nameAndUnit.match(axis->titleText()).hasMatch(),
                         qPrintable(axis->titleText()));
            }
            // Each axis shows values, at least two.
            QVERIFY2(texts.shown.filter(number).size() >= 2 * axes.size(),
                     qPrintable(texts.shown.join(QStringLiteral(" | "))));
        }
        // reject() closes the dialog before the window is destroyed at the end of the scope.
        dialog->reject();
    }

    // The names of the figures beside the charts: sentence case, no colon.
    void figureNamesAreWrittenOneWay_data() {
        QTest::addColumn<QString>("entry");
        QTest::newRow("pulse plan") << QStringLiteral("mnuPulsePlan");
        QTest::newRow("optimise") << QStringLiteral("mnuOptimise");
    }
    void figureNamesAreWrittenOneWay() {
        QFETCH(QString, entry);
        const StartedWindow w(circuit_);
        QVERIFY(QTest::qWaitForWindowActive(w.frmMain->window()));
        // Opened directly rather than through Open(), so no search or computation is awaited and
        // only the labels' texts are read.
        w.frmMain->window()->findChild<QAction*>(entry)->trigger();
        QPointer<QDialog> dialog = w.frmMain->window()->findChild<QDialog*>();
        QVERIFY(dialog);
        // A capital first, and no other capital or colon: "Lap time" passes, while "Lap Time" and
        // "Lap time:" fail.
        static const QRegularExpression sentence(QStringLiteral(R"(^[A-Z][^A-Z:]*$)"));
        int names = 0;
        for (const QGroupBox* box : dialog->findChildren<QGroupBox*>()) {
            const auto* grid = qobject_cast<const QGridLayout*>(box->layout());
            // Only group boxes laid out by a QGridLayout are read. For the others grid is null and
            // the loop does not run.
            for (int row = 0; grid != nullptr && row < grid->rowCount(); ++row) {
                const QLayoutItem* item = grid->itemAtPosition(row, 0);
                const auto* label =
                    item != nullptr ? qobject_cast<QLabel*>(item->widget()) : nullptr;
                // itemAtPosition returns the same item for every cell a spanning item covers,
                // which is how a line across the grid is told apart from a name.
                if (label == nullptr || label->text().isEmpty() ||
                    grid->itemAtPosition(row, 1) == item) {
                    continue; // a line across the grid, no figure's name
                }
                QVERIFY2(sentence.match(label->text()).hasMatch(), qPrintable(label->text()));
                ++names;
            }
        }
        // At least four names across all the group boxes, so a dialog whose grids hold no labels
        // cannot pass with nothing checked.
        QVERIFY(names >= 4);
        dialog->reject();
    }
};

QTEST_MAIN(DialogChartsTest)
#include "dialogcharts_test.moc"
