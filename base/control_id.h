#pragma once

#include <QObject>
#include <QVariant>

namespace vellumkit {

// Every control carries its identifier (500 to 507, 510 to 517, 587, ...), so that the
// dispatch and the tests find it by number.
inline void SetControlId(QObject* control, int id) { control->setProperty("controlId", id); }
inline int ControlIdOf(const QObject* control) {
  return control ? control->property("controlId").toInt() : 0;
}

}  // namespace vellumkit
