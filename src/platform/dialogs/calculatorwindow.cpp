// SPDX-License-Identifier: MIT
#include "calculatorwindow.h"

#include "dialogs/calculatorannouncement.h"
#include "dialogs/calculatordisplay.h"
#include "dialogs/calculatorkeynames.h"
#include "dialogs/calculatorpictures.h"

#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>
#include <array>
#include <optional>

namespace {

// Builds the calculator's fixed-size window from a table of keys and sends clicks and typed
// characters to one engine. Both kinds of input end in press(), which changes the engine and then
// calls refresh() to copy its state to the display and the memory indicator. The engine holds the
// calculation; the widgets merely mirror it. Pictures are drawn once the keys have their places,
// and again when the palette or style changes, because their colours depend on how the style
// paints each key.
constexpr QSize clientSize(242, 159);
constexpr int margin = 6;
constexpr int keyWidth = 34;
constexpr int keyHeight = 21;
constexpr int columnStep = keyWidth + 4;
constexpr int rowStep = keyHeight + 4;
constexpr int firstRowTop = 35;
// Column 0 is the memory column; the other keys start a little further right.
constexpr int firstMainColumnLeft = margin + keyWidth + 10;

// A wide key also covers the gaps between the columns it spans. Backspace at row 0, column 1, span
// 2 starts at x = 6 + 34 + 10 = 50 and is 34 * 2 + 4 * 1 = 72 wide. Column 5 starts at 50 + 4 * 38
// = 202 and ends at 236, which leaves the 6 pixel margin in a window 242 wide.
QRect keyRect(int row, int column, int span)
{
    const int left = column == 0 ? margin : firstMainColumnLeft + (column - 1) * columnStep;
    return {left, firstRowTop + row * rowStep,
            keyWidth * span + (columnStep - keyWidth) * (span - 1), keyHeight};
}

// One row of the key table. Span and picture have defaults, so plain keys omit both, while a key
// with a picture has to spell out its span first.
struct KeyPlace
{
    // Must end in a null character, because fromUtf16 is called without a length.
    const char16_t *caption;
    CalculatorEngine::Key key;
    int row;
    int column;
    int span = 1;
    std::optional<CalculatorPicture> picture = std::nullopt;
};

using Key = CalculatorEngine::Key;
using Picture = CalculatorPicture;

// The decimal key (caption empty here) is captioned with the regional separator.
constexpr std::array keyPlaces{
    KeyPlace{u"<-", Key::Backspace, 0, 1, 2},
    KeyPlace{u"C", Key::Clear, 0, 3},
    KeyPlace{u"MP", Key::MemoryAdd, 1, 0},
    KeyPlace{u"7", Key::Digit7, 1, 1},
    KeyPlace{u"8", Key::Digit8, 1, 2},
    KeyPlace{u"9", Key::Digit9, 1, 3},
    KeyPlace{u"/", Key::Divide, 1, 4},
    KeyPlace{u"sqrt", Key::Sqrt, 1, 5},
    KeyPlace{u"MS", Key::MemoryStore, 2, 0},
    KeyPlace{u"4", Key::Digit4, 2, 1},
    KeyPlace{u"5", Key::Digit5, 2, 2},
    KeyPlace{u"6", Key::Digit6, 2, 3},
    KeyPlace{u"*", Key::Multiply, 2, 4, 1, Picture::Multiply},
    KeyPlace{u"%", Key::Percent, 2, 5},
    KeyPlace{u"MR", Key::MemoryRecall, 3, 0},
    KeyPlace{u"1", Key::Digit1, 3, 1},
    KeyPlace{u"2", Key::Digit2, 3, 2},
    KeyPlace{u"3", Key::Digit3, 3, 3},
    KeyPlace{u"-", Key::Subtract, 3, 4, 1, Picture::Minus},
    KeyPlace{u"1/x", Key::Reciprocal, 3, 5},
    KeyPlace{u"MC", Key::MemoryClear, 4, 0},
    KeyPlace{u"0", Key::Digit0, 4, 1},
    KeyPlace{u"\u00B1", Key::Sign, 4, 2, 1, Picture::PlusMinus},
    KeyPlace{u"", Key::Decimal, 4, 3},
    KeyPlace{u"+", Key::Add, 4, 4, 1, Picture::Plus},
    KeyPlace{u"=", Key::Equals, 4, 5},
};

// Maps one typed character to its key, or to nothing when the calculator has no use for it, so
// that the caller can hand the event on.
std::optional<CalculatorEngine::Key> keyForCharacter(QChar c, QChar decimalSeparator)
{
    // Relies on the digit keys being consecutive: '7' is 7 past '0' and so gives Digit7.
    if (c >= u'0' && c <= u'9')
        return CalculatorEngine::Key(Key::Digit0 + (c.unicode() - u'0'));
    // Both "." and "," work whatever the region. This test precedes the switch, so the regional
    // separator wins over an operator with the same character.
    if (c == u'.' || c == u',' || c == decimalSeparator)
        return Key::Decimal;
    switch (c.unicode()) {
    case u'+':
        return Key::Add;
    case u'-':
        return Key::Subtract;
    case u'*':
        return Key::Multiply;
    case u'/':
        return Key::Divide;
    case u'%':
        return Key::Percent;
    case u'=':
        return Key::Equals;
    default:
        return std::nullopt;
    }
}

// The colours the style fills `key` with where its picture goes, which may differ from the
// palette's (Fusion lightens its keys and shades them from top to bottom).
QList<QColor> drawnKeyColors(QPushButton *key, const QPalette &palette)
{
    QStyleOptionButton option;
    // Takes the size from the key, so the key must have its geometry before its colours are
    // sampled.
    option.initFrom(key);
    option.palette = palette;
    // Focus and hover come and go, and the picture is not redrawn for them, so it is matched to
    // the key's resting look.
    option.state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver);
    QImage drawn(option.rect.size(), QImage::Format_ARGB32_Premultiplied);
    // Gives any part the bevel leaves transparent the colour of the window behind it.
    drawn.fill(palette.color(QPalette::Window));
    QPainter painter(&drawn);
    key->style()->drawControl(QStyle::CE_PushButtonBevel, &option, &painter, key);
    painter.end();
    // The area the icon will cover, centred on the key. For an icon 16 pixels high on a key 21
    // high, this is rows 3 to 18.
    QRect under(QPoint(), key->iconSize());
    under.moveCenter(drawn.rect().center());
    QList<QColor> colors;
    // Walks down the middle column and keeps each distinct colour once, so a flat key gives a
    // single colour and a shaded one gives several to contrast with.
    for (int y = under.top(); y <= under.bottom(); ++y) {
        const QColor color = drawn.pixelColor(under.center().x(), y);
        if (!colors.contains(color))
            colors.append(color);
    }
    return colors;
}

} // namespace

