// SPDX-License-Identifier: MIT
#pragma once

#include "graphics/font.h"

#include <QDialog>
#include <optional>

class ColorBox;
class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QListWidget;

// The font dialog's window: the faces, their styles and their sizes, each an edit line over a
// list; the effects (strike-out, underline, text colour); the script, which names the character
// set; and a sample that shows the choice as the text will look.
class FontWindow : public QDialog
{
    Q_OBJECT

public:
    explicit FontWindow(QWidget *parent = nullptr);

    // Shows `font`. The face "default", height 0 and a default colour show the platform's own.
    void setDescription(const TFont &font);
    // The choice. Quality and orientation, which the dialog does not show, stay as given; so
    // does the height while the size is left as shown.
    TFont description() const;

    // The sizes the size edit line takes, in points.
    static constexpr double MinSize = 1;
    static constexpr double MaxSize = 1638;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void layOut();
    void connectParts();
    void fillFamilies();
    void familyChanged();
    void fillStyles();
    void fillSizes();
    void selectTypedSize();
    void fillScripts();
    void refresh();
    void typedInto(QLineEdit *edit, QListWidget *list);
    std::optional<double> typedSize() const;
    bool matches(QLineEdit *edit, QListWidget *list) const;

    QLineEdit *m_familyEdit;
    QListWidget *m_familyList;
    QLineEdit *m_styleEdit;
    QListWidget *m_styleList;
    QLineEdit *m_sizeEdit;
    QListWidget *m_sizeList;
    QCheckBox *m_strikeOut;
    QCheckBox *m_underline;
    ColorBox *m_color;
    QComboBox *m_script;
    QLabel *m_sample;
    QDialogButtonBox *m_buttons;

    TFont m_given;
    QString m_givenSizeText;
    int m_charSet = DEFAULT_CHARSET;
    // The style last asked for: a face that lacks it shows the nearest one.
    QString m_wantedStyle;
    int m_wantedWeight = QFont::Normal;
    int m_wantedSlant = QFont::StyleNormal;
    // Set while lists are refilled, and while the user types into an edit line (which the
    // list then follows, rather than the other way round).
    bool m_filling = false;
    QLineEdit *m_typingInto = nullptr;
};
