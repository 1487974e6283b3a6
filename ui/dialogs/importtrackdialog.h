#pragma once

#include "trackimport.h"

#include <QDialog>
#include <QString>

#include <array>
#include <memory>
#include <optional>

class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace korlan {

class TrackPreview;

// "Import Track": reads a GeoJSON, GPX or CSV track, previews the circuit it makes under the
// options (direction, start line, smoothing) with the import's report, and saves it as a
// circuit file. Once saved, it emits circuitSaved so that the window can open the circuit.
class ImportTrackDialog : public QDialog {
    Q_OBJECT
public:
    // The QSettings key of the folder the track file dialog starts in; the circuit file dialog
    // starts where the window's own does (LastCircuitFolder).
    static constexpr const char* TrackFolderKey = "import/trackFolder";

    explicit ImportTrackDialog(QWidget* parent = nullptr);

    struct Parts {
        QLineEdit* track = nullptr; // the track file's path, read-only
        QPushButton* browse = nullptr;
        QCheckBox* reverse = nullptr;
        QCheckBox* closeEnds = nullptr;      // join ends too far apart for one lap with a straight
        QDoubleSpinBox* startAt = nullptr;   // metres
        QDoubleSpinBox* smoothing = nullptr; // metres, 0 = none
        TrackPreview* preview = nullptr;
        QLabel* message = nullptr; // a refusal, or a word about the track
        // Format, points read, elevation, closing gap, loop length, lap length, heights,
        // steepest grade, smoothing, laps in the recording.
        std::array<QLabel*, 10> report{};
        QPushButton* saveAs = nullptr;
        QPushButton* close = nullptr;
    };
    [[nodiscard]] const Parts& parts() const { return parts_; }

    // The circuit the preview shows, or nothing when there is no usable track.
    [[nodiscard]] const ImportedCircuit* circuit() const { return circuit_.get(); }

    // Reads the track at `path` and previews its circuit; false (with the reason shown) when the
    // track cannot be used. Remembers the track's folder for the next Browse.
    bool openTrack(const QString& path);
    // Writes the circuit to `path`, replacing a file there, then emits circuitSaved and closes;
    // false (with the reason in a message box) when it cannot be written.
    bool saveTo(const QString& path);

    void browse(); // asks for a track file
    void saveAs(); // asks where to save the circuit file

signals:
    void circuitSaved(const QString& path);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void buildParts();
    void rebuild();
    void showReport();
    void showRefusal(const QString& message);
    [[nodiscard]] ImportOptions options() const;
    [[nodiscard]] QString suggestedCircuitPath() const;

    Parts parts_;
    QString trackPath_;
    std::optional<LoadedTrack> track_;
    std::shared_ptr<const ImportedCircuit> circuit_;
};

} // namespace korlan