CalculatorWindow::CalculatorWindow(const QString &title, double value, double memory,
                                   QChar decimalSeparator, int precision, QWidget *owner)
    : QDialog(owner,
              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                  | Qt::MSWindowsFixedSizeDialogHint)
    , m_engine(value, memory, decimalSeparator, precision)
    , m_display(new CalculatorDisplay(this))
    , m_memoryIndicator(new QLabel(this))
    , m_announcement(new CalculatorAnnouncement(this))
{
    setWindowTitle(title);
    QFont keyFont(QStringLiteral("MS Sans Serif"), 8);
    keyFont.setBold(true);
    setFont(keyFont);
    // Keys sit at computed pixel positions with no layout, so the window must not be resized.
    setFixedSize(clientSize);

    m_display->setGeometry(margin, 5, clientSize.width() - 2 * margin, 24);
    m_display->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_display->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_display->setMargin(2);
    // Without this the white Window colour set below would not be painted behind the text.
    m_display->setAutoFillBackground(true);
    QPalette white = m_display->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    m_display->setPalette(white);

    m_memoryIndicator->setAccessibleName(tr("Memory"));
    // Uses the place at row 0, column 0, which the key table leaves free.
    m_memoryIndicator->setGeometry(keyRect(0, 0, 1));
    m_memoryIndicator->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_memoryIndicator->setAlignment(Qt::AlignCenter);

    // Needs the engine for the decimal caption; refresh() then fills in the display and indicator
    // for the starting values.
    addKeys();
    refresh();
}

void CalculatorWindow::addKeys()
{
    for (const KeyPlace &place : keyPlaces) {
        const QString caption = place.key == Key::Decimal ? QString(m_engine.decimalSeparator())
                                                          : QString::fromUtf16(place.caption);
        QPushButton *key
            = addKey(caption, CalculatorKeyName(place.key), place.row, place.column, place.span);
        if (place.picture) {
            // Cleared after addKey has set the accessible name, so the key still has a spoken word
            // once its caption is gone.
            key->setText(QString());
            m_pictured.emplace_back(key, *place.picture);
        }
        connect(key, &QPushButton::clicked, this, [this, k = place.key] { press(k); });
        // showEvent gives this key the focus without a null check, so the table must keep an
        // Equals entry.
        if (place.key == Key::Equals)
            m_equalsKey = key;
    }
    // OK and Cancel act on the dialog rather than the engine, so they are not in the table; they
    // fill columns 4 and 5 of row 0.
    QPushButton *ok = addKey(QStringLiteral("OK"), QStringLiteral("OK"), 0, 4);
    ok->setText(QString());
    m_pictured.emplace_back(ok, CalculatorPicture::Ok);
    connect(ok, &QPushButton::clicked, this, &CalculatorWindow::ok);
    QPushButton *cancel = addKey(QStringLiteral("Cancel"), QStringLiteral("Cancel"), 0, 5);
    cancel->setText(QString());
    m_pictured.emplace_back(cancel, CalculatorPicture::Cancel);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Runs after OK and Cancel exist: they are created last but stand in the top row, so creation
    // order would make Tab reach them at the end.
    orderTabsByPlace();
    drawKeyPictures();
}

