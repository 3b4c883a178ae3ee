// SPDX-License-Identifier: MIT
#include "formreader.h"

#include "forms/form.h"
#include "graphics/color.h"
#include "graphics/font.h"
#include "sysutils/exceptions.h"

#include <QAbstractButton>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaMethod>
#include <QMetaProperty>
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>

// Builds a form from JSON by writing each key to a matching property through Qt's meta-object
// system. ReadFormDescriptions finds the resources of the form's class chain, base first, and
// passes each to ReadFormDescription, which parses it and hands the root object to a fresh Reader.
// The Reader applies the form's own settings, then creates the listed components in order, and
// sets the tab order last. The component factory and failure hook are shared by the whole process,
// and the factory must be installed before a description with components is read. A failure
// throws, leaving what was already applied in place.
bool RequireDerivedFormResource = false;

namespace {

ComponentFactory &componentFactory()
{
    // A local static is built on first use, so installing a factory does not depend on the order
    // in which globals are initialised. It starts empty.
    static ComponentFactory factory;
    return factory;
}

HandlerFailureHook &handlerFailureHook()
{
    static HandlerFailureHook hook;
    return hook;
}

// Runs while the exception is still being handled in bindClick's lambda. Nothing around this call
// catches again, so a hook must not throw.
void handlerFailed(std::exception_ptr failure)
{
    if (const HandlerFailureHook &hook = handlerFailureHook())
        hook(failure);
    else
        qCritical("A handler failed, and no error report is installed");
}

// Integer constants that descriptions write by name.
std::optional<int> identToInt(const QString &name)
{
    // Colours are tried first, so "clRed" gives 255. System colours come out as negative integers
    // because their top bit is set.
    if (const std::optional<TColor> color = IdentToColor(name))
        return *color;
    // A character set that is not in this table has to be written as its number.
    static constexpr std::array<std::pair<const char *, int>, 6> charsets{{
        {"ANSI_CHARSET", ANSI_CHARSET},
        {"DEFAULT_CHARSET", DEFAULT_CHARSET},
        {"SYMBOL_CHARSET", SYMBOL_CHARSET},
        {"RUSSIAN_CHARSET", RUSSIAN_CHARSET},
        {"EASTEUROPE_CHARSET", EASTEUROPE_CHARSET},
        {"OEM_CHARSET", OEM_CHARSET},
    }};
    for (const auto &[ident, value] : charsets) {
        if (name == QLatin1String(ident))
            return value;
    }
    return std::nullopt;
}

// Applies one description to one form. An instance is used for a single read, because m_tabOrder
// gathers entries until applyTabOrder uses them at the end.
class Reader
{
public:
    Reader(TForm *form, const QString &source)
        : m_form(form)
        , m_source(source)
    {}

    void read(const QJsonObject &description)
    {
        // QJsonObject iterates in sorted key order, not in the order written. If both ClientHeight
        // and Height are given, Height is applied later and wins.
        for (auto it = description.begin(); it != description.end(); ++it) {
            if (it.key() == QLatin1String("Components"))
                continue;
            applySetting(m_form, it.key(), it.value());
        }
        const QJsonValue components = description.value(QLatin1String("Components"));
        // A missing list is allowed: toArray() then gives an empty array and the loop below does
        // nothing.
        if (!components.isUndefined() && !components.isArray())
            fail(QStringLiteral("Components must be a list"));
        for (const QJsonValue &component : components.toArray())
            readComponent(component);
        // Has to follow the loop, since the controls to be ordered exist only once their
        // components are created.
        applyTabOrder();
    }

private:
    // Being noreturn, it lets convert() and the checks below end in a failure without a dummy
    // return value.
    [[noreturn]] void fail(const QString &what) const
    {
        throw EFormDescriptionError(QStringLiteral("Form description %1: %2").arg(m_source, what));
    }

    // Falls back to the class name, for instance for a form whose own Name has not been applied
    // yet.
    QString nameOf(const QObject *object) const
    {
        return object->objectName().isEmpty()
            ? QString::fromLatin1(object->metaObject()->className())
            : object->objectName();
    }

