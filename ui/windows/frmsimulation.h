#pragma once

#include "form.h"
#include "modglobal.h"
#include "trackpositions.h"

#include <QColor>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace korlan::toolkit {
class Button;
class ImageBox;
class Label;
class Timer;
} // namespace korlan::toolkit

namespace korlan {

// Replays the last simulated lap: the load event draws the circuit flat and raised by its
// exaggerated heights, then every tick of Timer1 traces one more point in red and shows the
// speed the lap reached there. "&Back" or the close box unloads it.
class FrmSimulation : public toolkit::Form {
    Q_OBJECT
public:
    explicit FrmSimulation(ModGlobal& state);

    // The controls, while loaded.
    struct Controls {
        toolkit::Button* cmdBack = nullptr;
        toolkit::Timer* Timer1 = nullptr;
        toolkit::ImageBox* Image2 = nullptr;
        toolkit::Label* Label1 = nullptr;
        toolkit::ImageBox* Image1 = nullptr;
        toolkit::Label* lblSpeed1 = nullptr;
        toolkit::Label* lblSpeed2 = nullptr;
        toolkit::Label* lblLoggedSpeed = nullptr; // hidden without a logged lap
    };
    [[nodiscard]] const Controls& controls() const { return controls_; }

    // Label1's caption: the French note on the exaggerated heights and its signature.
    static QString NoteText();
    // The same note for another circuit, named, with its plan in place of the aerial view.
    static QString NoteText(const QString& circuitName);

    // Which circuit the next opening shows: an empty name for the default circuit (drawn at
    // its fixed scale, with the aerial view), else the circuit's name (drawn to fit, with its
    // plan).
    void setCircuitName(const QString& name) { circuitName_ = name; }
    [[nodiscard]] const QString& circuitName() const { return circuitName_; }

    // A logged lap replayed beside the planned one: its speed at each circuit point (index 0
    // for point 1, m/s; none where the lap has no sample), named `name` and shown in `colour`
    // under the plan's speed. Empty speeds: no logged lap, the window as without one.
    struct LoggedReplay {
        QString name;
        QColor colour;
        std::vector<std::optional<double>> speeds;
    };
    void setLoggedReplay(LoggedReplay replay) { logged_ = std::move(replay); }
    // How the circuit is laid on the drawing, from the last load.
    [[nodiscard]] const TrackView& view() const { return view_; }

protected:
    void createControls(toolkit::FormWindow& window) override;
    void loadEvent() override;
    void controlsDestroyed() override { controls_ = {}; }

private:
    void Timer1_Timer();

    ModGlobal& state_;
    Controls controls_;
    QString circuitName_;
    TrackView view_;
    LoggedReplay logged_;
};

} // namespace korlan
