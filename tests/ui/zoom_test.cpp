/*
 * Checks that forms scale with their zoom. Controls placed in twips must land on ToPixelRect of
 * their rectangle at that zoom, fonts must shrink to whole pixels, and the style metrics and
 * drawing surface must scale with them. ProbeForm builds one control of each kind in
 * createControls and draws a 2-pixel line in loadEvent. Each test shows the form, compares
 * geometry, fonts or pixels with values worked out here, and unloads it. Zooming an open form and
 * returning to 1 must restore geometry, style and image exactly.
 */
#include "button.h"
#include "checkbox.h"
#include "classiclook.h"
#include "form.h"
#include "imagebox.h"
#include "label.h"
#include "slider.h"
#include "zoom.h"
#include "zoomedstyle.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

using namespace korlan::toolkit;

namespace {

// 3000 by 1500 twips gives a 200 by 100 pixel window at zoom 1, 15 twips per pixel. The position
// 48, 432 gives 3.2 and 28.8 at that rate, matching the 3, 29 expected on screen.
FormSettings Settings(double zoom, bool menuBar = false) {
    FormSettings settings;
    settings.caption = QStringLiteral("Zoomed");
    settings.innerPosition = QPointF(48, 432);
    settings.innerSize = QSizeF(3000, 1500);
    settings.menuBar = menuBar;
    settings.zoom = zoom;
    return settings;
}

// One control of each kind, a drawing and, if asked, a menu bar.
class ProbeForm : public Form {
public:
    explicit ProbeForm(double zoom, bool menuBar = false) : Form(Settings(zoom, menuBar)) {}

    // Filled by createControls; the tests read them only after show().
    Label* plain = nullptr;
    Label* titled = nullptr;
    Label* autoSized = nullptr;
    Button* button = nullptr;
    CheckBox* box = nullptr;
    Slider* slider = nullptr;
    ImageBox* stretched = nullptr;
    ImageBox* ownSize = nullptr;

protected:
    void createControls(FormWindow& window) override {
        if (window.menuBar() != nullptr) {
            window.addMenu(QStringLiteral("&File"))->addAction(QStringLiteral("&Open"));
        }
        plain = window.add<Label>(TwipRect{150, 150, 1500, 300}, QStringLiteral("plain words"));
        titled = window.add<Label>(TwipRect{150, 450, 2700, 450}, QStringLiteral("Title"));
        titled->setCaptionFont(ClassicFont({.face = QStringLiteral("Tahoma"), .points = 20.4}));
        // Auto-sized, so its size follows the caption and only its position is compared.
        autoSized = window.add<Label>(TwipRect{120, 1080, 180, 195}, QStringLiteral("30"));
        autoSized->setAutoSize(true);
        button = window.add<Button>(TwipRect{240, 900, 1095, 375}, QStringLiteral("&Go"));
        box = window.add<CheckBox>(TwipRect{1440, 900, 1215, 495}, QStringLiteral("Box"));
        slider = window.add<Slider>(TwipRect{240, 1200, 2400, 255});
        // `stretched` is checked against its own rectangle. `ownSize` is checked against its 10 by
        // 10 picture scaled (10 × 1.5 = 15 pixels at 150 %), not against its 15 by 15 twip
        // rectangle.
        stretched = window.add<ImageBox>(TwipRect{2700, 0, 300, 300}, true);
        QPixmap red(10, 10);
        red.fill(Qt::red);
        stretched->setPicture(red);
        ownSize = window.add<ImageBox>(TwipRect{2700, 600, 15, 15}, false);
        ownSize->setPicture(red);
    }
    // Drawn at y 1470 of 1500 twips, row 98 of 100 at zoom 1, across the whole width, so any
    // column crosses it.
    void loadEvent() override {
        surface().setPenWidth(2);
        surface().line(0, 1470, 3000, 1470);
    }
};

// Expected rectangles go through the same ToPixelRect as the controls, so rounding cannot differ
// between the two.
QRect Scaled(int left, int top, int width, int height, double zoom) {
    return ToPixelRect(TwipRect{static_cast<float>(left), static_cast<float>(top),
                                static_cast<float>(width), static_cast<float>(height)},
                       zoom);
}

// Rows of the drawing's picture that hold the line's black.
int BlackRows(const QImage& picture, int column) {
    // Counts only pure black pixels in one column. Antialiased grey rows at the line's edges are
    // not counted.
    int rows = 0;
    for (int y = 0; y < picture.height(); ++y) {
        rows += picture.pixelColor(column, y) == QColor(0, 0, 0) ? 1 : 0;
    }
    return rows;
}

} // namespace

