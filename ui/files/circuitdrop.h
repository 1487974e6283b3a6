#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QMimeData;
class QWidget;

namespace korlan {

// Opens a file dropped on a window: a track file (GPX, GeoJSON, CSV) goes to the import, any
// other file is opened as a circuit. Only local files are taken; of several, the first.
class CircuitDrop : public QObject {
    Q_OBJECT
public:
    CircuitDrop(QWidget* window, std::function<bool(const QString&)> openCircuit,
                std::function<void(const QString&)> importTrack);

    // The local file a drop would open, or empty when it carries none.
    static QString DroppedFile(const QMimeData* data);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Q_INVOKABLE void openDropped(const QString& file);

    std::function<bool(const QString&)> openCircuit_;
    std::function<void(const QString&)> importTrack_;
};

// Whether a file is a recorded or surveyed track (GPX, GeoJSON, CSV) to import rather than a
// circuit file to open, judged by its extension.
bool IsTrackFile(const QString& path);

} // namespace korlan
