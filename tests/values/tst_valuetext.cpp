// SPDX-License-Identifier: MIT
#include "dialogs/calculatorengine.h"
#include "sysutils/datetext.h"
#include "sysutils/exceptions.h"
#include "sysutils/formatsettings.h"
#include "sysutils/numbertext.h"
#include "testmain.h"

#include <QLocale>
#include <QTest>
#include <cmath>
#include <limits>

// The date and number texts and the calculator's working, with regional settings given
// explicitly, so the results do not depend on the machine's locale.
class TestValueText : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls the `_data` slot just before the test slot of the same name, then runs that
    // test once per row. The pairing is by name alone, so renaming one half leaves the test
    // without its table.
    void settingsFromLocale_data();
    void settingsFromLocale();
    void dayNumbers_data();
    void dayNumbers();
    void dateText_data();
    void dateText();
    void dateTextOfNoDay_data();
    void dateTextOfNoDay();
    void numberText_data();
    void numberText();
    void numberReading_data();
    void numberReading();
    void calculatorKeys_data();
    void calculatorKeys();
    void calculatorAccept_data();
    void calculatorAccept();
};

// The columns after `locale` hold expected values. The test refers to them by the strings given
// here, so a renamed column must also be renamed there.
void TestValueText::settingsFromLocale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QChar>("dateSeparator");
    QTest::addColumn<QChar>("decimalSeparator");
    QTest::addColumn<QString>("longMonthName");

    QTest::newRow("no regional settings") << "C"
                                          << "m/d/yy" << QChar('/') << QChar('.') << "January";
    // The long month name is the form used beside a day number, "января", not the standalone
    // "январь".
    QTest::newRow("Russian") << "ru_RU"
                             << "dd.MM.yyyy" << QChar('.') << QChar(',') << "января";
    QTest::newRow("US") << "en_US"
                        << "M/d/yy" << QChar('/') << QChar('.') << "January";
    // Quoted text and direction marks are not the separator.
    QTest::newRow("Bulgarian") << "bg_BG"
                               << "d.MM.yy 'г'." << QChar('.') << QChar(',') << "януари";
    // The right-to-left marks (U+200F) stay in the pattern, yet the separator must still come out
    // as the slash that follows the first one. The decimal separator is the Arabic one, U+066B.
    QTest::newRow("Egyptian Arabic")
        << "ar_EG"
        << "d\u200F/M\u200F/yyyy" << QChar('/') << QChar(u'\u066B') << "يناير";
}

void TestValueText::settingsFromLocale()
{
    QFETCH(QString, locale);
    const TFormatSettings settings = TFormatSettings::FromLocale(QLocale(locale));
    QTEST(settings.ShortDateFormat, "pattern");
    QTEST(settings.DateSeparator, "dateSeparator");
    QTEST(settings.DecimalSeparator, "decimalSeparator");
    // `value(0)` yields an empty string when the list is empty, so missing month names show up as
    // a failed comparison, not as an out-of-range access.
    QTEST(settings.LongMonthNames.value(0), "longMonthName");
    QCOMPARE(settings.LongDayNames.size(), 7);
    QCOMPARE(settings.ShortMonthNames.size(), 12);
}

// Day numbers count from 30 December 1899, with the time of day as the fraction. An invalid
// `QDate()` in the second column means the number has no day.
void TestValueText::dayNumbers_data()
{
    QTest::addColumn<double>("number");
    QTest::addColumn<QDate>("day");

    QTest::newRow("day 0") << 0.0 << QDate(1899, 12, 30);
    QTest::newRow("stored first day") << 42032.0 << QDate(2015, 1, 28);
    QTest::newRow("time of day dropped") << 42032.75 << QDate(2015, 1, 28);
    // The fraction is cut toward zero: -1.25 becomes -1, which is 29 December. Rounding down would
    // give -2 and 28 December.
    QTest::newRow("before day 0, with a time") << -1.25 << QDate(1899, 12, 29);
    // The two ends of the accepted range, years 1 to 9999, are both inclusive; the rows "before
    // year 1" and "after year 9999" lie one day outside them.
    QTest::newRow("first of year 1") << -693593.0 << QDate(1, 1, 1);
    QTest::newRow("last of year 9999") << 2958465.0 << QDate(9999, 12, 31);
    QTest::newRow("before year 1") << -693594.0 << QDate();
    QTest::newRow("after year 9999") << 2958466.0 << QDate();
    // NaN and infinity have no whole-number part to convert, so they must be turned away before
    // any cast to an integer.
    QTest::newRow("not a number") << std::nan("") << QDate();
    QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << QDate();
}

