// SPDX-License-Identifier: MIT
#include "fontwindow.h"

#include "dialogs/colorbox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScopedValueRollback>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The texts of Qt's own font dialog, so that its translations apply.
QString qtText(const char *text)
{
    return QCoreApplication::translate("QFontDialog", text);
}

// WeightRole and SlantRole sit on the items of the style list, SystemRole on the entries of the
// script box. The script box keeps its character set under Qt::UserRole, the default role of
// addItem() and currentData(), so SystemRole must differ from that one.
constexpr int WeightRole = Qt::UserRole;
constexpr int SlantRole = Qt::UserRole + 1;
constexpr int SystemRole = Qt::UserRole + 2;

struct Script
{
    QFontDatabase::WritingSystem system;
    int charSet;
};

// The order here is the order of the entries in the script box. The first script a family supports
// is also the one selected when the wanted script is not among them.
constexpr Script scripts[] = {
    {QFontDatabase::Latin, ANSI_CHARSET},
    {QFontDatabase::Greek, GREEK_CHARSET},
    {QFontDatabase::Cyrillic, RUSSIAN_CHARSET},
    {QFontDatabase::Hebrew, HEBREW_CHARSET},
    {QFontDatabase::Arabic, ARABIC_CHARSET},
    {QFontDatabase::Thai, THAI_CHARSET},
    {QFontDatabase::Vietnamese, VIETNAMESE_CHARSET},
    {QFontDatabase::SimplifiedChinese, GB2312_CHARSET},
    {QFontDatabase::TraditionalChinese, CHINESEBIG5_CHARSET},
    {QFontDatabase::Japanese, SHIFTJIS_CHARSET},
    {QFontDatabase::Korean, HANGEUL_CHARSET},
    {QFontDatabase::Symbol, SYMBOL_CHARSET},
};

// The script a character set writes; the Latin sets for other regions share the Latin entry.
QFontDatabase::WritingSystem systemOf(int charSet)
{
    switch (charSet) {
    case EASTEUROPE_CHARSET:
    case TURKISH_CHARSET:
    case BALTIC_CHARSET:
        return QFontDatabase::Latin;
    default:
        break;
    }
    for (const Script &script : scripts) {
        if (script.charSet == charSet)
            return script.system;
    }
    // No row of the table has Any, so for an unlisted character set fillScripts() finds no wanted
    // entry and leaves the first one selected.
    return QFontDatabase::Any;
}

struct StyleEntry
{
    QString name;
    int weight;
    QFont::Style slant;
};

bool operator<(const StyleEntry &a, const StyleEntry &b)
{
    // Lighter before heavier, upright before slanted, "Bold" before "Condensed Bold".
    return std::tuple(a.weight, int(a.slant), a.name.size(), a.name)
        < std::tuple(b.weight, int(b.slant), b.name.size(), b.name);
}

// Rounds to whole points and never goes below 1: 9.75 gives "10", 0.3 gives "1".
QString sizeText(double points)
{
    return QString::number(std::max(1L, std::lround(points)));
}

} // namespace

// The order of the calls at the end matters. layOut() puts the parentless widgets into the window,
// which then owns them; the families are filled in before any slot is connected; and
// setDescription() comes last, because it relies on the connections to copy the selected items
// into the edit lines.
FontWindow::FontWindow(QWidget *parent)
    : QDialog(parent)
    , m_familyEdit(new QLineEdit)
    , m_familyList(new QListWidget)
    , m_styleEdit(new QLineEdit)
    , m_styleList(new QListWidget)
    , m_sizeEdit(new QLineEdit)
    , m_sizeList(new QListWidget)
    , m_strikeOut(new QCheckBox(qtText("Stri&keout")))
    , m_underline(new QCheckBox(qtText("&Underline")))
    , m_color(new ColorBox)
    , m_script(new QComboBox)
    , m_sample(new QLabel)
    , m_buttons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel))
{
    setWindowTitle(qtText("Select Font"));
    m_buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    setSizeGripEnabled(true);
    m_familyEdit->setObjectName(QStringLiteral("familyEdit"));
    m_familyList->setObjectName(QStringLiteral("familyList"));
    m_styleEdit->setObjectName(QStringLiteral("styleEdit"));
    m_styleList->setObjectName(QStringLiteral("styleList"));
    m_sizeEdit->setObjectName(QStringLiteral("sizeEdit"));
    m_sizeList->setObjectName(QStringLiteral("sizeList"));
    m_strikeOut->setObjectName(QStringLiteral("strikeOut"));
    m_underline->setObjectName(QStringLiteral("underline"));
    m_color->setObjectName(QStringLiteral("colorBox"));
    m_script->setObjectName(QStringLiteral("scriptBox"));
    m_sample->setObjectName(QStringLiteral("sample"));

    // Limits only the form: up to four digits, then at most one point or comma with two decimals.
    // An empty line passes too, so typedSize() still has to check for a number and its range.
    m_sizeEdit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral(R"(\d{0,4}([.,]\d{0,2})?)")), m_sizeEdit));

    layOut();
    fillFamilies();
    connectParts();
    setDescription(TFont());
}

