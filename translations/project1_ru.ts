<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>CalculatorDisplay</name>
    <message>
        <source>Display</source>
        <translation>Табло</translation>
    </message>
</context>
<context>
    <name>CalculatorKeyNames</name>
    <message>
        <source>Decimal separator</source>
        <translation>Десятичный разделитель</translation>
    </message>
    <message>
        <source>Change sign</source>
        <translation>Смена знака</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Плюс</translation>
    </message>
    <message>
        <source>Subtract</source>
        <translation>Минус</translation>
    </message>
    <message>
        <source>Multiply</source>
        <translation>Умножить</translation>
    </message>
    <message>
        <source>Divide</source>
        <translation>Разделить</translation>
    </message>
    <message>
        <source>Equals</source>
        <translation>Равно</translation>
    </message>
    <message>
        <source>Percent</source>
        <translation>Процент</translation>
    </message>
    <message>
        <source>Square root</source>
        <translation>Квадратный корень</translation>
    </message>
    <message>
        <source>Reciprocal</source>
        <translation>Обратная величина</translation>
    </message>
    <message>
        <source>Backspace</source>
        <translation>Стереть цифру</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Сброс</translation>
    </message>
    <message>
        <source>Memory add</source>
        <translation>Прибавить к памяти</translation>
    </message>
    <message>
        <source>Memory store</source>
        <translation>Записать в память</translation>
    </message>
    <message>
        <source>Memory recall</source>
        <translation>Вызвать из памяти</translation>
    </message>
    <message>
        <source>Memory clear</source>
        <translation>Очистить память</translation>
    </message>
</context>
<context>
    <name>CalculatorWindow</name>
    <message>
        <source>Memory</source>
        <translation>Память</translation>
    </message>
</context>
<context>
    <name>CalendarDayGrid</name>
    <message>
        <source>%1, adjacent month</source>
        <comment>a day of the month before or after</comment>
        <translation>%1, соседний месяц</translation>
    </message>
</context>
<context>
    <name>CalendarWindow</name>
    <message>
        <source>Previous month</source>
        <translation>Предыдущий месяц</translation>
    </message>
    <message>
        <source>Next month</source>
        <translation>Следующий месяц</translation>
    </message>
    <message>
        <source>Year</source>
        <translation>Год</translation>
    </message>
</context>
<context>
    <name>ColorBox</name>
    <message>
        <source>Black</source>
        <translation>Чёрный</translation>
    </message>
    <message>
        <source>Maroon</source>
        <translation>Бордовый</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>Зелёный</translation>
    </message>
    <message>
        <source>Olive</source>
        <translation>Оливковый</translation>
    </message>
    <message>
        <source>Navy</source>
        <translation>Тёмно-синий</translation>
    </message>
    <message>
        <source>Purple</source>
        <translation>Фиолетовый</translation>
    </message>
    <message>
        <source>Teal</source>
        <translation>Сине-зелёный</translation>
    </message>
    <message>
        <source>Gray</source>
        <translation>Серый</translation>
    </message>
    <message>
        <source>Silver</source>
        <translation>Серебристый</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>Красный</translation>
    </message>
    <message>
        <source>Lime</source>
        <translation>Ярко-зелёный</translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation>Жёлтый</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>Синий</translation>
    </message>
    <message>
        <source>Fuchsia</source>
        <translation>Фуксия</translation>
    </message>
    <message>
        <source>Aqua</source>
        <translation>Голубой</translation>
    </message>
    <message>
        <source>White</source>
        <translation>Белый</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Другой</translation>
    </message>
</context>
<context>
    <name>DateToStr</name>
    <message>
        <source>%1 is not a valid date</source>
        <translation>%1 — недопустимая дата</translation>
    </message>
</context>
<context>
    <name>ErrorBox</name>
    <message>
        <source>Information</source>
        <translation>Информация</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Предупреждение</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>Question</source>
        <translation>Вопрос</translation>
    </message>
</context>
<context>
    <name>FileReader</name>
    <message>
        <source>The file &quot;%1&quot; reports no size and holds more than %2 bytes: too much to read</source>
        <translation>Файл &quot;%1&quot; не сообщает своего размера и содержит больше %2 байт: слишком много, чтобы прочитать</translation>
    </message>
</context>
<context>
    <name>FontWindow</name>
    <message>
        <source>&amp;Color:</source>
        <translation>&amp;Цвет:</translation>
    </message>
</context>
<context>
    <name>InPlaceWriter</name>
    <message>
        <source>Stream write error; the old content of &quot;%1&quot; could not be put back and is kept in &quot;%2&quot;</source>
        <translation>Stream write error; прежнее содержимое &quot;%1&quot; вернуть не удалось, оно сохранено в &quot;%2&quot;</translation>
    </message>
</context>
<context>
    <name>PictureDescription</name>
    <message>
        <source>No picture</source>
        <translation>Нет рисунка</translation>
    </message>
    <message numerus="yes">
        <source>%1, %2 by %n pixels</source>
        <comment>file name, width by height</comment>
        <translation>
            <numerusform>%1, %2 на %n пиксель</numerusform>
            <numerusform>%1, %2 на %n пикселя</numerusform>
            <numerusform>%1, %2 на %n пикселей</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>PictureReader</name>
    <message>
        <source>The file is too large to be a picture: %1 bytes (at most %2)</source>
        <translation>Файл слишком велик для рисунка: %1 байт (не больше %2)</translation>
    </message>
    <message>
        <source>The file is too large to be a picture: more than %1 bytes</source>
        <translation>Файл слишком велик для рисунка: больше %1 байт</translation>
    </message>
    <message>
        <source>The picture is too large to load: %1 x %2 pixels (at most %3 megapixels)</source>
        <translation>Рисунок слишком велик, чтобы его загрузить: %1 x %2 пикселей (не больше %3 мегапикселей)</translation>
    </message>
    <message>
        <source>The picture file is damaged: %1 bytes cannot hold a picture of %2 x %3 pixels</source>
        <translation>Файл рисунка повреждён: в %1 байт не может уместиться рисунок %2 x %3 пикселей</translation>
    </message>
    <message>
        <source>The picture file is incomplete or damaged</source>
        <translation>Файл рисунка неполон или повреждён</translation>
    </message>
</context>
<context>
    <name>TImage</name>
    <message>
        <source>Picture</source>
        <translation>Рисунок</translation>
    </message>
</context>
<context>
    <name>TMemo</name>
    <message>
        <source>Text</source>
        <translation>Текст</translation>
    </message>
</context>
<context>
    <name>TMemoLines</name>
    <message>
        <source>Not enough memory to open file &quot;%1&quot;</source>
        <translation>Недостаточно памяти, чтобы открыть файл &quot;%1&quot;</translation>
    </message>
</context>
<context>
    <name>TPicture</name>
    <message>
        <source>Cannot convert the picture to %1: %2</source>
        <translation>Не удаётся преобразовать рисунок в формат %1: %2</translation>
    </message>
    <message>
        <source>Not enough memory to convert the picture to %1</source>
        <translation>Недостаточно памяти, чтобы преобразовать рисунок в формат %1</translation>
    </message>
</context>
</TS>