void TestValueText::dayNumbers()
{
    QFETCH(double, number);
    QFETCH(QDate, day);
    // Two invalid dates compare equal, so this line also checks the rows that expect no day.
    QCOMPARE(DateTimeToQDate(number), day);
    // The way back gives the whole day only: 42032.75 becomes 28 January 2015, which returns as
    // 42032. An invalid date has no number to compare.
    if (day.isValid())
        QCOMPARE(QDateToDateTime(day), std::trunc(number));
}

// The locale supplies the names and the date separator, while the pattern is passed on its own and
// need not be the locale's.
void TestValueText::dateText_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QString>("text");

    // A day above 12 makes a swapped day and month visible in the results.
    const QDate day(2015, 1, 28); // a Wednesday
    QTest::newRow("Russian") << "ru_RU"
                             << "dd.MM.yyyy" << day << "28.01.2015";
    QTest::newRow("US") << "en_US"
                        << "M/d/yyyy" << day << "1/28/2015";
    QTest::newRow("two-digit year") << "en_GB"
                                    << "dd/MM/yy" << day << "28/01/15";
    QTest::newRow("defaults") << "C"
                              << "m/d/yy" << day << "1/28/15";
    // A slash in the pattern stands for the date separator of the settings, here a point. A
    // hyphen, as in the next row, is copied as it is.
    QTest::newRow("slash is the separator") << "ru_RU"
                                            << "dd/mm/yy" << day << "28.01.15";
    QTest::newRow("letters in either case") << "ru_RU"
                                            << "DD-Mm-YYYY" << day << "28-01-2015";
    // A single `y` still gives two digits, so 2009 becomes "09", while single `d` and `m` are not
    // padded.
    QTest::newRow("no leading zeros") << "ru_RU"
                                      << "d.m.y" << QDate(2009, 3, 5) << "5.3.09";
    // Three letters give the short name; four or more give the long one. The month row below
    // follows the same rule.
    QTest::newRow("day names") << "ru_RU"
                               << "ddd, dddd, ddddd" << day << "ср, среда, среда";
    QTest::newRow("month names") << "ru_RU"
                                 << "mmm mmmm mmmmm" << day << "янв. января января";
    // Three or more `y` give four digits, padded with zeros: year 5 becomes "0005".
    QTest::newRow("four-digit year") << "C"
                                     << "yyy|yyyyy" << QDate(5, 6, 7) << "0005|0005";
    // Either kind of quote protects its text and is itself dropped: `d/m` and `yy` come out
    // literally, and only the last `d` becomes 28.
    QTest::newRow("quoted text") << "C"
                                 << "'d/m' \"yy\" d" << day << "d/m yy 28";
    // A quote that is never closed protects the rest of the pattern, so `y/m` stays literal.
    QTest::newRow("unterminated quote") << "C"
                                        << "d 'y/m" << day << "28 y/m";
    // Time letters are not fields here. Unquoted Latin letters other than those for day, month and
    // year come out as capitals.
    QTest::newRow("other letters upper-cased") << "C"
                                               << "d.m hh:nn tt" << day << "28.1 HH:NN TT";
    QTest::newRow("other characters kept") << "ru_RU"
                                           << "d.mm.yy 'г'. №" << day << "28.01.15 г. №";
    // The limit applies to the result, not the pattern: 200 pattern characters would expand to
    // 400, and the cut at 255 leaves 25 whole names with their spaces plus "Wedne".
    QTest::newRow("at most 255 characters") << "C" << QString("dddd ").repeated(40) << day
                                            << QString("Wednesday ").repeated(40).left(255);
}

void TestValueText::dateText()
{
    QFETCH(QString, locale);
    QFETCH(QString, pattern);
    QFETCH(QDate, day);
    const TFormatSettings settings = TFormatSettings::FromLocale(QLocale(locale));
    // `QTEST` compares with the current row's value in the named column, so "text" needs no
    // `QFETCH`.
    QTEST(FormatDateText(pattern, day, settings), "text");
}

