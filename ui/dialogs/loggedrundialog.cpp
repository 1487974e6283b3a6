/*
 * Shows a logged run lap by lap in a read-only table, one row per lap, and turns the user's row
 * choices into lapChosen. showRun rebuilds every row from the run's laps, its comparison with the
 * plan and the engine's logged energy. While it fills, filling_ is set, so moving the current cell
 * emits nothing. The dialog then widens itself so every column fits.
 */
#include "loggedrundialog.h"

#include "lapenergy.h"
#include "loggedenergy.h"

#include <QAbstractItemView>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

#include <optional>

namespace korlan {

namespace {

constexpr double KmhPerMetreASecond = 3.6;

QString Fixed(double value, int decimals) {
    return QString::number(value, 'f', decimals);
}

// A difference to the plan, signed; a dash where there is none.
QString Signed(const std::optional<double>& value, int decimals) {
    if (!value) {
        return QStringLiteral("-");
    }
    const QString text = Fixed(*value, decimals);
    // A value that rounds to zero at the given decimals gets no plus: 0.04 at one decimal shows
    // "0.0", while 0.06 shows "+0.1". Negative values keep the minus that QString::number gives
    // them.
    return *value > 0.0 && text != Fixed(0.0, decimals) ? QLatin1Char('+') + text : text;
}

} // namespace

LoggedRunDialog::LoggedRunDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("dlgLoggedRun"));
    setWindowTitle(QStringLiteral("Logged Run"));
    setModal(false);
    // The column count comes from Headings, so the cells in showRun must list the same twelve
    // values in the same order.
    table_ = new QTableWidget(0, static_cast<int>(Headings().size()), this);
    table_->setObjectName(QStringLiteral("tblLoggedLaps"));
    table_->setHorizontalHeaderLabels(Headings());
    table_->verticalHeader()->hide();
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    replay_ = buttons->addButton(QStringLiteral("&Replay"), QDialogButtonBox::ActionRole);
    replay_->setObjectName(QStringLiteral("cmdReplay"));
    // Not auto-default, so pressing Enter in the dialog does not start a replay.
    replay_->setAutoDefault(false);
    connect(replay_, &QPushButton::clicked, this, &LoggedRunDialog::replayAsked);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(table_);
    layout->addWidget(buttons);
    // The lambda takes only the new current row; a negative row, meaning no current cell, emits
    // nothing.
    connect(table_, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (!filling_ && row >= 0) {
            emit lapChosen(static_cast<std::size_t>(row));
        }
    });
    resize(760, 280);
}

QStringList LoggedRunDialog::Headings() {
    return {QStringLiteral("Lap"),
            QStringLiteral("Complete"),
            QStringLiteral("Lap time\n[s]"),
            QStringLiteral("Average\n[km/h]"),
            QStringLiteral("Engine on\n[m]"),
            QStringLiteral("1st off vs\nplan [m]"),
            QStringLiteral("2nd on vs\nplan [m]"),
            QStringLiteral("2nd off vs\nplan [m]"),
            QStringLiteral("Time vs\nplan [s]"),
            QStringLiteral("Engine on vs\nplan [m]"),
            QStringLiteral("Engine on\n[s]"),
            QStringLiteral("Engine\nstarts")};
}

void LoggedRunDialog::showRun(const LoggedRunView& run) {
    filling_ = true;
    const std::vector<VersusPlan> versus = run.versusPlan();
    const std::vector<LoggedLap>& laps = run.log.run.laps;
    // versus is indexed alongside laps, so it must hold at least one entry per lap.
    table_->setRowCount(static_cast<int>(laps.size()));
    for (std::size_t i = 0; i < laps.size(); ++i) {
        const LoggedLap& lap = laps[i];
        const VersusPlan& against = versus[i];
        // The engine's time and starts, which need no car (its fuel is telemetry's to tell).
        const LapEnergy engine = LoggedLapEnergy(run.log.points, run.log.run, i, Car{});
        // The average speed is taken as metres a second and shown in km/h: 25 m/s shows as 90.0.
        const QStringList cells{QString::number(lap.lap),
                                lap.complete ? QStringLiteral("yes") : QStringLiteral("no"),
                                Fixed(lap.lapTime, 1),
                                Fixed(lap.averageSpeed * KmhPerMetreASecond, 1),
                                Fixed(lap.motorDistance, 0),
                                Signed(against.deactivation1, 0),
                                Signed(against.activation2, 0),
                                Signed(against.deactivation2, 0),
                                Signed(against.lapTime, 1),
                                Signed(against.motorDistance, 0),
                                Fixed(engine.engineOnSeconds, 1),
                                QString::number(engine.engineStarts)};
        for (int column = 0; column < cells.size(); ++column) {
            auto* item = new QTableWidgetItem(cells.at(column));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            table_->setItem(static_cast<int>(i), column, item);
        }
    }
    // Selecting the shown lap while filling_ is still set keeps currentCellChanged from asking for
    // a lap that is already shown.
    table_->setCurrentCell(static_cast<int>(run.shownLap), 0);
    table_->selectRow(static_cast<int>(run.shownLap));
    filling_ = false;
    // Every column in view: as wide as the table's columns, its frame and the dialog's margins.
    const QMargins margins = layout()->contentsMargins();
    // The vertical scroll bar's width is counted even when no scroll bar is shown.
    setMinimumWidth(table_->horizontalHeader()->length() + 2 * table_->frameWidth() +
                    table_->verticalScrollBar()->sizeHint().width() + margins.left() +
                    margins.right());
}

QString LoggedRunDialog::cell(int row, int column) const {
    // Returns an empty string for a cell with no item, such as a row or column beyond the table.
    const QTableWidgetItem* item = table_->item(row, column);
    return item != nullptr ? item->text() : QString();
}

} // namespace korlan