    void readComponent(const QJsonValue &value)
    {
        if (!value.isObject())
            fail(QStringLiteral("a component must be an object"));
        const QJsonObject settings = value.toObject();
        const QString className = settings.value(QLatin1String("Class")).toString();
        const QString name = settings.value(QLatin1String("Name")).toString();
        // The name is required because setField looks up the form's field by it. A Name that is
        // not a string reads as empty and fails here too.
        if (name.isEmpty())
            fail(QStringLiteral("a component of class \"%1\" has no name").arg(className));
        const ComponentFactory &create = componentFactory();
        // With no factory installed the result is null, so the failure reads the same as for an
        // unknown class.
        QObject *component = create ? create(className, m_form) : nullptr;
        if (!component)
            fail(QStringLiteral("class \"%1\" of %2 not found").arg(className, name));
        // The name is set before the settings so that a failure in one of them can report the
        // component by name.
        component->setObjectName(name);
        setField(name, component);
        for (auto it = settings.begin(); it != settings.end(); ++it) {
            if (it.key() != QLatin1String("Class") && it.key() != QLatin1String("Name"))
                applySetting(component, it.key(), it.value());
        }
        // Loaded() is found by its signature, so it runs only for components that expose it as a
        // slot or invokable method. The direct call comes after the component's settings and
        // finishes before the next component is read.
        const int loaded = component->metaObject()->indexOfMethod("Loaded()");
        if (loaded >= 0)
            component->metaObject()->method(loaded).invoke(component, Qt::DirectConnection);
    }

    // Points the form's field of that name at the component.
    void setField(const QString &name, QObject *component)
    {
        // Fields are found through the meta-object, so a form must declare a Q_PROPERTY for each
        // component its description names.
        const QMetaObject *formClass = m_form->metaObject();
        const int index = formClass->indexOfProperty(name.toUtf8().constData());
        if (index < 0)
            fail(QStringLiteral("the form has no field %1").arg(name));
        const QMetaProperty field = formClass->property(index);
        const QMetaObject *fieldClass = field.metaType().metaObject();
        // The field must be a pointer to the component's class or one of its bases. The write
        // below reinterprets the raw pointer, so without this test a field could end up pointing
        // at an object of the wrong type.
        if (!(field.metaType().flags() & QMetaType::PointerToQObject) || !fieldClass
            || !component->metaObject()->inherits(fieldClass)) {
            fail(QStringLiteral("field %1 cannot refer to a %2")
                     .arg(name, QString::fromLatin1(component->metaObject()->className())));
        }
        // The variant copies the pointer found at &component as the field's own pointer type. This
        // relies on QObject being the first base class, which moc requires, so that both pointers
        // hold the same address.
        if (!field.write(m_form, QVariant(field.metaType(), &component)))
            fail(QStringLiteral("field %1 cannot be set").arg(name));
    }

    void applySetting(QObject *target, const QString &key, const QJsonValue &value)
    {
        // Reached for the form's own Name, since readComponent filters the key out for components.
        // QObject calls the property objectName, so a lookup of "Name" would not find it.
        if (key == QLatin1String("Name")) {
            target->setObjectName(value.toString());
            return;
        }
        // These keys come before the property lookup because they need not exist as Qt properties
        // under these names. Keys not handled there go on to the lookup.
        if (auto *control = qobject_cast<QWidget *>(target)) {
            if (applyControlSetting(control, key, value))
                return;
        }
        const QMetaObject *cls = target->metaObject();
        const int index = cls->indexOfProperty(key.toUtf8().constData());
        if (index < 0)
            fail(QStringLiteral("%1 has no property %2").arg(nameOf(target), key));
        const QMetaProperty property = cls->property(index);
        // The current value is passed along so that a nested group changes just the settings it
        // names.
        const QVariant converted = convert(property, property.read(target), value, key);
        if (!property.write(target, converted))
            fail(QStringLiteral("%1.%2 cannot be set").arg(nameOf(target), key));
    }

    // Position, size, tab order and events: settings every control has.
    bool applyControlSetting(QWidget *control, const QString &key, const QJsonValue &value)
    {
        // Width and ClientWidth do the same thing, as do the heights: QWidget::resize() sets the
        // size without the window frame.
        static const QStringList geometry{"Left",   "Top",         "Width",
                                          "Height", "ClientWidth", "ClientHeight"};
        if (geometry.contains(key)) {
            const int v = integer(value, key);
            // Each branch keeps the other coordinate as it is now, so Left and Top can arrive in
            // either order.
            if (key == QLatin1String("Left"))
                control->move(v, control->y());
            else if (key == QLatin1String("Top"))
                control->move(control->x(), v);
            else if (key.endsWith(QLatin1String("Width")))
                control->resize(v, control->height());
            else
                control->resize(control->width(), v);
            return true;
        }
        if (key == QLatin1String("TabOrder")) {
            // Only recorded here, because the order can be worked out only when the other controls
            // are known.
            m_tabOrder.append({integer(value, key), control});
            return true;
        }
        if (key == QLatin1String("OnClick")) {
            bindClick(control, value.toString());
            return true;
        }
        return false;
    }