// Where `DateTimeToQDate` answers with an invalid date, `DateToStr` must throw, so a caller cannot
// mistake the failure for a date text.
void TestValueText::dateTextOfNoDay_data()
{
    QTest::addColumn<double>("number");
    QTest::newRow("not a number") << std::nan("");
    QTest::newRow("far beyond year 9999") << 1e12;
}

void TestValueText::dateTextOfNoDay()
{
    QFETCH(double, number);
    QVERIFY_THROWS_EXCEPTION(Exception, DateToStr(number, TFormatSettings::Defaults()));
}

// `precision` counts significant digits, not decimals. E in the row names is the power of ten of
// the first digit.
void TestValueText::numberText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("precision");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<QString>("text");

    const QChar comma(',');
    QTest::newRow("0") << 0.0 << 15 << comma << "0";
    // Negative zero must lose its sign, or a result of nothing would read "-0".
    QTest::newRow("negative zero") << -0.0 << 15 << comma << "0";
    QTest::newRow("1.5") << 1.5 << 15 << comma << "1,5";
    QTest::newRow("1.5 with a point") << 1.5 << 15 << QChar('.') << "1.5";
    QTest::newRow("1/3") << 1.0 / 3 << 15 << comma << "0,333333333333333";
    QTest::newRow("2/3 rounds up") << 2.0 / 3 << 15 << comma << "0,666666666666667";
    QTest::newRow("12.5") << 12.5 << 15 << comma << "12,5";
    QTest::newRow("no thousands separator") << -1234567.25 << 15 << comma << "-1234567,25";
    // The sum is stored as about 0.30000000000000004. Rounding to 15 digits leaves only trailing
    // zeros after the 3, and these are dropped.
    QTest::newRow("0.1 + 0.2") << 0.1 + 0.2 << 15 << comma << "0,3";
    // This row and the next mark the lower limit of plain notation: an E of -5 is still written
    // out, -6 takes an exponent.
    QTest::newRow("E = -5 is plain") << 0.00001 << 15 << comma << "0,00001";
    QTest::newRow("E = -6 has an exponent") << -0.000001 << 15 << comma << "-1E-6";
    QTest::newRow("2.5E-7") << 2.5e-7 << 15 << comma << "2,5E-7";
    QTest::newRow("15 digits are plain") << 123456789012345.0 << 15 << comma << "123456789012345";
    QTest::newRow("rounding to 15 digits") << 999999999999999.4 << 15 << comma << "999999999999999";
    // Rounding has to come before the choice of notation. The value has 15 digits before the
    // point, but rounds up to 1000000000000000, whose E of 15 calls for an exponent.
    QTest::newRow("rounding up into E = 15") << 999999999999999.6 << 15 << comma << "1E15";
    QTest::newRow("1E15") << 1e15 << 15 << comma << "1E15";
    QTest::newRow("1E20") << 1e20 << 15 << comma << "1E20";
    QTest::newRow("mantissa with a fraction")
        << 123456789012345678.0 << 15 << comma << "1,23456789012346E17";
    QTest::newRow("largest double")
        << std::numeric_limits<double>::max() << 15 << comma << "1,79769313486232E308";
    QTest::newRow("smallest double")
        << std::numeric_limits<double>::denorm_min() << 15 << comma << "4,94065645841247E-324";
    // The upper limit of plain notation moves with the precision: E is 5 here, beyond four digits,
    // so the value is rounded to 1,235 and given an exponent. At 15 digits it would be plain.
    QTest::newRow("fewer digits") << 123456.0 << 4 << comma << "1,235E5";
    QTest::newRow("infinite") << -std::numeric_limits<double>::infinity() << 15 << comma << "-Inf";
}

void TestValueText::numberText()
{
    QFETCH(double, value);
    QFETCH(int, precision);
    QFETCH(QChar, separator);
    QTEST(FloatToText(value, precision, separator), "text");
}

