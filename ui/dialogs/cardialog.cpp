/*
 * Edits a car as a name plus the numeric values listed in Values. Each entry ties a label and a
 * unit to a Car member. Every edit runs check, which marks each value that CheckCar refuses on its
 * own, then the name, then the whole car, and enables OK and Save As only when nothing is refused.
 * car() rebuilds a Car from the fields and gives nothing if any field fails to parse or CheckCar
 * refuses the car. OK, Save As and tell all rely on car(), while Open and Defaults replace the
 * shown values through showCar.
 */
#include "cardialog.h"

#include "carfile.h"
#include "carfiles.h"
#include "classiclook.h"
#include "lastfolder.h"
#include "numberfield.h"
#include "problembox.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <string>

namespace korlan {

namespace {

const QString Title = QStringLiteral("Car");

std::string LocalPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

QString WithoutAccessKey(const char* label) {
    // "Engine &power" becomes "Engine power", which serves as the field's object name and as the
    // prefix of its parse problem.
    return QString::fromUtf8(label).remove(QLatin1Char('&'));
}

} // namespace

// The order here is the row order of the grid. The member pointers let car(), showCar and check
// read and write every value in one loop.
const std::array<CarDialog::Value, 12> CarDialog::Values{{
    {"&Mass", "kg", &Car::massKg},
    {"&Gravity", "m/s²", &Car::gravity},
    {"Engine &power", "W at the wheels", &Car::enginePowerW},
    {"&Rolling resistance", "N", &Car::rollingResistanceN},
    {"Air &drag factor", "N per (m/s)²", &Car::airDragFactor},
    {"Engine &efficiency", "wheel energy / fuel energy", &Car::engineEfficiency},
    {"&Fuel energy", "J per unit of the fuel figure", &Car::fuelEnergy},
    {"Motor &time speed", "km/h", &Car::motorTimeSpeedKmh},
    {"Start speed, f&irst lap", "m/s", &Car::firstLapStartSpeed},
    {"Start speed, f&lying lap", "m/s", &Car::flyingLapStartSpeed},
    {"Engine st&art speed", "km/h", &Car::engineStartSpeedKmh},
    {"Engine start energ&y", "J of fuel energy a start costs", &Car::engineStartEnergyJ},
}};

CarDialog::CarDialog(const Car& car, QWidget* parent) : QDialog(parent) {
    setWindowTitle(Title);
    setPalette(toolkit::ClassicPalette());
    setFont(toolkit::DefaultFont());
    buildParts();
    showCar(car);
}

void CarDialog::buildParts() {
    Parts& p = parts_;
    auto* grid = new QGridLayout;
    p.name = new QLineEdit(this);
    auto* nameLabel = new QLabel(QStringLiteral("&Name:"), this);
    nameLabel->setBuddy(p.name);
    grid->addWidget(nameLabel, 0, 0);
    // The name spans the value and unit columns; each value row puts its unit in the third column.
    grid->addWidget(p.name, 0, 1, 1, 2);
    connect(p.name, &QLineEdit::textChanged, this, &CarDialog::check);
    for (std::size_t i = 0; i < Values.size(); ++i) {
        const int row = static_cast<int>(i) + 1;
        p.values[i] = new toolkit::NumberField(this);
        p.values[i]->setObjectName(WithoutAccessKey(Values[i].label));
        auto* label = new QLabel(QString::fromUtf8(Values[i].label) + QLatin1Char(':'), this);
        label->setBuddy(p.values[i]);
        grid->addWidget(label, row, 0);
        grid->addWidget(p.values[i], row, 1);
        grid->addWidget(new QLabel(QString::fromUtf8(Values[i].unit), this), row, 2);
        connect(p.values[i], &QLineEdit::textChanged, this, &CarDialog::check);
    }
    grid->setColumnMinimumWidth(1, 150);

    p.message = new QLabel(this);
    p.message->setWordWrap(true);
    p.message->setMinimumHeight(2 * p.message->fontMetrics().height());

    // The file and reset buttons on the left, OK and Cancel on the right.
    p.open = new QPushButton(QStringLiteral("&Open..."), this);
    p.save = new QPushButton(QStringLiteral("&Save As..."), this);
    p.defaults = new QPushButton(QStringLiteral("Defa&ults"), this);
    p.ok = new QPushButton(QStringLiteral("OK"), this);
    p.cancel = new QPushButton(QStringLiteral("Cancel"), this);
    // Only OK is the default button, so Enter presses OK and never Open, Save As, Defaults or
    // Cancel.
    for (QPushButton* button : {p.open, p.save, p.defaults, p.cancel}) {
        button->setAutoDefault(false);
    }
    p.ok->setDefault(true);
    connect(p.open, &QPushButton::clicked, this, &CarDialog::chooseFileToOpen);
    connect(p.save, &QPushButton::clicked, this, &CarDialog::chooseFileToSave);
    connect(p.defaults, &QPushButton::clicked, this, [this] {
        // Car{} is the default car. The message appears only if that car passes car(); otherwise
        // check's message stays.
        showCar(Car{});
        tell(QStringLiteral("The default car. OK drives the lap with it."));
    });
    connect(p.ok, &QPushButton::clicked, this, [this] {
        // A car that does not parse or pass CheckCar keeps the dialog open; check has already
        // disabled OK in that case.
        if (car()) {
            accept();
        }
    });
    connect(p.cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(p.open);
    buttons->addWidget(p.save);
    buttons->addWidget(p.defaults);
    buttons->addStretch(1);
    buttons->addWidget(p.ok);
    buttons->addWidget(p.cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(p.message);
    layout->addLayout(buttons);
    // The dialog keeps the size its contents ask for and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

std::optional<Car> CarDialog::car() const {
    Car car;
    car.name = parts_.name->text().toStdString();
    for (std::size_t i = 0; i < Values.size(); ++i) {
        const std::optional<double> value = parts_.values[i]->value();
        if (!value) {
            return std::nullopt;
        }
        // Writes the parsed number into the Car member that this entry points to.
        car.*Values[i].member = *value;
    }
    // Any error from CheckCar means no car, so callers never get a car the rules refuse.
    if (CheckCar(car)) {
        return std::nullopt;
    }
    return car;
}

void CarDialog::showCar(const Car& car) {
    parts_.name->setText(QString::fromStdString(car.name));
    for (std::size_t i = 0; i < Values.size(); ++i) {
        parts_.values[i]->setValue(car.*Values[i].member);
    }
    // Ending with check makes the marks, the message and the buttons match the values just shown.
    check();
}

// Marks each value the car's rules refuse on its own, then says what the first problem is.
void CarDialog::check() {
    QString first;
    Car car;
    car.name = parts_.name->text().toStdString();
    for (std::size_t i = 0; i < Values.size(); ++i) {
        toolkit::NumberField* field = parts_.values[i];
        const std::optional<double> number = toolkit::NumberField::Parse(field->text());
        if (!number) {
            // A field that does not parse gets no outer problem; its own parse problem goes into
            // the message instead.
            field->setOuterProblem({});
            if (first.isEmpty()) {
                first = WithoutAccessKey(Values[i].label) + QStringLiteral(": ") + field->problem();
            }
            continue;
        }
        car.*Values[i].member = *number;
        // Because every other value is the default, a refusal here belongs to this value alone and
        // not to a combination of values.
        Car alone; // the default car but for this value, so a refusal is this value's
        alone.*Values[i].member = *number;
        const std::optional<Error> broken = CheckCar(alone);
        field->setOuterProblem(broken ? QString::fromStdString(broken->message) : QString());
        if (broken && first.isEmpty()) {
            first = QString::fromStdString(broken->message);
        }
    }
    Car named; // the default car but for the name
    named.name = car.name;
    const std::optional<Error> badName = CheckCar(named);
    toolkit::MarkProblem(parts_.name,
                         badName ? QString::fromStdString(badName->message) : QString());
    if (first.isEmpty() && badName) {
        first = QString::fromStdString(badName->message);
    }
    // The whole car is checked only when every value and the name pass on their own; this catches
    // refusals that come from values taken together.
    if (first.isEmpty()) {
        if (const std::optional<Error> broken = CheckCar(car)) {
            first = QString::fromStdString(broken->message);
        }
    }
    const bool usable = first.isEmpty();
    parts_.ok->setEnabled(usable);
    parts_.save->setEnabled(usable);
    parts_.message->setText(first);
}

void CarDialog::tell(const QString& text) const {
    // The text replaces the message only when the shown car is usable; otherwise the problem from
    // check stays visible.
    if (car()) {
        parts_.message->setText(text);
    }
}

void CarDialog::chooseFileToOpen() {
    const QString path = QFileDialog::getOpenFileName(
        this, QStringLiteral("Open Car"), toolkit::LastFolder(CarFolderKey), CarFileTypes);
    if (!path.isEmpty()) {
        toolkit::RememberFolderOf(CarFolderKey, path);
        openFile(path);
    }
}

void CarDialog::chooseFileToSave() {
    if (const std::optional<Car> shown = car()) {
        if (const QString path = ChooseCarFileToSave(this, *shown); !path.isEmpty()) {
            saveFile(path);
        }
    }
}

bool CarDialog::openFile(const QString& path) {
    const Expected<Car> read = ReadCarFile(LocalPath(path));
    // A file that cannot be read leaves the fields untouched and reports why in a problem box.
    if (!read) {
        toolkit::ShowProblem(this, Title,
                             QString::fromStdString(read.error().message) +
                                 QStringLiteral("\n\nThe car in the dialog was left as it was."));
        return false;
    }
    showCar(read.value());
    tell(QStringLiteral("Read %1. OK drives the lap with this car.")
             .arg(QFileInfo(path).fileName()));
    return true;
}

bool CarDialog::saveFile(const QString& path) {
    const std::optional<Car> shown = car();
    if (!shown || !SaveCarFile(this, Title, path, *shown)) {
        return false;
    }
    // Returns false without a usable car or when SaveCarFile does not succeed.
    tell(QStringLiteral("Saved as %1.").arg(QFileInfo(path).fileName()));
    return true;
}

} // namespace korlan
