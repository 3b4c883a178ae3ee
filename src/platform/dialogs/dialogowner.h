#pragma once

class QObject;
class QWidget;

// The window a dialog component's dialog belongs to: the application's main form, else the
// window of the form that owns the component, else the active window (may be nullptr).
QWidget *DialogOwner(const QObject *component);
