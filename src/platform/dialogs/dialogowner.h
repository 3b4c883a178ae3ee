// SPDX-License-Identifier: MIT
#pragma once

class QObject;
class QWidget;

// The window every dialog component's dialog is modal over: the window of the form that owns the
// component (its nearest widget owner), else the active window (may be nullptr).
QWidget *DialogOwner(const QObject *component);
