#include "lapnote.h"

#include "formwindow.h"
#include "label.h"

namespace korlan {

namespace {

// Between the title and the chart's top (1000), right of the speed axis' name, to the window's
// right edge less a margin: inside the area the chart exports take. Transparent, so a curve
// that climbs this high still shows.
constexpr toolkit::TwipRect NotePlace{700, 720, 7580, 240};
const QColor NoteColour(128, 0, 0);

} // namespace

QString LapNote(const LapJudgement& judgement, const Car& car) {
    const std::string stop = LapStopText(judgement);
    return QString::fromStdString(stop.empty() ? LapNoteText(judgement, car) : stop);
}

toolkit::Label* AddLapNote(toolkit::FormWindow& window) {
    auto* label = window.add<toolkit::Label>(NotePlace, QString());
    label->setObjectName(QStringLiteral("lblLapNote"));
    label->setTextColour(NoteColour);
    label->setTransparent(true);
    label->hide();
    return label;
}

void ShowLapNote(toolkit::Label& label, const std::optional<LapJudgement>& judgement,
                 const Car& car) {
    const QString note = judgement ? LapNote(*judgement, car) : QString();
    label.setCaption(note);
    label.setVisible(!note.isEmpty());
}

} // namespace korlan
