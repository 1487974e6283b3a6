/*
 * Turns a recorded track into a circuit file. openTrack loads the file into track_ and resets the
 * start-line range. rebuild then makes circuit_ from that track and the options panel. After that,
 * either showReport fills the report and preview, or showRefusal blanks them and says why. Every
 * option widget is wired to rebuild, so each change rebuilds the circuit from the loaded track
 * without reading the file again. saveAs and saveTo write circuit_ only while it exists; on
 * success they remember the folder, emit circuitSaved and close the dialog.
 */
#include "importtrackdialog.h"

#include "circuitdrop.h"
#include "classiclook.h"
#include "lastfolder.h"
#include "recentcircuits.h"
#include "trackfile.h"
#include "trackpreview.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <filesystem>

namespace korlan {

namespace {

constexpr double LongestSmoothing = 2000.0; // metres; beyond it a circuit is all but level
constexpr double NotableGap = 25.0;         // metres between a track's ends worth a word

const QString TrackFilter = QStringLiteral(
    "Tracks (*.gpx *.geojson *.json *.csv);;GPX (*.gpx);;GeoJSON (*.geojson *.json);;"
    "CSV (*.csv);;All files (*)");
const QString CircuitFilter = QStringLiteral("Circuit files (*.CIR *.cir);;All files (*)");
const QString NoValue = QStringLiteral("-");

// QFile::encodeName gives the path in the file system's local encoding, so names with non-ASCII
// letters reach std::filesystem in that encoding.
std::filesystem::path LocalPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

QString Metres(double metres, int decimals = 1) {
    return QStringLiteral("%1 m").arg(metres, 0, 'f', decimals);
}

// A format outside the three listed shows as a dash rather than leaving the function without a
// value.
QString FormatText(TrackFormat format) {
    switch (format) {
    case TrackFormat::GeoJson:
        return QStringLiteral("GeoJSON");
    case TrackFormat::Gpx:
        return QStringLiteral("GPX");
    case TrackFormat::Csv:
        return QStringLiteral("CSV");
    }
    return NoValue;
}

// The boxes range from zero to `maximum` with one decimal and ten-metre steps. The start-line box
// is made with a maximum of 0 and only gets its real range once a track is loaded.
QDoubleSpinBox* MetresBox(double maximum, double value, QWidget* parent) {
    auto* box = new QDoubleSpinBox(parent);
    box->setRange(0.0, maximum);
    box->setDecimals(1);
    box->setSingleStep(10.0);
    box->setSuffix(QStringLiteral(" m"));
    box->setValue(value);
    box->setKeyboardTracking(false); // rebuild once the number is typed, not on every key
    return box;
}

// The track's path is on show above the preview: its message need not repeat it.
QString WithoutTrackPath(const Error& error, const std::filesystem::path& track) {
    // An error built with an empty message is just the prefix TrackFileError puts before every
    // message about `track`. A message that starts with that prefix loses it; any other message is
    // shown whole.
    const std::string prefix = TrackFileError(track, "").message;
    const std::string& message = error.message;
    return QString::fromStdString(message.starts_with(prefix) ? message.substr(prefix.size())
                                                              : message);
}

} // namespace

ImportTrackDialog::ImportTrackDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Import Track"));
    setPalette(toolkit::ClassicPalette());
    setFont(toolkit::DefaultFont());
    setAcceptDrops(true);
    buildParts();
    // An empty refusal blanks the report and disables Save As without a red sentence. The
    // preview's prompt below then replaces its empty text.
    showRefusal({});
    parts_.preview->showCircuit(
        nullptr, QStringLiteral("Choose a GPX, GeoJSON or CSV track of one lap with Browse, "
                                "or drop the file here."));
}