class ZoomTest : public QObject {
    Q_OBJECT

private slots:
    void fontsScaleDownToWholePixels_data() {
        QTest::addColumn<int>("pixels");
        QTest::addColumn<double>("zoom");
        QTest::addColumn<int>("zoomed");
        QTest::newRow("100 %") << 11 << 1.0 << 11;
        // 11 × 1.5 = 16.5 is also cut to 16, not rounded up.
        QTest::newRow("125 %") << 11 << 1.25 << 13; // 13.75: text never outgrows the layout
        QTest::newRow("150 %") << 11 << 1.5 << 16;
        QTest::newRow("200 %") << 11 << 2.0 << 22;
        QTest::newRow("title 200 %") << 27 << 2.0 << 54;
    }
    void fontsScaleDownToWholePixels() {
        QFETCH(int, pixels);
        QFETCH(double, zoom);
        QFETCH(int, zoomed);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(pixels);
        font.setBold(true);
        // Boldness must survive the scaling along with the truncated pixel size.
        const QFont result = ZoomedFont(font, zoom);
        QCOMPARE(result.pixelSize(), zoomed);
        QVERIFY(result.bold());
    }

    // A window opened at a zoom has every place, size, font and line scaled.
    void opensZoomed_data() {
        QTest::addColumn<double>("zoom");
        QTest::newRow("125 %") << 1.25;
        QTest::newRow("150 %") << 1.5;
        QTest::newRow("200 %") << 2.0;
    }
    void opensZoomed() {
        QFETCH(double, zoom);
        ProbeForm form(zoom);
        form.show();
        FormWindow* window = form.window();
        // 200 by 100 pixels times the zoom, rounded: 1.25 gives 250 by 125.
        QCOMPARE(window->size(), QSize(qRound(200 * zoom), qRound(100 * zoom)));
        QCOMPARE(window->geometry().topLeft(), QPoint(3, 29)); // its place on the screen stays
        QCOMPARE(form.plain->geometry(), Scaled(150, 150, 1500, 300, zoom));
        QCOMPARE(form.button->geometry(), Scaled(240, 900, 1095, 375, zoom));
        QCOMPARE(form.box->geometry(), Scaled(1440, 900, 1215, 495, zoom));
        QCOMPARE(form.slider->geometry(), Scaled(240, 1200, 2400, 255, zoom));
        QCOMPARE(form.stretched->geometry(), Scaled(2700, 0, 300, 300, zoom));
        QCOMPARE(form.ownSize->size(), QSize(qRound(10 * zoom), qRound(10 * zoom)));
        QCOMPARE(form.autoSized->pos(), Scaled(120, 1080, 0, 0, zoom).topLeft());

        const int defaultPixels = DefaultFont().pixelSize();
        QCOMPARE(form.plain->font().pixelSize(), ZoomedFont(DefaultFont(), zoom).pixelSize());
        QCOMPARE(form.button->font().pixelSize(), ZoomedFont(DefaultFont(), zoom).pixelSize());
        QVERIFY(form.button->font().pixelSize() > defaultPixels);
        // 27 × zoom truncated: 33.75 gives 33 and 40.5 gives 40. The small addition keeps a
        // product that should be whole from dropping one pixel through floating-point error.
        QCOMPARE(form.titled->font().pixelSize(), static_cast<int>(27 * zoom + 1e-6));
        QCOMPARE(form.titled->font().family(), QStringLiteral("DejaVu Sans"));

        // The style measures scale too: the slider's arrow buttons stay square.
        QCOMPARE(form.slider->style()->pixelMetric(QStyle::PM_ScrollBarExtent),
                 qRound(QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent) * zoom));