// The texts are read with a comma as the decimal separator. Rejected rows expect 0 as the value.
void TestValueText::numberReading_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<double>("value");

    QTest::newRow("typed with a trailing zero") << "1,50" << true << 1.5;
    // Digits on one side of the separator are enough, as this row and the next show; a separator
    // alone is rejected further down.
    QTest::newRow("separator last") << "-1," << true << -1.0;
    QTest::newRow("separator first") << ",5" << true << 0.5;
    QTest::newRow("exponent") << "-1E-6" << true << -1e-6;
    QTest::newRow("15 digits") << "0,333333333333333" << true << 0.333333333333333;
    QTest::newRow("point under a comma setting") << "1.5" << false << 0.0;
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("sign only") << "-" << false << 0.0;
    QTest::newRow("separator only") << "," << false << 0.0;
    QTest::newRow("exponent without digits") << "1E" << false << 0.0;
    QTest::newRow("space") << " 1" << false << 0.0;
    QTest::newRow("words") << "Error" << false << 0.0;
    // A well-formed number too large for a double is refused, not read as infinity.
    QTest::newRow("beyond a double") << "1E400" << false << 0.0;
}

void TestValueText::numberReading()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    // Starting from 0 lets the rejected rows compare `value` without reading an uninitialised
    // variable.
    double value = 0;
    QCOMPARE(TextToFloat(text, QChar(','), &value), valid);
    QTEST(value, "value");
}

namespace {

// The engine's keys by the captions the calculator window shows.
CalculatorEngine::Key keyNamed(const QString &caption)
{
    using K = CalculatorEngine::Key;
    // "-" is subtraction and "±" the sign change, so a negative operand in a key sequence is typed
    // as "4 ±", never "-4".
    static const QHash<QString, K> keys{
        {"0", K::Digit0},        {"1", K::Digit1},       {"2", K::Digit2},
        {"3", K::Digit3},        {"4", K::Digit4},       {"5", K::Digit5},
        {"6", K::Digit6},        {"7", K::Digit7},       {"8", K::Digit8},
        {"9", K::Digit9},        {",", K::Decimal},      {"±", K::Sign},
        {"+", K::Add},           {"-", K::Subtract},     {"*", K::Multiply},
        {"/", K::Divide},        {"=", K::Equals},       {"%", K::Percent},
        {"sqrt", K::Sqrt},       {"1/x", K::Reciprocal}, {"<-", K::Backspace},
        {"C", K::Clear},         {"MP", K::MemoryAdd},   {"MS", K::MemoryStore},
        {"MR", K::MemoryRecall}, {"MC", K::MemoryClear},
    };
    const auto found = keys.find(caption);
    // A mistyped caption in a table stops the whole program, because skipping the key would test a
    // different sequence from the one written.
    if (found == keys.end())
        qFatal("no calculator key %s", qPrintable(caption));
    return *found;
}

// Presses `keys`, captions separated by spaces; a run of digits types each digit.
void pressAll(CalculatorEngine &engine, const QString &keys)
{
    // Skipping empty parts makes an empty string press nothing, which the rows on the start value
    // rely on.
    for (const QString &caption : keys.split(u' ', Qt::SkipEmptyParts)) {
        // The comma counts as part of a run, so "1,50" is typed as four keys. "1/x" also starts
        // with a digit but contains other characters, so it stays one caption.
        const bool digits = caption.size() > 1
            && std::all_of(caption.begin(), caption.end(),
                           [](QChar c) { return c.isDigit() || c == u','; });
        if (digits) {
            for (QChar c : caption)
                engine.press(keyNamed(QString(c)));
        } else {
            engine.press(keyNamed(caption));
        }
    }
}

} // namespace