    void bindClick(QWidget *control, const QString &handler)
    {
        auto *button = qobject_cast<QAbstractButton *>(control);
        if (!button)
            fail(QStringLiteral("%1 has no OnClick event").arg(nameOf(control)));
        // The handler must be a slot or invokable method of the form taking one QObject*.
        // "OkClick" is looked up as "OkClick(QObject*)", normalized to the spelling moc stores.
        const QByteArray signature = QMetaObject::normalizedSignature(
            (handler + QLatin1String("(QObject*)")).toUtf8().constData());
        const int index = m_form->metaObject()->indexOfMethod(signature.constData());
        // An OnClick value that is not a string arrives as an empty name and is refused as well.
        if (handler.isEmpty() || index < 0)
            fail(QStringLiteral("handler \"%1\" of %2 not found").arg(handler, nameOf(control)));
        const QMetaMethod method = m_form->metaObject()->method(index);
        // The lambda captures the form rather than `this`, because the Reader is gone by the time
        // a click arrives. With the form as context, the connection ends when the form is
        // destroyed.
        TForm *form = m_form;
        QObject::connect(button, &QAbstractButton::clicked, form, [form, method, button] {
            // A handler's failure goes to the error report, never into Qt's event loop.
            try {
                // The direct call runs the handler inside this try block; a queued one would run
                // later, outside it.
                method.invoke(form, Qt::DirectConnection, Q_ARG(QObject *, button));
            } catch (...) {
                handlerFailed(std::current_exception());
            }
        });
    }

    int integer(const QJsonValue &value, const QString &key) const
    {
        // The range is checked before the cast, since converting an out-of-range double to int is
        // undefined. So 3.0 passes, while 3.5 and 2147483648 fail.
        const double d = value.toDouble(0.5);
        if (!value.isDouble() || !(d >= INT_MIN && d <= INT_MAX) || d != std::trunc(d))
            fail(QStringLiteral("%1 must be a whole number").arg(key));
        return int(d);
    }

    QVariant convert(const QMetaProperty &property, const QVariant &current,
                     const QJsonValue &value, const QString &key) const
    {
        // Enums are tested first, because their type ids match none of the cases below.
        if (property.isEnumType())
            return convertEnum(property.enumerator(), value, key);
        const QMetaType type = property.metaType();
        switch (type.id()) {
        case QMetaType::QString:
            if (!value.isString())
                fail(QStringLiteral("%1 must be a text").arg(key));
            return value.toString();
        case QMetaType::Int:
            // A string stands for a named constant, so a Color may be "clRed" or 255.
            if (value.isString()) {
                if (const std::optional<int> v = identToInt(value.toString()))
                    return *v;
                fail(QStringLiteral("%1: unknown constant %2").arg(key, value.toString()));
            }
            return integer(value, key);
        case QMetaType::Double:
            if (!value.isDouble())
                fail(QStringLiteral("%1 must be a number").arg(key));
            return value.toDouble();
        case QMetaType::Bool:
            if (!value.isBool())
                fail(QStringLiteral("%1 must be true or false").arg(key));
            return value.toBool();
        case QMetaType::QStringList: {
            if (!value.isArray())
                fail(QStringLiteral("%1 must be a list of texts").arg(key));
            QStringList list;
            for (const QJsonValue &item : value.toArray()) {
                if (!item.isString())
                    fail(QStringLiteral("%1 must be a list of texts").arg(key));
                list.append(item.toString());
            }
            return list;
        }
        default:
            break;
        }
        if (type.flags() & QMetaType::IsGadget)
            return convertGadget(type, current, value, key);
        fail(QStringLiteral("%1 has a type descriptions cannot set").arg(key));
    }

    QVariant convertEnum(const QMetaEnum &enumerator, const QJsonValue &value,
                         const QString &key) const
    {
        bool ok = false;
        int v = 0;
        // Flags may be a list: ["fsBold", "fsItalic"] is joined to "fsBold|fsItalic" and gives 1 |
        // 2 = 3. A single key may also be written as a plain string.
        if (enumerator.isFlag() && value.isArray()) {
            QStringList keys;
            for (const QJsonValue &item : value.toArray())
                keys.append(item.toString());
            // An empty list clears the flags. No lookup sets `ok` in that case, so it is set
            // separately below.
            v = keys.isEmpty() ? 0
                               : enumerator.keysToValue(keys.join(u'|').toUtf8().constData(), &ok);
            ok = ok || keys.isEmpty();
        } else if (value.isString()) {
            v = enumerator.keyToValue(value.toString().toUtf8().constData(), &ok);
        }
        if (!ok)
            fail(
                QStringLiteral("%1: not a value of %2").arg(key, QLatin1String(enumerator.name())));
        return v;
    }