        const QImage& picture = form.surface().image();
        // The image is measured in device pixels, so it is the window size times its
        // devicePixelRatio.
        QCOMPARE(picture.size(), window->size() * picture.devicePixelRatio());
        // A 2-pixel pen scaled and rounded: 1.25 gives qRound(2.5) = 3 rows, 1.5 gives 3 and 2.0
        // gives 4.
        QCOMPARE(BlackRows(picture, 50), qRound(2 * zoom)); // a 2-pixel pen, scaled
        form.unload();
    }

    // Zooming an open window and going back leaves it exactly as it opened.
    void zoomsInPlaceAndBack() {
        // Made with a menu bar, so its height and its menu's font can be checked as the zoom
        // changes.
        ProbeForm form(1.0, true);
        form.show();
        FormWindow* window = form.window();
        const QRect button = form.button->geometry();
        const QRect label = form.plain->geometry();
        const QSize whole = window->size();
        const QSize inner = window->innerArea()->size();
        const QImage picture = form.surface().image().copy();
        const int barHeight = window->menuBar()->height();
        // At zoom 1 controls use the application style. At 2.0 they get a ZoomedStyle, and going
        // back to 1 restores the application style.
        QCOMPARE(form.button->style(), QApplication::style());

        form.setZoom(2.0);
        QCOMPARE(window->innerArea()->size(), inner * 2);
        QCOMPARE(form.button->geometry(), Scaled(240, 900, 1095, 375, 2.0));
        QVERIFY(window->menuBar()->height() > barHeight); // its font grew
        // The inner area starts right under the taller bar, so nothing is hidden beneath it.
        QCOMPARE(window->innerArea()->y(), window->menuBar()->height());
        QCOMPARE(BlackRows(form.surface().image(), 100), 4);
        QVERIFY(qobject_cast<ZoomedStyle*>(form.button->style()) != nullptr);
        const QMenu* menu = window->menuBar()->findChild<QMenu*>();
        QVERIFY(menu != nullptr);
        QCOMPARE(menu->font().pixelSize(), ZoomedFont(DefaultFont(), 2.0).pixelSize());

        form.setZoom(1.0);
        QCOMPARE(form.button->geometry(), button);
        QCOMPARE(form.plain->geometry(), label);
        QCOMPARE(window->size(), whole);
        QCOMPARE(window->menuBar()->height(), barHeight);
        // The drawing must match its copy taken before zooming pixel for pixel, not just in size.
        QCOMPARE(form.surface().image(), picture);
        QCOMPARE(form.button->style(), QApplication::style());
        QCOMPARE(form.plain->font().pixelSize(), DefaultFont().pixelSize());
        form.unload();
    }

    // Run-time places follow the zoom: a label moved while zoomed lands where it would at 1.
    void runTimePlacesFollowTheZoom() {
        // setLeft(300) and setWidth(600) are in twips, so at zoom 2 the label lands at Scaled(300,
        // 150, 600, 300, 2.0). It keeps those twips when the zoom returns to 1.
        ProbeForm form(2.0);
        form.show();
        form.plain->setLeft(300.0F);
        form.plain->setWidth(600.0F);
        QCOMPARE(form.plain->geometry(), Scaled(300, 150, 600, 300, 2.0));
        form.setZoom(1.0);
        QCOMPARE(form.plain->geometry(), Scaled(300, 150, 600, 300, 1.0));
        form.unload();
    }

    // The zoom is kept between loads.
    void keptBetweenLoads() {
        ProbeForm form(1.0);
        // Set before the form is shown, yet the window opens at 1.5, and a second show() after
        // unload keeps it.
        form.setZoom(1.5);
        form.show();
        QCOMPARE(form.window()->zoom(), 1.5);
        QCOMPARE(form.button->geometry(), Scaled(240, 900, 1095, 375, 1.5));
        form.unload();
        form.show();
        QCOMPARE(form.button->geometry(), Scaled(240, 900, 1095, 375, 1.5));
        form.unload();
    }
};

// QTEST_MAIN creates the QApplication and runs every private slot.
QTEST_MAIN(ZoomTest)
#include "zoom_test.moc"