void ImportTrackDialog::buildParts() {
    Parts& p = parts_;
    p.track = new QLineEdit(this);
    p.track->setReadOnly(true);
    p.track->setPlaceholderText(QStringLiteral("no track chosen"));
    p.browse = new QPushButton(QStringLiteral("&Browse..."), this);
    connect(p.browse, &QPushButton::clicked, this, &ImportTrackDialog::browse);
    auto* trackRow = new QHBoxLayout;
    auto* trackLabel = new QLabel(QStringLiteral("Track:"), this);
    trackRow->addWidget(trackLabel);
    trackRow->addWidget(p.track, 1);
    trackRow->addWidget(p.browse);

    p.preview = new TrackPreview(this);

    auto* optionsBox = new QGroupBox(QStringLiteral("Options"), this);
    p.reverse = new QCheckBox(QStringLiteral("&Reverse direction"), optionsBox);
    p.closeEnds = new QCheckBox(QStringLiteral("&Close the ends with a straight"), optionsBox);
    p.closeEnds->setToolTip(QStringLiteral(
        "Takes a track whose ends lie far apart as one lap, joined by a straight line."));
    p.startAt = MetresBox(0.0, 0.0, optionsBox);
    p.startAt->setToolTip(QStringLiteral("How far along the track, in its driving direction, "
                                         "the start line lies."));
    p.smoothing = MetresBox(LongestSmoothing, DefaultSmoothing, optionsBox);
    p.smoothing->setSpecialValueText(QStringLiteral("none"));
    p.smoothing->setToolTip(QStringLiteral(
        "Each height is the average of the track's heights over this much road, which takes "
        "the scatter of GPS heights out; 0 keeps them as recorded."));
    auto* options = new QFormLayout;
    optionsBox->setLayout(options);
    options->addRow(p.reverse);
    options->addRow(p.closeEnds);
    options->addRow(QStringLiteral("Start line &at:"), p.startAt);
    options->addRow(QStringLiteral("S&moothing:"), p.smoothing);
    connect(p.reverse, &QCheckBox::toggled, this, &ImportTrackDialog::rebuild);
    connect(p.closeEnds, &QCheckBox::toggled, this, &ImportTrackDialog::rebuild);
    // Both spin boxes emit valueChanged only when editing finishes, since MetresBox turns keyboard
    // tracking off.
    connect(p.startAt, &QDoubleSpinBox::valueChanged, this, &ImportTrackDialog::rebuild);
    connect(p.smoothing, &QDoubleSpinBox::valueChanged, this, &ImportTrackDialog::rebuild);

    auto* reportBox = new QGroupBox(QStringLiteral("Report"), this);
    auto* report = new QFormLayout;
    reportBox->setLayout(report);
    const std::array<const char*, 10> names{
        "Format:",     "Points read:",  "Heights:",        "Closing gap:", "Loop length:",
        "Lap length:", "Height range:", "Steepest grade:", "Smoothing:",   "Laps recorded:"};
    // showReport fills these ten labels in this order, so its values must stay in step with these
    // names.
    for (std::size_t i = 0; i < names.size(); ++i) {
        p.report.at(i) = new QLabel(NoValue, reportBox);
        p.report.at(i)->setTextInteractionFlags(Qt::TextSelectableByMouse);
        report->addRow(QLatin1String(names.at(i)), p.report.at(i));
    }

    p.message = new QLabel(this);
    p.message->setWordWrap(true);
    p.message->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* side = new QVBoxLayout;
    side->addWidget(optionsBox);
    side->addWidget(reportBox);
    side->addStretch(1);
    auto* middle = new QHBoxLayout;
    middle->addWidget(p.preview, 1);
    middle->addLayout(side);

    p.saveAs = new QPushButton(QStringLiteral("&Save As..."), this);
    p.close = new QPushButton(QStringLiteral("Close"), this);
    connect(p.saveAs, &QPushButton::clicked, this, &ImportTrackDialog::saveAs);
    connect(p.close, &QPushButton::clicked, this, &ImportTrackDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(p.saveAs);
    buttons->addWidget(p.close);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(trackRow);
    layout->addLayout(middle, 1);
    layout->addWidget(p.message);
    layout->addLayout(buttons);
}

ImportOptions ImportTrackDialog::options() const {
    // Close-the-ends is not part of the options: rebuild checks it itself before building.
    return {parts_.reverse->isChecked(), parts_.startAt->value(), parts_.smoothing->value()};
}

bool ImportTrackDialog::openTrack(const QString& path) {
    trackPath_ = path;
    parts_.track->setText(QDir::toNativeSeparators(path));
    // The folder is remembered before loading, so Browse starts there even when the track cannot
    // be used.
    toolkit::RememberFolderOf(QLatin1String(TrackFolderKey), path);
    track_.reset();
    circuit_.reset();
    Expected<LoadedTrack> loaded = Error{};
    {
        // The wait cursor is shown only around the load and is restored before any refusal is
        // shown.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        loaded = LoadTrack(LocalPath(path));
        QApplication::restoreOverrideCursor();
    }
    if (!loaded) {
        showRefusal(WithoutTrackPath(loaded.error(), LocalPath(path)));
        return false;
    }
    track_ = loaded.value();
    // The blocker keeps the new range and value from firing rebuild through valueChanged, so the
    // single rebuild below is the only one.
    const QSignalBlocker quiet(parts_.startAt);
    // The maximum is the loop length rounded down to a tenth, the box's precision: a loop of
    // 1234.56 m allows a start at up to 1234.5 m, never past the end.
    parts_.startAt->setMaximum(std::floor(track_->loop.length * 10) / 10);
    parts_.startAt->setValue(0.0); // a start on another track means nothing here
    rebuild();
    // True only when the loaded track also made a circuit under the current options.
    return circuit_ != nullptr;
}

void ImportTrackDialog::rebuild() {
    // Option changes before any track is loaded do nothing.
    if (!track_) {
        return;
    }
    // With the box unticked, a track whose ends lie too far apart is refused before building, and
    // the message names the box that would accept it.
    if (!parts_.closeEnds->isChecked()) {
        if (const std::optional<Error> open = OpenEndsProblem(track_->loop)) {
            circuit_.reset();
            showRefusal(QString::fromStdString(open->message) +
                        QStringLiteral("; tick \"Close the ends with a straight\" to join them"));
            return;
        }
    }
    const Expected<ImportedCircuit> built = BuildCircuit(*track_, options());
    if (!built) {
        circuit_.reset();
        showRefusal(WithoutTrackPath(built.error(), track_->source));
        return;
    }
    // Held as a shared pointer, so showReport can hand this same circuit to the preview.
    circuit_ = std::make_shared<const ImportedCircuit>(built.value());
    showReport();
}

void ImportTrackDialog::showReport() {
    const ImportReport& r = circuit_->report;
    const std::array<QString, 10> values{
        FormatText(r.format),
        QString::number(r.pointsRead),
        r.hasElevation ? QStringLiteral("from the track") : QStringLiteral("none: level"),
        Metres(r.closingGap),
        Metres(r.loopLength),
        Metres(r.lapLength),
        QStringLiteral("%1 to %2").arg(Metres(r.heightMin)).arg(Metres(r.heightMax)),
        QStringLiteral("%1 %").arg(r.steepestGrade, 0, 'f', 2),
        r.smoothing > 0 ? Metres(r.smoothing, 0) : QStringLiteral("none"),
        QString::number(r.lapsInRecording)};
    for (std::size_t i = 0; i < values.size(); ++i) {
        parts_.report.at(i)->setText(values.at(i));
    }
    QStringList notes;
    // Notes are added only for ends more than NotableGap apart, more than one lap, or no heights.
    // With none of these, the message line is left empty.
    if (r.closingGap > NotableGap) {
        notes << QStringLiteral("The track's ends are %1 apart: the lap closes them with a "
                                "straight line.")
                     .arg(Metres(r.closingGap));
    }
    if (r.lapsInRecording > 1) {
        notes << QStringLiteral("The recording holds %1 laps: the circuit is made of the first.")
                     .arg(r.lapsInRecording);
    }
    if (!r.hasElevation) {
        notes << QStringLiteral("The track has no heights: the circuit is level.");
    }
    // Clears the red colour showRefusal may have set.
    parts_.message->setStyleSheet({});
    parts_.message->setText(notes.join(QLatin1Char(' ')));
    parts_.preview->showCircuit(circuit_);
    parts_.saveAs->setEnabled(true);
    parts_.saveAs->setDefault(true);
}

void ImportTrackDialog::showRefusal(const QString& message) {
    for (QLabel* label : parts_.report) {
        label->setText(NoValue);
    }
    parts_.message->setStyleSheet(QStringLiteral("color: rgb(176, 0, 0)"));
    // A reason such as "track has 2 points" becomes "Track has 2 points. Choose another track, or
    // change the options."; an empty reason stays empty.
    QString sentence = message;
    if (!sentence.isEmpty()) {
        sentence[0] = sentence[0].toUpper();
        sentence += QStringLiteral(". Choose another track, or change the options.");
    }
    parts_.message->setText(sentence);
    // The preview says "No circuit." only when a reason was given.
    parts_.preview->showCircuit(nullptr,
                                message.isEmpty() ? QString() : QStringLiteral("No circuit."));
    parts_.saveAs->setEnabled(false);
}

QString ImportTrackDialog::suggestedCircuitPath() const {
    // The circuit folder last used wins; without one, the circuit is suggested next to the track.
    // A track "laps/monza.gpx" gives "MONZA.CIR".
    QString folder = LastCircuitFolder();
    if (folder.isEmpty()) {
        folder = QFileInfo(trackPath_).absolutePath();
    }
    return QDir(folder).filePath(QFileInfo(trackPath_).completeBaseName().toUpper() +
                                 QStringLiteral(".CIR"));
}

void ImportTrackDialog::browse() {
    const QString lastFolder = toolkit::RememberedFolder(QLatin1String(TrackFolderKey));
    const QString path =
        QFileDialog::getOpenFileName(this, QStringLiteral("Import Track"), lastFolder, TrackFilter);
    if (!path.isEmpty()) {
        openTrack(path);
    }
}

void ImportTrackDialog::saveAs() {
    if (circuit_ == nullptr) {
        return;
    }
    QFileDialog dialog(this, QStringLiteral("Save Circuit As"), suggestedCircuitPath(),
                       CircuitFilter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("CIR"));
    // Cancelling, or a dialog that returns no file, leaves this dialog open with nothing written.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return;
    }
    saveTo(dialog.selectedFiles().constFirst()); // the file dialog asked before replacing
}

bool ImportTrackDialog::saveTo(const QString& path) {
    if (circuit_ == nullptr) {
        return false;
    }
    // true lets the write replace an existing file.
    if (auto problem = WriteCircuitFile(LocalPath(path), *circuit_, true)) {
        QMessageBox::warning(this, QStringLiteral("Save Circuit As"),
                             QString::fromStdString(problem->message) +
                                 QStringLiteral("\n\nChoose another folder or name."));
        return false;
    }
    // The folder is remembered and the dialog closed only after a successful write, so a failure
    // leaves the dialog open for another try.
    RememberCircuitFolder(QFileInfo(path).absolutePath());
    emit circuitSaved(path);
    accept();
    return true;
}

void ImportTrackDialog::dragEnterEvent(QDragEnterEvent* event) {
    // Drags are accepted only when CircuitDrop finds a file in the mime data; otherwise the drop
    // is refused.
    if (!CircuitDrop::DroppedFile(event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
    }
}

void ImportTrackDialog::dropEvent(QDropEvent* event) {
    const QString path = CircuitDrop::DroppedFile(event->mimeData());
    if (!path.isEmpty()) {
        event->acceptProposedAction();
        openTrack(path);
    }
}

} // namespace korlan