    // A nested group of settings (a font): applied over the property's current value.
    QVariant convertGadget(QMetaType type, const QVariant &current, const QJsonValue &value,
                           const QString &key) const
    {
        if (!value.isObject())
            fail(QStringLiteral("%1 must be a group of settings").arg(key));
        // Works on a copy, and the caller writes the whole group back once every setting has
        // converted.
        QVariant result = current;
        const QMetaObject *cls = type.metaObject();
        const QJsonObject settings = value.toObject();
        // Keys are sorted here too: in a font, Height is applied before Size, so Size wins when
        // both are given.
        for (auto it = settings.begin(); it != settings.end(); ++it) {
            const QString subKey = key + u'.' + it.key();
            const int index = cls->indexOfProperty(it.key().toUtf8().constData());
            if (index < 0)
                fail(QStringLiteral("%1 is not a setting").arg(subKey));
            const QMetaProperty property = cls->property(index);
            // Reads from `result`, not `current`, so a nested value builds on the settings already
            // applied. The recursion also allows groups within groups.
            const QVariant sub
                = convert(property, property.readOnGadget(result.constData()), it.value(), subKey);
            if (!property.writeOnGadget(result.data(), sub))
                fail(QStringLiteral("%1 cannot be set").arg(subKey));
        }
        return result;
    }

    void applyTabOrder()
    {
        // With no TabOrder in this description, the form's present order is left alone.
        if (m_tabOrder.isEmpty())
            return;
        // The sort is stable, so controls with equal numbers keep the order in which they were
        // read.
        std::stable_sort(m_tabOrder.begin(), m_tabOrder.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        QList<QWidget *> controls;
        for (const auto &[order, control] : std::as_const(m_tabOrder))
            controls.append(control);
        m_form->SetTabOrderList(controls);
    }

    TForm *m_form;
    QString m_source;
    QList<std::pair<int, QWidget *>> m_tabOrder;
};

} // namespace

void ReadFormDescription(TForm *form, const QByteArray &json, const QString &source)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    // Valid JSON is not enough: the root must be an object, so a top-level list is refused.
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        throw EFormDescriptionError(QStringLiteral("Form description %1: %2 at offset %3")
                                        .arg(source, error.errorString())
                                        .arg(error.offset));
    }
    Reader(form, source).read(document.object());
}

void ReadFormDescriptions(TForm *form)
{
    QList<const QMetaObject *> chain;
    // Walks up from the form's class and prepends, so a description of a derived class is applied
    // after its base's and can override it. For a plain TForm the chain is empty and just Loaded()
    // runs.
    for (const QMetaObject *cls = form->metaObject(); cls && cls != &TForm::staticMetaObject;
         cls = cls->superClass()) {
        chain.prepend(cls);
    }
    bool found = false;
    for (const QMetaObject *cls : std::as_const(chain)) {
        const QString path = QStringLiteral(":/forms/%1.json").arg(QLatin1String(cls->className()));
        QFile file(path);
        // A class without a description is skipped; one found anywhere in the chain satisfies the
        // check after the loop.
        if (!file.exists())
            continue;
        if (!file.open(QIODevice::ReadOnly))
            throw EFormDescriptionError(
                QStringLiteral("Form description %1 cannot be read").arg(path));
        ReadFormDescription(form, file.readAll(), path);
        found = true;
    }
    if (!found && RequireDerivedFormResource && !chain.isEmpty()) {
        throw EResNotFound(
            QStringLiteral("Form resource %1 not found. For resourceless forms CreateNew "
                           "constructor must be used. See the global variable "
                           "RequireDerivedFormResource.")
                .arg(QLatin1String(form->metaObject()->className())));
    }
    // Reached only if no description threw, so the form is not told it is loaded when half read.
    form->Loaded();
}

void setComponentFactory(ComponentFactory factory)
{
    componentFactory() = std::move(factory);
}

void setHandlerFailureHook(HandlerFailureHook hook)
{
    handlerFailureHook() = std::move(hook);
}
