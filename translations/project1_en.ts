<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>CalculatorDisplay</name>
    <message>
        <source>Display</source>
        <translation>Display</translation>
    </message>
</context>
<context>
    <name>CalculatorKeyNames</name>
    <message>
        <source>Decimal separator</source>
        <translation>Decimal separator</translation>
    </message>
    <message>
        <source>Change sign</source>
        <translation>Change sign</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>Subtract</source>
        <translation>Subtract</translation>
    </message>
    <message>
        <source>Multiply</source>
        <translation>Multiply</translation>
    </message>
    <message>
        <source>Divide</source>
        <translation>Divide</translation>
    </message>
    <message>
        <source>Equals</source>
        <translation>Equals</translation>
    </message>
    <message>
        <source>Percent</source>
        <translation>Percent</translation>
    </message>
    <message>
        <source>Square root</source>
        <translation>Square root</translation>
    </message>
    <message>
        <source>Reciprocal</source>
        <translation>Reciprocal</translation>
    </message>
    <message>
        <source>Backspace</source>
        <translation>Backspace</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>Memory add</source>
        <translation>Memory add</translation>
    </message>
    <message>
        <source>Memory store</source>
        <translation>Memory store</translation>
    </message>
    <message>
        <source>Memory recall</source>
        <translation>Memory recall</translation>
    </message>
    <message>
        <source>Memory clear</source>
        <translation>Memory clear</translation>
    </message>
</context>
<context>
    <name>CalculatorWindow</name>
    <message>
        <source>Memory</source>
        <translation>Memory</translation>
    </message>
</context>
<context>
    <name>CalendarDayGrid</name>
    <message>
        <source>%1, adjacent month</source>
        <comment>a day of the month before or after</comment>
        <translation>%1, adjacent month</translation>
    </message>
</context>
<context>
    <name>CalendarWindow</name>
    <message>
        <source>Previous month</source>
        <translation>Previous month</translation>
    </message>
    <message>
        <source>Next month</source>
        <translation>Next month</translation>
    </message>
    <message>
        <source>Year</source>
        <translation>Year</translation>
    </message>
</context>
<context>
    <name>ColorBox</name>
    <message>
        <source>Black</source>
        <translation>Black</translation>
    </message>
    <message>
        <source>Maroon</source>
        <translation>Maroon</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>Green</translation>
    </message>
    <message>
        <source>Olive</source>
        <translation>Olive</translation>
    </message>
    <message>
        <source>Navy</source>
        <translation>Navy</translation>
    </message>
    <message>
        <source>Purple</source>
        <translation>Purple</translation>
    </message>
    <message>
        <source>Teal</source>
        <translation>Teal</translation>
    </message>
    <message>
        <source>Gray</source>
        <translation>Gray</translation>
    </message>
    <message>
        <source>Silver</source>
        <translation>Silver</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>Red</translation>
    </message>
    <message>
        <source>Lime</source>
        <translation>Lime</translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation>Yellow</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>Blue</translation>
    </message>
    <message>
        <source>Fuchsia</source>
        <translation>Fuchsia</translation>
    </message>
    <message>
        <source>Aqua</source>
        <translation>Aqua</translation>
    </message>
    <message>
        <source>White</source>
        <translation>White</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Custom</translation>
    </message>
</context>
<context>
    <name>DateToStr</name>
    <message>
        <source>%1 is not a valid date</source>
        <translation>%1 is not a valid date</translation>
    </message>
</context>
<context>
    <name>ErrorBox</name>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Question</source>
        <translation>Question</translation>
    </message>
</context>
<context>
    <name>FileReader</name>
    <message>
        <source>The file &quot;%1&quot; reports no size and holds more than %2 bytes: too much to read</source>
        <translation>The file &quot;%1&quot; reports no size and holds more than %2 bytes: too much to read</translation>
    </message>
</context>
<context>
    <name>FontWindow</name>
    <message>
        <source>&amp;Color:</source>
        <translation>&amp;Color:</translation>
    </message>
</context>
<context>
    <name>InPlaceWriter</name>
    <message>
        <source>Stream write error; the old content of &quot;%1&quot; could not be put back and is kept in &quot;%2&quot;</source>
        <translation>Stream write error; the old content of &quot;%1&quot; could not be put back and is kept in &quot;%2&quot;</translation>
    </message>
</context>
<context>
    <name>PictureDescription</name>
    <message>
        <source>No picture</source>
        <translation>No picture</translation>
    </message>
    <message numerus="yes">
        <source>%1, %2 by %n pixels</source>
        <comment>file name, width by height</comment>
        <translation>
            <numerusform>%1, %2 by %n pixel</numerusform>
            <numerusform>%1, %2 by %n pixels</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>PictureReader</name>
    <message>
        <source>The file is too large to be a picture: %1 bytes (at most %2)</source>
        <translation>The file is too large to be a picture: %1 bytes (at most %2)</translation>
    </message>
    <message>
        <source>The file is too large to be a picture: more than %1 bytes</source>
        <translation>The file is too large to be a picture: more than %1 bytes</translation>
    </message>
    <message>
        <source>The picture is too large to load: %1 x %2 pixels (at most %3 megapixels)</source>
        <translation>The picture is too large to load: %1 x %2 pixels (at most %3 megapixels)</translation>
    </message>
    <message>
        <source>The picture file is damaged: %1 bytes cannot hold a picture of %2 x %3 pixels</source>
        <translation>The picture file is damaged: %1 bytes cannot hold a picture of %2 x %3 pixels</translation>
    </message>
    <message>
        <source>The picture file is incomplete or damaged</source>
        <translation>The picture file is incomplete or damaged</translation>
    </message>
</context>
<context>
    <name>TImage</name>
    <message>
        <source>Picture</source>
        <translation>Picture</translation>
    </message>
</context>
<context>
    <name>TMemo</name>
    <message>
        <source>Text</source>
        <translation>Text</translation>
    </message>
</context>
<context>
    <name>TMemoLines</name>
    <message>
        <source>Not enough memory to open file &quot;%1&quot;</source>
        <translation>Not enough memory to open file &quot;%1&quot;</translation>
    </message>
</context>
<context>
    <name>TPicture</name>
    <message>
        <source>Cannot convert the picture to %1: %2</source>
        <translation>Cannot convert the picture to %1: %2</translation>
    </message>
    <message>
        <source>Not enough memory to convert the picture to %1</source>
        <translation>Not enough memory to convert the picture to %1</translation>
    </message>
</context>
</TS>