void FontWindow::layOut()
{
    auto *grid = new QGridLayout(this);
    const auto addColumn
        = [this, grid](int column, const QString &caption, QLineEdit *edit, QListWidget *list) {
              auto *label = new QLabel(caption);
              label->setBuddy(edit);
              grid->addWidget(label, 0, column);
              grid->addWidget(edit, 1, column);
              grid->addWidget(list, 2, column);
              list->setAccessibleName(QString(caption).remove(u'&'));
              // Without the filter, eventFilter() would not see the arrow keys pressed in this
              // line.
              edit->installEventFilter(this);
          };
    addColumn(0, qtText("&Font"), m_familyEdit, m_familyList);
    addColumn(1, qtText("Font st&yle"), m_styleEdit, m_styleList);
    addColumn(2, qtText("&Size"), m_sizeEdit, m_sizeList);
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(2, 1);
    // Only the row of the lists takes up extra height when the window grows.
    grid->setRowStretch(2, 1);

    auto *effects = new QGroupBox(qtText("Effects"));
    auto *effectsLayout = new QVBoxLayout(effects);
    effectsLayout->addWidget(m_strikeOut);
    effectsLayout->addWidget(m_underline);
    auto *colorLabel = new QLabel(tr("&Color:"));
    colorLabel->setBuddy(m_color);
    effectsLayout->addWidget(colorLabel);
    effectsLayout->addWidget(m_color);
    effectsLayout->addStretch();
    grid->addWidget(effects, 3, 0);

    auto *sampleBox = new QGroupBox(qtText("Sample"));
    auto *sampleLayout = new QVBoxLayout(sampleBox);
    // A large size shows a part of the sample rather than growing the dialog.
    m_sample->setAlignment(Qt::AlignCenter);
    m_sample->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    m_sample->setMinimumHeight(60);
    sampleLayout->addWidget(m_sample);
    auto *scriptLabel = new QLabel(qtText("Wr&iting System"));
    scriptLabel->setBuddy(m_script);
    sampleLayout->addWidget(scriptLabel);
    sampleLayout->addWidget(m_script);
    grid->addWidget(sampleBox, 3, 1, 1, 2);
    grid->addWidget(m_buttons, 4, 0, 1, 3);
}

