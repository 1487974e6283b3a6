// korlan-pictures <circuit file> <output folder>: paints car.png, aerial.png, flag.png and the
// windows' icon.png.
// korlan-pictures --icons <output folder>: paints the program's icon, korlan-SIZE.png at the
// usual icon sizes and korlan.svg.
// Runs at build time; the pictures are then compiled into the windows' resources, and the
// icons installed for the desktop.

#include "aerialpicture.h"
#include "appicon.h"
#include "carpicture.h"
#include "flagpicture.h"

#include "circuitfile.h"
#include "modglobal.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QString>

#include <filesystem>
#include <iostream>
#include <string>

namespace {

int Fail(const std::string& message) {
    std::cerr << "korlan-pictures: " << message << '\n';
    return 1;
}

bool Save(const QImage& picture, const QDir& folder, const char* name, std::string& problem) {
    const QString path = folder.filePath(QString::fromLatin1(name));
    if (!picture.save(path, "PNG")) {
        problem = "cannot write \"" + path.toStdString() + "\"";
        return false;
    }
    return true;
}

int PaintIcons(const QDir& folder) {
    std::string problem;
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        const std::string name = "korlan-" + std::to_string(size) + ".png";
        if (!Save(korlan::pictures::AppIcon(size), folder, name.c_str(), problem)) {
            return Fail(problem);
        }
    }
    QFile svg(folder.filePath(QStringLiteral("korlan.svg")));
    if (!svg.open(QIODevice::WriteOnly) || svg.write(korlan::pictures::AppIconSvg()) < 0) {
        return Fail("cannot write \"" + svg.fileName().toStdString() + "\"");
    }
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    // Painting text needs a running application, but never a screen.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    const QGuiApplication application(argc, argv);
    const QStringList arguments = QGuiApplication::arguments();
    if (arguments.size() != 3) {
        return Fail("usage: korlan-pictures <circuit file> <output folder>\n"
                    "       korlan-pictures --icons <output folder>");
    }
    if (arguments.at(1) == QLatin1String("--icons")) {
        const QDir folder(arguments.at(2));
        if (!QDir().mkpath(folder.path())) {
            return Fail("cannot create the folder \"" + folder.path().toStdString() + "\"");
        }
        return PaintIcons(folder);
    }

    korlan::ModGlobal state;
    const std::filesystem::path circuitPath = arguments.at(1).toStdString();
    if (const auto error = korlan::ReadCircuitFile(circuitPath, state.Circuit)) {
        return Fail(error->message);
    }

    const QDir folder(arguments.at(2));
    if (!QDir().mkpath(folder.path())) {
        return Fail("cannot create the folder \"" + folder.path().toStdString() + "\"");
    }
    std::string problem;
    if (!Save(korlan::pictures::PaintCar(), folder, "car.png", problem) ||
        !Save(korlan::pictures::PaintAerial(state.Circuit), folder, "aerial.png", problem) ||
        !Save(korlan::pictures::PaintFlag(), folder, "flag.png", problem) ||
        !Save(korlan::pictures::AppIcon(64), folder, "icon.png", problem)) {
        return Fail(problem);
    }
    return 0;
}
