// Prints how the strategy window lays out its captions on the running platform: for every label
// its font as matched, its lines and the width of each. The text extents test runs it on the
// offscreen platform and on an X display at 96 dpi and compares.
#include "classiclook.h"
#include "form.h"
#include "label.h"
#include "mainlayout.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QTextStream>

#include <cstdio>

namespace {

class Probe : public korlan::toolkit::Form {
public:
    Probe() : Form(korlan::MainSettings()) {}

protected:
    void createControls(korlan::toolkit::FormWindow& window) override {
        korlan::CreateMainControls(window);
    }
};

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    korlan::toolkit::ApplyClassicLook();
    Probe probe;
    probe.load();
    QString report;
    QTextStream out(&report);
    for (const auto* label : probe.window()->findChildren<korlan::toolkit::Label*>()) {
        const QFontInfo font(label->font());
        const QFontMetricsF metrics(label->font());
        out << label->objectName() << ": " << font.family() << ' ' << font.styleName() << ' '
            << font.pixelSize() << "px";
        for (const QString& line : label->lines()) {
            out << " | " << line << ' ' << QString::number(metrics.horizontalAdvance(line), 'f', 3);
        }
        out << '\n';
    }
    std::fputs(report.toUtf8().constData(), stdout);
    return 0;
}