// Two members keep the slots from answering each other. m_filling is set while lists are rebuilt
// by code, so the row and script slots do nothing until the rebuild is complete. m_typingInto
// names the edit line whose text must stay as typed while a matching item is selected below it.
void FontWindow::connectParts()
{
    // The size line is handled separately further down, since a size need not be in its list to be
    // valid. textEdited reports only the user's typing, so the setText() calls below do not come
    // back here.
    for (auto [edit, list] :
         {std::pair(m_familyEdit, m_familyList), std::pair(m_styleEdit, m_styleList)}) {
        connect(edit, &QLineEdit::textEdited, this,
                [this, edit = edit, list = list] { typedInto(edit, list); });
    }
    for (auto [edit, list] :
         {std::pair(m_familyEdit, m_familyList), std::pair(m_styleEdit, m_styleList),
          std::pair(m_sizeEdit, m_sizeList)}) {
        connect(list, &QListWidget::currentItemChanged, this,
                [this, edit = edit](QListWidgetItem *item) {
                    // This runs during m_filling as well, which is how a rebuilt list gets its new
                    // selection into the edit line. A null item, as when a list is cleared, leaves
                    // the text alone.
                    if (item && edit != m_typingInto)
                        edit->setText(item->text());
                });
    }
    connect(m_familyList, &QListWidget::currentRowChanged, this, [this] {
        if (!m_filling)
            familyChanged();
    });
    connect(m_styleList, &QListWidget::currentRowChanged, this, [this] {
        if (m_filling)
            return;
        // Only a style the user picked becomes the wanted one; a substitute selected by
        // fillStyles() is kept out by m_filling. Going from a family with "Light" to one without
        // it and back therefore selects "Light" again.
        if (const QListWidgetItem *current = m_styleList->currentItem()) {
            m_wantedStyle = current->text();
            m_wantedWeight = current->data(WeightRole).toInt();
            m_wantedSlant = current->data(SlantRole).toInt();
        }
        {
            // The sizes on offer can depend on the style. The guard holds back the size list's own
            // slot, leaving the one refresh() below.
            QScopedValueRollback filling(m_filling, true);
            fillSizes();
        }
        refresh();
    });
    connect(m_sizeEdit, &QLineEdit::textEdited, this, [this] {
        {
            // Selecting a size normally rewrites the line; this keeps text such as "12,0" from
            // turning into "12" under the cursor.
            QScopedValueRollback typing(m_typingInto, m_sizeEdit);
            selectTypedSize();
        }
        // Needed even when no row changes: going from 10.5 to 10.7 selects nothing in either case,
        // yet alters the sample.
        refresh();
    });
    connect(m_sizeList, &QListWidget::currentRowChanged, this, [this] {
        if (!m_filling)
            refresh();
    });
    connect(m_script, &QComboBox::currentIndexChanged, this, [this] {
        if (m_filling)
            return;
        // Remembered so that fillScripts() looks for the same script in the next family.
        m_charSet = m_script->currentData().toInt();
        refresh();
    });
    for (QCheckBox *box : {m_strikeOut, m_underline})
        connect(box, &QCheckBox::toggled, this, &FontWindow::refresh);
    // Neither this slot nor the check boxes' looks at m_filling, so refresh() can run in the
    // middle of setDescription(), the first time even before the script box has an entry. What
    // refresh() calls must cope with that.
    connect(m_color, &QComboBox::currentIndexChanged, this, &FontWindow::refresh);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Each step feeds the next: the family decides the styles, family and style decide the sizes, the
// size text decides the selected size, and m_charSet decides the script. m_given is kept for
// description(), which starts from it.
void FontWindow::setDescription(const TFont &font)
{
    m_given = font;
    {
        QScopedValueRollback filling(m_filling, true);
        const QFont shown = font.toQFont(QApplication::font());

        QList<QListWidgetItem *> found
            = m_familyList->findItems(shown.family(), Qt::MatchFixedString);
        // The font may name a family that is not installed; QFontInfo then tells which one is
        // really used in its place.
        if (found.isEmpty())
            found = m_familyList->findItems(QFontInfo(shown).family(), Qt::MatchFixedString);
        // As a last resort the first family is taken. On an empty list item(0) is null, which
        // leaves nothing selected, and the edit line has to be cleared by hand.
        m_familyList->setCurrentItem(found.isEmpty() ? m_familyList->item(0) : found.first());
        if (!m_familyList->currentItem())
            m_familyEdit->clear();

        // The description knows only bold and italic, so these stand for the exact weight and
        // slant. The style name is cleared because a name left from an earlier choice would win
        // over both in fillStyles().
        m_wantedWeight = font.Style.testFlag(TFont::fsBold) ? QFont::Bold : QFont::Normal;
        m_wantedSlant
            = font.Style.testFlag(TFont::fsItalic) ? QFont::StyleItalic : QFont::StyleNormal;
        m_wantedStyle.clear();
        fillStyles();

        // pixelSize() is -1 for a font set in points, which then gives its size directly. At 96
        // pixels per inch, 13 pixels would be 13 * 72 / 96 = 9.75 points.
        const double points = shown.pixelSize() > 0
            ? shown.pixelSize() * 72.0 / TFont::PixelsPerInch
            : shown.pointSizeF();
        // description() compares the edit line with this text to see whether the size was left
        // alone. At 96 pixels per inch, 15 pixels are 11.25 points and show as "11", but 11 points
        // are only 14.67 pixels, so the height could not be won back from the text.
        m_givenSizeText = sizeText(points);
        m_sizeEdit->setText(m_givenSizeText);
        // Comes after the text is set, because the selected row is looked up from it.
        fillSizes();

        m_strikeOut->setChecked(font.Style.testFlag(TFont::fsStrikeOut));
        m_underline->setChecked(font.Style.testFlag(TFont::fsUnderline));
        const QColor color = ColorToQColor(font.Color, QApplication::palette());
        m_color->setColor(color.isValid() ? color : QApplication::palette().color(QPalette::Text));

        m_charSet = font.CharSet;
        fillScripts();
    }
    refresh();
}

// Builds the font from the selected items, not from the text beside them: with "Ari" typed and
// "Arial" selected, the family is "Arial". Parts with no selection or no valid size are left at
// the defaults of QFont. It changes nothing, so refresh() can call it at any time for the sample.
TFont FontWindow::description() const
{
    QFont face;
    if (const QListWidgetItem *family = m_familyList->currentItem())
        face.setFamilies({family->text()});
    if (const QListWidgetItem *style = m_styleList->currentItem()) {
        face.setWeight(QFont::Weight(style->data(WeightRole).toInt()));
        face.setStyle(QFont::Style(style->data(SlantRole).toInt()));
    }
    if (const std::optional<double> points = typedSize())
        face.setPointSizeF(*points);
    face.setUnderline(m_underline->isChecked());
    face.setStrikeOut(m_strikeOut->isChecked());

    TFont chosen = QFontToFont(face, m_given);
    // Points are rounded for the edit line: a size left as shown keeps its exact height.
    if (m_given.Height != 0 && m_sizeEdit->text() == m_givenSizeText)
        chosen.Height = m_given.Height;
    // The box is empty only while the first setDescription() is still under way; the given
    // character set serves until then.
    chosen.CharSet = m_script->count() > 0 ? m_script->currentData().toInt() : m_given.CharSet;
    chosen.Color = QColorToColor(m_color->color());
    return chosen;
}

void FontWindow::fillFamilies()
{
    QStringList families;
    for (const QString &family : QFontDatabase::families()) {
        if (!QFontDatabase::isPrivateFamily(family))
            families.append(family);
    }
    // Sorting ignores case, so families starting with a small letter are not pushed behind "Z".
    families.sort(Qt::CaseInsensitive);
    families.removeDuplicates();
    m_familyList->addItems(families);
}

// Styles go before sizes, because fillSizes() asks for the sizes of the style selected by then.
// The guard turns the many selection changes into a single refresh().
void FontWindow::familyChanged()
{
    {
        QScopedValueRollback filling(m_filling, true);
        fillStyles();
        fillSizes();
        fillScripts();
    }
    refresh();
}

// Callers must hold m_filling: otherwise selecting a row here would pass for the user's choice and
// overwrite the wanted style, weight and slant.
void FontWindow::fillStyles()
{
    m_styleList->clear();
    const QListWidgetItem *familyItem = m_familyList->currentItem();
    if (!familyItem) {
        // An empty style line makes matches() fail, which disables the OK button.
        m_styleEdit->clear();
        return;
    }
    const QString family = familyItem->text();

    std::vector<StyleEntry> entries;
    for (const QString &name : QFontDatabase::styles(family)) {
        // Only weight and slant are read from this font, so the size of 12 has no bearing on the
        // result.
        const QFont face = QFontDatabase::font(family, name, 12);
        entries.push_back({name, face.weight(), face.style()});
    }
    // Faces the family lacks are drawn from its others, emboldened or slanted.
    const auto has = [&entries](bool bold, bool slanted) {
        return std::any_of(entries.begin(), entries.end(), [=](const StyleEntry &e) {
            // DemiBold and heavier count as bold, and oblique counts as slanted like italic.
            return (e.weight >= QFont::DemiBold) == bold
                && (e.slant != QFont::StyleNormal) == slanted;
        });
    };
    // All three are determined before anything is added, so an added style cannot hide another
    // missing one. A family with just "Regular" and "Bold" gains "Italic" and "Bold Italic".
    const bool bold = has(true, false), italic = has(false, true), boldItalic = has(true, true);
    if (!italic)
        entries.push_back({QStringLiteral("Italic"), QFont::Normal, QFont::StyleItalic});
    if (!bold)
        entries.push_back({QStringLiteral("Bold"), QFont::Bold, QFont::StyleNormal});
    if (!boldItalic)
        entries.push_back({QStringLiteral("Bold Italic"), QFont::Bold, QFont::StyleItalic});
    std::sort(entries.begin(), entries.end());

    // The style asked for by name, or else the nearest in weight with the same slant.
    int best = -1;
    int bestDistance = INT_MAX;
    for (int i = 0; i < int(entries.size()); ++i) {
        const StyleEntry &e = entries[size_t(i)];
        auto *item = new QListWidgetItem(e.name, m_styleList);
        item->setData(WeightRole, e.weight);
        item->setData(SlantRole, int(e.slant));
        const bool sameSlant
            = (e.slant != QFont::StyleNormal) == (m_wantedSlant != QFont::StyleNormal);
        // A name match gives -1 and beats everything. Otherwise the 10000 for a different slant
        // outweighs any difference in weight: with bold italic (700) wanted, a DemiBold Italic
        // (600) scores 100, an Italic (400) 300 and an upright Bold 10000, so DemiBold Italic is
        // taken.
        const int distance = e.name.compare(m_wantedStyle, Qt::CaseInsensitive) == 0
            ? -1
            : std::abs(e.weight - m_wantedWeight) + (sameSlant ? 0 : 10000);
        // On a tie the earlier entry stays, which after sorting is the lighter one: with 400
        // wanted, 300 wins over 500.
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    // The list has at least one entry, since missing kinds were added above, so best is a valid
    // row.
    m_styleList->setCurrentRow(best);
}

// Callers hold m_filling, so that neither clearing nor selecting triggers a refresh() halfway.
void FontWindow::fillSizes()
{
    m_sizeList->clear();
    const QListWidgetItem *family = m_familyList->currentItem();
    const QListWidgetItem *style = m_styleList->currentItem();
    QList<int> sizes
        = family && style ? QFontDatabase::pointSizes(family->text(), style->text()) : QList<int>();
    // Also covers the case of no family or style being selected.
    if (sizes.isEmpty())
        sizes = QFontDatabase::standardSizes();
    for (int size : sizes)
        m_sizeList->addItem(QString::number(size));
    // The size survives a change of family or style, even one the new list lacks. When this runs
    // because a family is being typed, the rollback puts that edit line back into m_typingInto
    // afterwards.
    QScopedValueRollback typing(m_typingInto, m_sizeEdit);
    selectTypedSize();
}

// Callers set m_typingInto to the size line first, or the selected item would replace its text.
void FontWindow::selectTypedSize()
{
    const std::optional<double> points = typedSize();
    QListWidgetItem *match = nullptr;
    // Only whole sizes are looked up: cutting 10.5 down to 10 would select a row that is not the
    // size in use.
    if (points && *points == std::floor(*points)) {
        const QList<QListWidgetItem *> found
            = m_sizeList->findItems(QString::number(int(*points)), Qt::MatchExactly);
        if (!found.isEmpty())
            match = found.first();
    }
    // With no match this passes null and removes the selection, and the typed size still counts.
    m_sizeList->setCurrentItem(match);
}

// Reads m_charSet as the wanted set and leaves in it the set of the entry selected. Callers must
// hold m_filling: the first entry added becomes current at once, and the box's slot would
// overwrite m_charSet before the wanted entry is reached.
void FontWindow::fillScripts()
{
    m_script->clear();
    const QListWidgetItem *family = m_familyList->currentItem();
    const QList<QFontDatabase::WritingSystem> systems = family
        ? QFontDatabase::writingSystems(family->text())
        : QList<QFontDatabase::WritingSystem>();
    const QFontDatabase::WritingSystem wanted = systemOf(m_charSet);
    for (const Script &script : scripts) {
        if (!systems.contains(script.system))
            continue;
        // The script of the current character set keeps that very set (Central European...).
        m_script->addItem(QFontDatabase::writingSystemName(script.system),
                          script.system == wanted ? m_charSet : script.charSet);
        // The character set alone would not do for refresh(), which needs the writing system to
        // choose the sample text.
        m_script->setItemData(m_script->count() - 1, int(script.system), SystemRole);
        if (script.system == wanted)
            m_script->setCurrentIndex(m_script->count() - 1);
    }
    // This entry has no SystemRole data, which reads as 0, the value of Any, so refresh() shows
    // the Latin sample.
    if (m_script->count() == 0)
        m_script->addItem(QFontDatabase::writingSystemName(QFontDatabase::Any), m_charSet);
    // When the family lacks the wanted script, the set of the first entry takes its place and is
    // the wanted one from then on: Greek followed by a family with only Latin leaves ANSI_CHARSET.
    m_charSet = m_script->currentData().toInt();
}

// Brings the sample and the OK button in line with the current input and touches no selection, so
// slots can end with it without setting off another round.
void FontWindow::refresh()
{
    const TFont chosen = description();
    // The sample goes through the same description the dialog returns, so it shows the result and
    // not just the input.
    m_sample->setFont(chosen.toQFont(QApplication::font()));
    QPalette palette = m_sample->palette();
    palette.setColor(QPalette::WindowText, m_color->color());
    m_sample->setPalette(palette);
    const auto system = QFontDatabase::WritingSystem(m_script->currentData(SystemRole).toInt());
    m_sample->setText(system == QFontDatabase::Latin || system == QFontDatabase::Any
                          ? QStringLiteral("AaBbYyZz")
                          : QFontDatabase::writingSystemSample(system));
    // The size needs only a valid number, not a row in its list, unlike family and style.
    const bool valid = matches(m_familyEdit, m_familyList) && matches(m_styleEdit, m_styleList)
        && typedSize().has_value();
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(valid);
}

bool FontWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Up, down and the page keys in an edit line move through the list below it.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        const bool moves = key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp
            || key == Qt::Key_PageDown;
        // For any other watched object this is null and the event takes its normal course.
        QListWidget *list = watched == m_familyEdit ? m_familyList
            : watched == m_styleEdit                ? m_styleList
            : watched == m_sizeEdit                 ? m_sizeList
                                                    : nullptr;
        if (moves && list) {
            // The list moves its selection, and its connection writes the new item into the edit
            // line, as m_typingInto is not set here. Returning true keeps the line from handling
            // the key as well.
            QCoreApplication::sendEvent(list, event);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void FontWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The lists were filled while hidden: bring what they show into view.
    for (QListWidget *list : {m_familyList, m_styleList, m_sizeList}) {
        if (QListWidgetItem *current = list->currentItem())
            list->scrollToItem(current, QAbstractItemView::PositionAtCenter);
    }
}

// Selects the item the text stands for and leaves the text as typed. If nothing fits, or the line
// is empty, the old item stays selected and refresh() disables OK through matches().
void FontWindow::typedInto(QLineEdit *edit, QListWidget *list)
{
    {
        // Names this line only: typing a family still lets the style line be rewritten by the
        // selection in the rebuilt style list.
        QScopedValueRollback typing(m_typingInto, edit);
        const QString text = edit->text();
        // A full match, ignoring case, goes first, so that a longer name higher up in the list
        // cannot win over the exact one.
        QList<QListWidgetItem *> found = list->findItems(text, Qt::MatchFixedString);
        if (found.isEmpty() && !text.isEmpty())
            found = list->findItems(text, Qt::MatchStartsWith);
        if (!found.isEmpty())
            list->setCurrentItem(found.first());
    }
    refresh();
}

std::optional<double> FontWindow::typedSize() const
{
    QString text = m_sizeEdit->text();
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double points = text.toDouble(&ok);
    if (!ok || points < MinSize || points > MaxSize)
        return std::nullopt;
    return points;
}

// The text has to be the beginning of the selected item. "ari" with "Arial" selected passes;
// "Arix" does not, although typedInto() left "Arial" selected.
bool FontWindow::matches(QLineEdit *edit, QListWidget *list) const
{
    const QListWidgetItem *item = list->currentItem();
    return item && !edit->text().isEmpty()
        && item->text().startsWith(edit->text(), Qt::CaseInsensitive);
}
