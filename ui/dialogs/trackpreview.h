#pragma once

#include "trackimport.h"

#include <QString>
#include <QWidget>

#include <memory>

namespace korlan {

// The preview of an imported track: the plan of the loop, north up, with the 100-point circuit
// over the track itself, the start line and the driving direction; below it the height along
// the lap, the track's own heights under the circuit's smoothed ones.
class TrackPreview : public QWidget {
    Q_OBJECT
public:
    explicit TrackPreview(QWidget* parent = nullptr);

    // Shows `circuit`; with nothing, shows `note` instead.
    void showCircuit(std::shared_ptr<const ImportedCircuit> circuit, const QString& note = {});
    [[nodiscard]] const ImportedCircuit* circuit() const { return circuit_.get(); }

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::shared_ptr<const ImportedCircuit> circuit_;
    QString note_;
};

} // namespace korlan
