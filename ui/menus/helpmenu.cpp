/*
 * Builds the Help menu and its two dialogs. The keyboard dialog joins fixed HTML tables of the
 * windows' keys with a table of menu shortcuts. That table is read from the live menu bar when the
 * dialog opens, following submenus recursively. The about dialog shows a heading with the version,
 * and the licence texts read from resources in a read-only fixed-width view. Both dialogs open
 * window-modal through open, carry object names and delete themselves when closed.
 */
#include "helpmenu.h"

#include "formwindow.h"
#include "korlanversion.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <utility>
#include <vector>

namespace korlan {

namespace {

struct KeyRow {
    const char* keys;
    const char* action;
};

// The strategy window's keys, as its controls handle them.
const std::vector<KeyRow> StrategyKeys{
    {"Tab, Shift+Tab",
     "move the focus: Exit, Simulate..., first cut-off, second start, second cut-off, First Lap"},
    {"Left, Up", "move the slider with the focus back by a hundredth of the lap"},
    {"Right, Down", "move it on by a hundredth of the lap"},
    {"Page Up, Page Down", "move it back or on by a tenth of the lap"},
    {"Home, End", "move it to the start or the end of the lap"},
    {"Space", "press the button with the focus, or tick and untick First Lap"},
    {"Enter", "press the button with the focus (Exit when the window opens)"},
    {"Alt+S", "Simulate...: replay the last lap over the circuit"},
    {"Alt+X, Esc", "Exit: end the program"},
    {"Alt+F, Alt+E, Alt+T, Alt+V, Alt+H", "open the File, Edit, Strategy, View or Help menu"},
};

// The other windows' keys.
const std::vector<KeyRow> OtherWindowKeys{
    {"Enter, Alt+G", "introduction: Go on to the strategy window"},
    {"Enter, Alt+B", "lap replay: Back to the strategy window"},
};

// Both cells are HTML-escaped, so characters such as "<" in a key name or menu text show as
// written.
QString Row(const QString& keys, const QString& action) {
    return QStringLiteral("<tr><td style=\"padding-right: 16px\"><b>%1</b></td><td>%2</td></tr>")
        .arg(keys.toHtmlEscaped(), action.toHtmlEscaped());
}

QString Table(const std::vector<KeyRow>& rows) {
    QString html = QStringLiteral("<table>");
    for (const KeyRow& row : rows) {
        html += Row(QString::fromUtf8(row.keys), QString::fromUtf8(row.action));
    }
    return html + QStringLiteral("</table>");
}

// Submenus nest only as deep as the menus are built.
void AddShortcuts(const QMenu& menu, const QString& path, // NOLINT(misc-no-recursion)
                  QString& rows) {
    // Each entry is named by its path from the top menu with the mnemonic ampersands removed:
    // "Open &Recent" under "&File" becomes "File → Open Recent". Submenus are followed rather than
    // listed, and entries without shortcuts, separators among them, add no row.
    for (const QAction* action : menu.actions()) {
        const QString name =
            path + QStringLiteral(" \u2192 ") + action->text().remove(QLatin1Char('&'));
        if (action->menu() != nullptr) {
            AddShortcuts(*action->menu(), name, rows);
            continue;
        }
        QStringList keys;
        // All shortcuts of an entry are listed in the platform's native notation, so Redo's two
        // keys appear in one row, joined by a comma.
        for (const QKeySequence& shortcut : action->shortcuts()) {
            keys.append(shortcut.toString(QKeySequence::NativeText));
        }
        if (!keys.isEmpty()) {
            rows += Row(keys.join(QStringLiteral(", ")), name);
        }
    }
}

QString ResourceText(const QString& path) {
    QFile file(path);
    // A resource that cannot be opened gives empty text, so the licence view then shows only the
    // headings around it.
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

// A modal box over `parent` with `body` and a Close button, deleted once closed.
QDialog* TextBox(QWidget* parent, const QString& title) {
    // Deleted on close, so each call builds a fresh dialog and nothing has to keep a pointer to
    // it.
    auto* box = new QDialog(parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle(title);
    return box;
}

QDialogButtonBox* CloseButton(QDialog* box) {
    // The Close button emits rejected, which closes the box through reject.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, box);
    QObject::connect(buttons, &QDialogButtonBox::rejected, box, &QDialog::reject);
    return buttons;
}

} // namespace

QString KeyboardText(const QMenuBar* menus) {
    QString html = QStringLiteral("<p><b>Strategy window</b></p>") + Table(StrategyKeys) +
                   QStringLiteral("<p><b>Other windows</b></p>") + Table(OtherWindowKeys);
    QString rows;
    // With no menu bar only the two fixed tables are shown, and the menu heading is left out
    // whenever no shortcut was found.
    if (menus != nullptr) {
        for (const QAction* action : menus->actions()) {
            if (action->menu() != nullptr) {
                AddShortcuts(*action->menu(), action->text().remove(QLatin1Char('&')), rows);
            }
        }
    }
    if (!rows.isEmpty()) {
        html += QStringLiteral("<p><b>Menu shortcuts</b></p><table>") + rows +
                QStringLiteral("</table>");
    }
    return html;
}

QString AboutText() {
    // The version is taken from KorlanVersion, read as Latin-1.
    return QStringLiteral("<p><b>Korlan %1</b></p>"
                          "<p>Plans the engine strategy of a low-consumption competition car "
                          "over one lap of a circuit.</p>"
                          "<p>Copyright (c) 2026 the Korlan developers.<br>"
                          "Released under the MIT licence; the default circuit's data under "
                          "its own MIT notice (below).</p>")
        .arg(QString::fromLatin1(KorlanVersion));
}

QString LicenceText() {
    // Korlan's licence comes first, then the default circuit's note and licence, each under its
    // own plain-text heading.
    return QStringLiteral("Korlan\n======\n\n") +
           ResourceText(QStringLiteral(":/licences/LICENSE")) +
           QStringLiteral("\n\nDefault circuit (CASTEL99.CIR)\n"
                          "==============================\n\n"
                          "The plan geometry of the circuit comes from the bacinger/f1-circuits "
                          "data set (file circuits/fr-1969.geojson), projected to local metres and "
                          "resampled to 100 points; the heights are synthetic.\n\n") +
           ResourceText(QStringLiteral(":/licences/LICENSE-bacinger-f1-circuits.md"));
}

void ShowKeyboardHelp(QWidget* parent, const QMenuBar* menus) {
    QDialog* box = TextBox(parent, QStringLiteral("Keyboard"));
    box->setObjectName(QStringLiteral("dlgKeyboard"));
    auto* layout = new QVBoxLayout(box);
    auto* text = new QLabel(KeyboardText(menus), box);
    text->setObjectName(QStringLiteral("lblKeys"));
    // Rich text is set explicitly, so the HTML tables are rendered and not shown as markup.
    text->setTextFormat(Qt::RichText);
    layout->addWidget(text);
    layout->addWidget(CloseButton(box));
    box->open();
}

void ShowAbout(QWidget* parent) {
    QDialog* box = TextBox(parent, QStringLiteral("About Korlan"));
    box->setObjectName(QStringLiteral("dlgAbout"));
    auto* layout = new QVBoxLayout(box);
    auto* heading = new QLabel(AboutText(), box);
    heading->setObjectName(QStringLiteral("lblAbout"));
    heading->setWordWrap(true);
    layout->addWidget(heading);
    auto* licence = new QPlainTextEdit(LicenceText(), box);
    licence->setObjectName(QStringLiteral("txtLicence"));
    licence->setReadOnly(true);
    licence->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Lines are not wrapped, so the licence keeps its column layout; longer lines scroll sideways.
    licence->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Room for the licences' 80 columns beside the scroll bar.
    const QFontMetrics metrics(licence->font());
    // For example, with a fixed font 8 pixels wide and a 16-pixel scroll bar, the minimum width is
    // 82 × 8 + 16 = 672 pixels, and the height is 20 line spacings.
    licence->setMinimumSize(metrics.horizontalAdvance(QString(82, QLatin1Char('M'))) +
                                licence->style()->pixelMetric(QStyle::PM_ScrollBarExtent),
                            metrics.lineSpacing() * 20);
    layout->addWidget(licence);
    layout->addWidget(CloseButton(box));
    box->open();
}

void AddHelpMenu(toolkit::FormWindow& window) {
    QMenu* help = window.addMenu(QStringLiteral("&Help"));
    if (help == nullptr) {
        return;
    }
    help->setObjectName(QStringLiteral("mnuHelp"));
    QAction* keyboard = help->addAction(QStringLiteral("&Keyboard"));
    keyboard->setObjectName(QStringLiteral("mnuKeyboard"));
    // HelpContents is the platform's standard help key, F1 on most desktops.
    keyboard->setShortcut(QKeySequence(QKeySequence::HelpContents));
    QObject::connect(keyboard, &QAction::triggered, help,
                     [&window] { ShowKeyboardHelp(&window, window.menuBar()); });
    help->addSeparator();
    QAction* about = help->addAction(QStringLiteral("&About Korlan"));
    about->setObjectName(QStringLiteral("mnuAbout"));
    QObject::connect(about, &QAction::triggered, help, [&window] { ShowAbout(&window); });
}

} // namespace korlan
