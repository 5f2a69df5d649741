#pragma once

// The accessible table of a view as a screen reader that starts now reads it. Without an
// accessibility bridge (offscreen) Qt sends a view's change events to no one, so an interface
// kept from an earlier look could hold cells of rows that changed since; a bridge keeps them
// current from those events.

#include <QAccessible>
#include <QWidget>

namespace testing {

inline QAccessibleTableInterface* freshAccessibleTable(QWidget* view) {
    if (QAccessibleInterface* old = QAccessible::queryAccessibleInterface(view))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(old));
    QAccessibleInterface* fresh = QAccessible::queryAccessibleInterface(view);
    return fresh ? fresh->tableInterface() : nullptr;
}

} // namespace testing