// `display` and `memory` are the state after the last key. A new engine is built for each row, so
// nothing carries over between rows.
void TestValueText::calculatorKeys_data()
{
    QTest::addColumn<double>("start");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("display");
    QTest::addColumn<double>("memory");

    QTest::newRow("start at 0") << 0.0 << ""
                                << "0" << 0.0;
    QTest::newRow("start value shown") << 1.0 / 3 << ""
                                       << "0,333333333333333" << 0.0;
    QTest::newRow("a digit replaces the start value") << 1.0 / 3 << "7"
                                                      << "7" << 0.0;
    QTest::newRow("1 / 3 =") << 0.0 << "1 / 3 ="
                             << "0,333333333333333" << 0.0;
    QTest::newRow("leading zeros") << 0.0 << "0 0 7"
                                   << "7" << 0.0;
    QTest::newRow("decimal key first") << 0.0 << ", 5"
                                       << "0,5" << 0.0;
    QTest::newRow("one decimal separator") << 0.0 << "1 , 5 , 2"
                                           << "1,52" << 0.0;
    // The last four of the 19 digits are ignored, not rounded in.
    QTest::newRow("15 characters at most") << 0.0 << "1234567890123456789"
                                           << "123456789012345" << 0.0;
    // Zero, comma and 13 decimals fill the 15 characters, so the remaining four digits are
    // dropped.
    QTest::newRow("the separator counts") << 0.0 << "0,12345678901234567"
                                          << "0,1234567890123" << 0.0;
    // The minus takes the display to 16 characters, but the 15 digits already fill the entry, so
    // the 6 is ignored.
    QTest::newRow("minus not counted") << 0.0 << "123456789012345 ± 6"
                                       << "-123456789012345" << 0.0;
    QTest::newRow("sign of 0") << 0.0 << "0 ±"
                               << "0" << 0.0;
    QTest::newRow("sign of a result") << 0.0 << "2 + 3 = ±"
                                      << "-5" << 0.0;
    QTest::newRow("backspace") << 0.0 << "1 2 3 <- <-"
                               << "1" << 0.0;
    QTest::newRow("backspace to 0") << 0.0 << "5 ± <- <-"
                                    << "0" << 0.0;
    QTest::newRow("backspace leaves results") << 0.0 << "1 / 4 = <-"
                                              << "0,25" << 0.0;
    // There is no operator precedence: (2 + 3) * 4 is 20, where precedence would give 14.
    QTest::newRow("left to right") << 0.0 << "2 + 3 * 4 ="
                                   << "20" << 0.0;
    QTest::newRow("operator shows the step") << 0.0 << "2 + 3 *"
                                             << "5" << 0.0;
    // The second operator replaces the first without calculating: 2 * 3 is 6. Carrying out the
    // addition first would give (2 + 2) * 3, or 12.
    QTest::newRow("operator replaced") << 0.0 << "2 + * 3 ="
                                       << "6" << 0.0;
    // With no second operand typed, the displayed 2 serves as one: 2 + 2.
    QTest::newRow("= takes the display") << 0.0 << "2 + ="
                                         << "4" << 0.0;
    // The first `=` uses up the pending addition, so the second leaves 5 and does not add 3 again.
    QTest::newRow("= does not repeat") << 0.0 << "2 + 3 = ="
                                       << "5" << 0.0;
    QTest::newRow("result starts a chain") << 0.0 << "2 + 3 = * 2 ="
                                           << "10" << 0.0;
    // After + or -, percent takes its share of the first operand: 10 % of 200 is 20. The display
    // shows that amount, and `=` then adds or subtracts it.
    QTest::newRow("percent of the first operand") << 0.0 << "200 + 10 %"
                                                  << "20" << 0.0;
    QTest::newRow("adding a percentage") << 0.0 << "200 + 10 % ="
                                         << "220" << 0.0;
    QTest::newRow("taking off a percentage") << 0.0 << "200 - 10 % ="
                                             << "180" << 0.0;
    // After * or /, percent only divides by 100: 200 * 0,1 is 20 and, in the next row, 200 / 0,1
    // is 2000. Taking 10 % of 200 first would give 4000 and 10.
    QTest::newRow("multiplying by a percentage") << 0.0 << "200 * 10 % ="
                                                 << "20" << 0.0;
    QTest::newRow("dividing by a percentage") << 0.0 << "200 / 10 % ="
                                              << "2000" << 0.0;
    QTest::newRow("percent alone") << 0.0 << "50 %"
                                   << "0,5" << 0.0;
    // The root applies to the displayed 9 alone and leaves the addition pending: 2 + 3.
    QTest::newRow("sqrt") << 0.0 << "2 + 9 sqrt ="
                          << "5" << 0.0;
    QTest::newRow("1/x") << 0.0 << "4 1/x"
                         << "0,25" << 0.0;
    QTest::newRow("ten to the 20th") << 0.0 << "100000000000 * 1000000000 ="
                                     << "1E20" << 0.0;
    QTest::newRow("a digit after exponent notation") << 0.0 << "100000000000 * 1000000000 = 7"
                                                     << "7" << 0.0;
    QTest::newRow("minus one millionth") << 0.0 << "1 ± / 1000000 ="
                                         << "-1E-6" << 0.0;
    QTest::newRow("division by 0") << 0.0 << "1 / 0 ="
                                   << "Error" << 0.0;
    QTest::newRow("square root of a negative") << 0.0 << "4 ± sqrt"
                                               << "Error" << 0.0;
    QTest::newRow("1/x of 0") << 0.0 << "0 1/x"
                              << "Error" << 0.0;
    // Each `* =` squares the display, since `=` takes it as the second operand: about 1E15 grows
    // to 1E30, 1E60, 1E120 and 1E240, and the fifth square exceeds a double.
    QTest::newRow("overflow") << 0.0 << "999999999999999 * = * = * = * = * ="
                              << "Error" << 0.0;
    // `MS` is among the ignored keys, so memory stays 0 as well as the display staying "Error".
    QTest::newRow("keys ignored in the error state") << 0.0 << "1 / 0 = 5 + MS MR ± <-"
                                                     << "Error" << 0.0;
    QTest::newRow("C after an error") << 0.0 << "1 / 0 = C"
                                      << "0" << 0.0;
    QTest::newRow("C drops the pending operation") << 0.0 << "2 + C 3 ="
                                                   << "3" << 0.0;
    // `C` clears the entry but not the memory, so `MR` brings the 5 back.
    QTest::newRow("memory store and recall") << 0.0 << "5 MS C MR"
                                             << "5" << 5.0;
    QTest::newRow("memory add") << 0.0 << "5 MS 2 MP C MR"
                                << "7" << 7.0;
    QTest::newRow("a digit after MS starts anew") << 0.0 << "5 MS 6"
                                                  << "6" << 5.0;
    // `MC` still works in the error state, unlike `MS`. The final `MR` proves it by recalling 0
    // instead of the stored 5.
    QTest::newRow("memory clear in the error state") << 0.0 << "5 MS 1 / 0 = MC C MR"
                                                     << "0" << 0.0;
}

