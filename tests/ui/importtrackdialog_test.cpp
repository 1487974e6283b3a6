/*
 * Drives ImportTrackDialog through its public openTrack, saveTo and parts() accessors and checks
 * what a user would see: the report rows, the message label, the save button's state, the preview
 * widget and its pixels. Each test builds its own dialogs, so no circuit carries over between
 * tests, but all tests share the settings that initTestCase clears. Tracks come from fixture files
 * or from small CSV files written into a QTemporaryDir. The tests also cover a dropped file, a
 * successful save that accepts the dialog, and a failed save that shows a message box and keeps
 * the dialog open.
 */
#include "circuitcheck.h"
#include "importtrackdialog.h"
#include "recentcircuits.h"
#include "trackpreview.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <cmath>
#include <numbers>

using korlan::ImportTrackDialog;

namespace {

// Fixture joins this folder and a file name with one slash, so opensEachFormat can compare the
// remembered track folder with this string as it stands.
const QString Fixtures = QStringLiteral(KORLAN_TRACK_FIXTURES);

QString Fixture(const char* name) {
    return Fixtures + QLatin1Char('/') + QLatin1String(name);
}

// Rows are read by index as the tests below use them: 0 holds the format name, 2 the heights, 8
// the smoothing and 9 the lap count.
QString ReportText(const ImportTrackDialog& dialog, std::size_t row) {
    return dialog.parts().report.at(row)->text();
}

// Closes the message box the dialog is about to show, once it is up.
void CloseNextMessageBox(QString* text) {
    // A zero timer fires once the event loop turns, which happens inside the modal box's own loop,
    // so saveTo can block on the box while this closes it; qt_msgbox_label is the object name
    // QMessageBox gives its text label; if no modal widget is up, text is left untouched.
    QTimer::singleShot(0, [text] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
                *text = label->text();
            }
            box->close();
        }
    });
}

} // namespace

class ImportTrackDialogTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // Test mode moves the standard locations away from the user's own, so remembered folders
        // written by these tests do not touch real ones.
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setOrganizationName(QStringLiteral("korlan-tests"));
        QCoreApplication::setApplicationName(QStringLiteral("importtrackdialog_test"));
        // Starts from empty settings, so a track folder remembered by an earlier run cannot
        // satisfy the TrackFolderKey check in opensEachFormat.
        QSettings().clear();
    }

    // Row 2 of the report differs by format: the GeoJSON fixture gives a level circuit, while the
    // GPX and CSV fixtures take their heights from the track.
    void opensEachFormat_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("heights");
        QTest::newRow("geojson") << Fixture("es-1991.geojson") << "GeoJSON"
                                 << "none: level";
        QTest::newRow("gpx") << Fixture("au-1953.gpx") << "GPX"
                             << "from the track";
        QTest::newRow("csv") << Fixture("fr-1969.csv") << "CSV"
                             << "from the track";
    }

    // The start line's spin box tops out at the loop length rounded down to tenths: a loop of
    // 3287.46 m gives floor(32874.6) / 10 = 3287.4.
    void opensEachFormat() {
        QFETCH(QString, file);
        QFETCH(QString, format);
        QFETCH(QString, heights);
        ImportTrackDialog dialog;
        // Save stays disabled until a track has been built into a circuit.
        QVERIFY(!dialog.parts().saveAs->isEnabled());
        QVERIFY(dialog.openTrack(file));
        QVERIFY(dialog.circuit() != nullptr);
        // The preview must show the very circuit the dialog holds, compared by pointer.
        QCOMPARE(dialog.parts().preview->circuit(), dialog.circuit());
        QCOMPARE(ReportText(dialog, 0), format);
        QCOMPARE(ReportText(dialog, 2), heights);
        QVERIFY(ReportText(dialog, 5).endsWith(QStringLiteral(" m")));
        QVERIFY(dialog.parts().saveAs->isEnabled());
        QCOMPARE(dialog.parts().track->text(), file);
        // Opening a track remembers its folder, and Fixture builds the path as Fixtures + '/' +
        // name, so the folder equals Fixtures.
        QCOMPARE(QSettings().value(QLatin1String(ImportTrackDialog::TrackFolderKey)).toString(),
                 Fixtures);
        // The start line may lie anywhere on this track's loop, and no further.
        QCOMPARE(dialog.parts().startAt->maximum(),
                 std::floor(dialog.circuit()->report.loopLength * 10) / 10);
    }

    void refusesAnUnusableTrackAndSaysWhatToDo() {
        QTemporaryDir folder;
        // The header names east,north, which are neither x,y nor lat,lon columns, so the CSV
        // reader refuses the file.
        const QString bad = folder.filePath(QStringLiteral("lap.csv"));
        QFile file(bad);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("east,north\n1,2\n");
        file.close();
        ImportTrackDialog dialog;
        // A good track is opened first so the test shows that a refused one also drops the old
        // circuit, empties the preview, disables save and resets the report to "-".
        QVERIFY(dialog.openTrack(Fixture("fr-1969.csv")));
        QVERIFY(!dialog.openTrack(bad));
        QVERIFY(dialog.circuit() == nullptr);
        QVERIFY(dialog.parts().preview->circuit() == nullptr);
        QVERIFY(!dialog.parts().saveAs->isEnabled());
        QVERIFY(dialog.parts().message->text().contains(
            QStringLiteral("The CSV header names no x,y or lat,lon columns (it names: east, "
                           "north). Choose another track")));
        QCOMPARE(ReportText(dialog, 0), QStringLiteral("-"));
    }

    // An open track is not a lap until the user asks to close it; a recording of two laps is
    // said to be one.
    void closesTheEndsOnlyWhenAskedAndCountsTheLaps() {
        QTemporaryDir folder;
        // If the file cannot be opened the path is still returned, and openTrack then fails on it.
        const auto writeTrack = [&folder](const char* name, const QStringList& rows) {
            const QString path = folder.filePath(QLatin1String(name));
            QFile file(path);
            if (file.open(QIODevice::WriteOnly)) {
                file.write(("x,y\n" + rows.join(QLatin1Char('\n')) + "\n").toUtf8());
            }
            return path;
        };
        QStringList open; // three sides of a 500 m square
        // 151 points 10 m apart: along 0 to 500 runs east on y = 0, 500 to 1000 runs north on x =
        // 500, and past that runs west on y = 500, so i = 150 ends at (0, 500), 500 m from the
        // start.
        for (int i = 0; i <= 150; ++i) {
            const int along = i * 10;
            const int x = along <= 500 ? along : (along <= 1000 ? 500 : 1500 - along);
            const int y = along <= 500 ? 0 : (along <= 1000 ? along - 500 : 500);
            open << QStringLiteral("%1,%2").arg(x).arg(y);
        }
        ImportTrackDialog dialog;
        // The gap between the ends refuses the track, and the message names both the distance and
        // the checkbox that closes it.
        QVERIFY(!dialog.openTrack(writeTrack("open.csv", open)));
        QVERIFY(!dialog.parts().saveAs->isEnabled());
        QVERIFY(dialog.parts().message->text().contains(QStringLiteral("500 m apart")));
        QVERIFY(dialog.parts().message->text().contains(
            QStringLiteral("tick \"Close the ends with a straight\"")));
        // Ticking the box rebuilds the circuit from the track already chosen, with no second
        // openTrack call; row 3 then reads the 500 m the straight spans.
        dialog.parts().closeEnds->setChecked(true);
        QVERIFY(dialog.circuit() != nullptr);
        QVERIFY(dialog.parts().saveAs->isEnabled());
        QCOMPARE(ReportText(dialog, 3), QStringLiteral("500.0 m"));

        QStringList twice; // a circle of 200 m driven round two times
        // 144 points every 5 degrees over 720 degrees at radius 200 m trace the circle twice,
        // about 2 × 1256.6 m of track.
        for (int degree = 0; degree < 720; degree += 5) {
            const double angle = degree * std::numbers::pi / 180;
            twice << QStringLiteral("%1,%2").arg(200 * std::cos(angle)).arg(200 * std::sin(angle));
        }
        // Unticked so the second track is read as recorded; it opens, and the report counts 2 laps
        // while the message points them out.
        dialog.parts().closeEnds->setChecked(false);
        QVERIFY(dialog.openTrack(writeTrack("twice.csv", twice)));
        QCOMPARE(ReportText(dialog, 9), QStringLiteral("2"));
        QVERIFY(dialog.parts().message->text().contains(QStringLiteral("holds 2 laps")));
    }

    void optionsRebuildThePreview() {
        ImportTrackDialog dialog;
        QVERIFY(dialog.openTrack(Fixture("au-1953.gpx")));
        // Each option builds a new circuit and lets the old one go: keep values, not pointers.
        const double x2 = dialog.circuit()->circuit.state->Circuit(2, 1);
        const korlan::LoopPoint firstStart = dialog.circuit()->driven.points.front();
        const double firstLength = dialog.circuit()->driven.length;
        const QString steepest = ReportText(dialog, 7);

        // Driving the loop the other way changes the built circuit's entry read above.
        dialog.parts().reverse->setChecked(true);
        QVERIFY(dialog.circuit()->circuit.state->Circuit(2, 1) != x2);

        // Smoothing 0 leaves the heights as recorded, so the steepest grade rises above 5 and row
        // 7 no longer matches the smoothed value.
        dialog.parts().smoothing->setValue(0);
        QCOMPARE(ReportText(dialog, 8), QStringLiteral("none"));
        QVERIFY(dialog.circuit()->report.steepestGrade > 5);
        QVERIFY(ReportText(dialog, 7) != steepest);

        dialog.parts().startAt->setValue(1000);
        const korlan::LoopPoint start = dialog.circuit()->driven.points.front();
        QVERIFY(start.x != firstStart.x);
        QCOMPARE(dialog.circuit()->driven.length, firstLength);
    }

    void savesTheCircuitAndAsksTheWindowToOpenIt() {
        QTemporaryDir folder;
        ImportTrackDialog dialog;
        QSignalSpy saved(&dialog, &ImportTrackDialog::circuitSaved);
        // Shown first so the test can see the dialog hide once saving accepts it.
        dialog.show();
        QVERIFY(dialog.openTrack(Fixture("fr-1969.csv")));
        const QString path = folder.filePath(QStringLiteral("RICARD.CIR"));
        // A successful save emits circuitSaved once with the path, accepts and hides the dialog,
        // and records the folder as the last circuit folder.
        QVERIFY(dialog.saveTo(path));
        QCOMPARE(saved.count(), 1);
        QCOMPARE(saved.first().first().toString(), path);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(!dialog.isVisible());
        QCOMPARE(korlan::LastCircuitFolder(), folder.path());
        // The written file is read back, and its lap length must equal the one the dialog
        // reported.
        const korlan::Expected<korlan::ReadBack> read =
            korlan::ReadBackFile(QFile::encodeName(path).toStdString());
        QVERIFY(read);
        QCOMPARE(read.value().lapLength, dialog.circuit()->report.lapLength);
    }

    void aFailedSaveSaysWhyAndKeepsTheDialog() {
        QTemporaryDir folder;
        ImportTrackDialog dialog;
        QSignalSpy saved(&dialog, &ImportTrackDialog::circuitSaved);
        dialog.show();
        QVERIFY(dialog.openTrack(Fixture("es-1991.geojson")));
        QString shown;
        // Armed before saveTo, because the error box is modal and would otherwise block the test.
        CloseNextMessageBox(&shown);
        // The subfolder does not exist, so writing fails; the message carries the system's error
        // text and advice, no signal is emitted, and the dialog stays shown.
        QVERIFY(!dialog.saveTo(folder.filePath(QStringLiteral("missing/OUT.CIR"))));
        QVERIFY(shown.contains(QStringLiteral("No such file or directory")));
        QVERIFY(shown.contains(QStringLiteral("Choose another folder or name.")));
        QCOMPARE(saved.count(), 0);
        QVERIFY(dialog.isVisible());
    }

    void aDroppedFileIsOpened() {
        ImportTrackDialog dialog;
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(Fixture("au-1953.gpx"))});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        // The drag enter must be accepted for the dialog to take a drop of a local file.
        QApplication::sendEvent(&dialog, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&dialog, &drop);
        QVERIFY(dialog.circuit() != nullptr);
        QCOMPARE(ReportText(dialog, 0), QStringLiteral("GPX"));
    }

    // The key at the top left of the plan stays clear of the circuit, whatever the track's shape.
    void keyStaysClearOfTheDrawing_data() {
        QTest::addColumn<QString>("track");
        QTest::newRow("GPX") << QStringLiteral("au-1953.gpx");
        QTest::newRow("GeoJSON") << QStringLiteral("es-1991.geojson");
    }
    // Three sizes of differing shape are tried per track; in each, the strip from x = 34 to the
    // end of the longest key text and from y = 0 down past three text lines must hold no strongly
    // blue pixel, the colour counted as circuit drawing in previewDrawsTheLoopAndTheProfile.
    void keyStaysClearOfTheDrawing() {
        QFETCH(QString, track);
        for (const QSize size : {QSize(900, 640), QSize(640, 700), QSize(1200, 500)}) {
            ImportTrackDialog dialog;
            dialog.resize(size);
            QVERIFY(dialog.openTrack(Fixture(qPrintable(track))));
            const QImage shot = dialog.parts().preview->grab().toImage();
            const QFontMetrics metrics(dialog.parts().preview->font());
            // The key's texts, right of its sample lines.
            const int right =
                12 + 24 + metrics.horizontalAdvance(QStringLiteral("start line and direction"));
            // With a font 15 px high the strip ends at 12 + 4 + 3 × 17 = 67.
            const int bottom = 12 + 4 + 3 * (metrics.height() + 2);
            for (int y = 0; y < bottom; ++y) {
                for (int x = 12 + 22; x < right; ++x) {
                    const QColor c = shot.pixelColor(x, y);
                    QVERIFY2(!(c.blue() > 120 && c.red() < 60 && c.green() < 60),
                             qPrintable(QStringLiteral("%1x%2: circuit at (%3, %4)")
                                            .arg(size.width())
                                            .arg(size.height())
                                            .arg(x)
                                            .arg(y)));
                }
            }
        }
    }

    void previewDrawsTheLoopAndTheProfile() {
        ImportTrackDialog dialog;
        dialog.resize(900, 640);
        QVERIFY(dialog.openTrack(Fixture("au-1953.gpx")));
        const QImage shot = dialog.parts().preview->grab().toImage();
        int blue = 0;
        int red = 0;
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = 0; x < shot.width(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                // Counts saturated blue and saturated red pixels; the thresholds only require that
                // both colours appear in quantity.
                blue += c.blue() > 120 && c.red() < 60 && c.green() < 60 ? 1 : 0;
                red += c.red() > 150 && c.green() < 60 && c.blue() < 60 ? 1 : 0;
            }
        }
        QVERIFY2(blue > 500, qPrintable(QString::number(blue)));
        QVERIFY2(red > 20, qPrintable(QString::number(red)));
        // Screenshots are written only when this variable names a folder.
        const QString shots = qEnvironmentVariable("KORLAN_SCREENSHOTS");
        if (!shots.isEmpty()) {
            // As the user would see it, the track chosen from its own folder.
            QDir::setCurrent(Fixtures);
            QVERIFY(dialog.openTrack(QStringLiteral("au-1953.gpx")));
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            dialog.grab().save(shots + QStringLiteral("/import.png"));
            QVERIFY(dialog.openTrack(Fixture("es-1991.geojson")));
            dialog.grab().save(shots + QStringLiteral("/import-level.png"));
            // README.md is not a track, so it is refused and the third shot shows the refusal.
            QVERIFY(!dialog.openTrack(Fixture("README.md")));
            dialog.grab().save(shots + QStringLiteral("/import-refused.png"));
        }
    }
};

QTEST_MAIN(ImportTrackDialogTest)
#include "importtrackdialog_test.moc"
