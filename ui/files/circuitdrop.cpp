/*
 * Lets a window take a local file dragged onto it. The constructor turns on drops and installs
 * this object as the window's event filter. eventFilter accepts a drag only while DroppedFile
 * finds a local file in it, and on a drop it queues openDropped with that file. openDropped then
 * chooses by extension with IsTrackFile, giving track files to importTrack_ and all others to
 * openCircuit_, whose bool result is not used here.
 */
#include "circuitdrop.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QStringList>
#include <QUrl>
#include <QWidget>

#include <utility>

namespace korlan {

// Parented to the window, so the filter is destroyed with the window it watches.
CircuitDrop::CircuitDrop(QWidget* window, std::function<bool(const QString&)> openCircuit,
                         std::function<void(const QString&)> importTrack)
    : QObject(window), openCircuit_(std::move(openCircuit)), importTrack_(std::move(importTrack)) {
    window->setAcceptDrops(true);
    // Each drag and drop branch below returns true, so the window's own drag handlers never
    // receive these events.
    window->installEventFilter(this);
}

QString CircuitDrop::DroppedFile(const QMimeData* data) {
    if (data == nullptr || !data->hasUrls()) {
        return {};
    }
    // The first URL naming a non-empty local path wins, and remote URLs are skipped, so a drop of
    // only web links yields an empty string.
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile() && !url.toLocalFile().isEmpty()) {
            return url.toLocalFile();
        }
    }
    return {};
}

bool CircuitDrop::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so this one cast covers both event types.
        auto* drag = dynamic_cast<QDragMoveEvent*>(event);
        if (drag != nullptr && !DroppedFile(drag->mimeData()).isEmpty()) {
            drag->acceptProposedAction();
        } else {
            event->ignore();
        }
        // Refused drags also return true, so the window never handles them itself.
        return true;
    }
    case QEvent::Drop: {
        auto* drop = dynamic_cast<QDropEvent*>(event);
        const QString file = drop != nullptr ? DroppedFile(drop->mimeData()) : QString();
        if (file.isEmpty()) {
            event->ignore();
            return true;
        }
        drop->acceptProposedAction();
        // Opened once the drop has returned, so that the source is not held while a message
        // or the import waits for the user.
        QMetaObject::invokeMethod(this, "openDropped", Qt::QueuedConnection, Q_ARG(QString, file));
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}

void CircuitDrop::openDropped(const QString& file) {
    if (IsTrackFile(file)) {
        importTrack_(file);
    } else {
        openCircuit_(file);
    }
}

bool IsTrackFile(const QString& path) {
    static const QStringList TrackSuffixes = {QStringLiteral("gpx"), QStringLiteral("geojson"),
                                              QStringLiteral("json"), QStringLiteral("csv")};
    // Only the text after the last dot is compared, ignoring case: "lap.GPX" and "a.b.csv" are
    // tracks, and a file with no extension is a circuit.
    return TrackSuffixes.contains(QFileInfo(path).suffix(), Qt::CaseInsensitive);
}

} // namespace korlan