void TestValueText::calculatorKeys()
{
    QFETCH(double, start);
    QFETCH(QString, keys);
    CalculatorEngine engine(start, 0, QChar(','));
    pressAll(engine, keys);
    QTEST(engine.display(), "display");
    // The error flag and the "Error" text must agree in both directions, whichever row is running.
    QCOMPARE(engine.isError(), engine.display() == u"Error");
    QTEST(engine.memory(), "memory");
}

void TestValueText::calculatorAccept_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("display");
    QTest::addColumn<double>("value");

    QTest::newRow("typed 1,50") << "1,50" << true << "1,5" << 1.5;
    // Accepting does not carry out the waiting addition: the result is the displayed 3, not 5.
    QTest::newRow("pending operation dropped") << "2 + 3" << true << "3" << 3.0;
    QTest::newRow("value as displayed")
        << "2 / 3 =" << true << "0,666666666666667" << 0.666666666666667;
    // With its leading zero the entry is exactly 15 characters long. Accepting rewrites it in the
    // number text's own notation, hence the exponent.
    QTest::newRow("typed exponent range") << ",0000000000001" << true << "1E-13" << 1e-13;
    QTest::newRow("negative zero") << "0,0 ±" << true << "0" << 0.0;
    // The -1 is the test's own starting value: a refused `accept` must leave the caller's variable
    // untouched.
    QTest::newRow("refused in the error state") << "1 / 0 =" << false << "Error" << -1.0;
}

void TestValueText::calculatorAccept()
{
    QFETCH(QString, keys);
    CalculatorEngine engine(0, 0, QChar(','));
    pressAll(engine, keys);
    double value = -1;
    // `accept` has to run before the display is read, because it also rewrites the display, as
    // from "1,50" to "1,5".
    QTEST(engine.accept(&value), "accepted");
    QTEST(engine.display(), "display");
    QTEST(value, "value");
    // Negative zero compares equal to 0, so the check above cannot see it; only the sign bit shows
    // it. Other negative values pass.
    QVERIFY(!std::signbit(value) || value != 0);
}

// The class is declared in a .cpp file, so the moc include after this line is needed to define its
// meta-object; without it the program does not link.
PLATFORM_TEST_MAIN(TestValueText)
#include "tst_valuetext.moc"