// The window's palette, not the keys': while a new one spreads to the children, a key may still
// have the old one.
void CalculatorWindow::drawKeyPictures()
{
    for (const auto &[key, picture] : m_pictured)
        key->setIcon(CalculatorKeyPicture(picture, palette(), drawnKeyColors(key, palette())));
}

// A key that shows `caption` and that screen readers call `name`. Keys take the focus but leave
// Enter and Esc to the window: no key is a default button.
QPushButton *CalculatorWindow::addKey(const QString &caption, const QString &name, int row,
                                      int column, int span)
{
    auto *key = new QPushButton(caption, this);
    key->setAccessibleName(name);
    key->setGeometry(keyRect(row, column, span));
    key->setAutoDefault(false);
    return key;
}

// Tab walks the keys row by row, left to right, as they are read.
void CalculatorWindow::orderTabsByPlace()
{
    QList<QPushButton *> keys = findChildren<QPushButton *>(Qt::FindDirectChildrenOnly);
    // Comparing y before x sorts by row and then by column: "<-", "C", OK, Cancel, then "MP" at
    // the start of the next row.
    std::sort(keys.begin(), keys.end(), [](const QPushButton *a, const QPushButton *b) {
        return std::pair(a->y(), a->x()) < std::pair(b->y(), b->x());
    });
    for (qsizetype i = 1; i < keys.size(); ++i)
        setTabOrder(keys[i - 1], keys[i]);
}

void CalculatorWindow::press(CalculatorEngine::Key key)
{
    m_engine.press(key);
    refresh();
}

void CalculatorWindow::ok()
{
    // The engine may refuse, in which case the window stays open. The refresh comes before the
    // test so that the display shows the engine's state either way.
    const bool accepted = m_engine.accept(&m_value);
    refresh();
    if (accepted)
        accept();
}

void CalculatorWindow::refresh()
{
    const QString shown = m_engine.display();
    // A press that leaves the number unchanged is not announced again.
    if (shown != m_display->text()) {
        m_display->setValueText(shown);
        // The number the window opens with is no news: only changes while it is open are told.
        if (isVisible())
            m_announcement->announce(shown);
    }
    m_memoryIndicator->setText(m_engine.memory() != 0 ? QStringLiteral("M") : QString());
}

// A theme that changes while the window is open changes the pictures' colours with the captions'.
void CalculatorWindow::changeEvent(QEvent *event)
{
    // The base class handles the change first. Before addKeys has run, m_pictured is empty and
    // redrawing does nothing.
    QDialog::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        drawKeyPictures();
}

void CalculatorWindow::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The keypad's Enter carries KeypadModifier, which is masked out so that both Enter keys
    // accept with Ctrl. Ctrl+Shift+Enter does not match and goes to the base class below.
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier) {
        ok();
        return;
    }
    // Keeps shortcuts from being taken as calculator input. Shift is let through, since many
    // keyboard layouts need it for "+", "*" or "%".
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) {
        QDialog::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        press(Key::Equals);
        return;
    // Returning here keeps Esc from QDialog, which would close the window as cancelled.
    case Qt::Key_Escape:
        press(Key::Clear);
        return;
    case Qt::Key_Backspace:
        press(Key::Backspace);
        return;
    default:
        break;
    }
    const QString text = event->text();
    // Keys such as the arrows produce no text and fall through to the base class.
    if (text.size() == 1) {
        if (const auto key = keyForCharacter(text.front(), m_engine.decimalSeparator())) {
            press(*key);
            return;
        }
    }
    QDialog::keyPressEvent(event);
}

void CalculatorWindow::showEvent(QShowEvent *event)
{
    // Centred on the screen, not over the owner; placed once the window exists, when its frame
    // is known.
    QDialog::showEvent(event);
    if (QScreen *shown = screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(shown->availableGeometry().center());
        move(frame.topLeft());
    }
    // Space, like Enter, then gives "=".
    m_equalsKey->setFocus();
}
