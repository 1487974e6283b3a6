#pragma once

#include "loggedrunview.h"

#include <QDialog>
#include <QStringList>

#include <cstddef>

class QPushButton;
class QTableWidget;

namespace korlan {

// "Logged Run": the laps of a logged run against the window's plan, one row a lap, the lap
// laid over the chart selected. Choosing another row asks for that lap; "&Replay" asks for the
// lap replay with the chosen lap beside the plan's. Not modal.
class LoggedRunDialog : public QDialog {
    Q_OBJECT
public:
    explicit LoggedRunDialog(QWidget* parent = nullptr);

    // The column headings, left to right.
    static QStringList Headings();

    // Lists the laps of `run` and selects its shown lap, without asking for it.
    void showRun(const LoggedRunView& run);

    [[nodiscard]] QTableWidget* table() const { return table_; }
    [[nodiscard]] QPushButton* replayButton() const { return replay_; }
    // The text of a cell, as listed.
    [[nodiscard]] QString cell(int row, int column) const;

signals:
    void lapChosen(std::size_t index);
    void replayAsked();

private:
    QTableWidget* table_ = nullptr;
    QPushButton* replay_ = nullptr;
    bool filling_ = false;
};

} // namespace korlan
