#pragma once
// Finds a widget by its object name, failing the test when there is none.

#include <QWidget>
#include <gtest/gtest.h>

namespace quorvel::test {

template <typename T> T* find(QWidget* w, const QString& name) {
    T* found = w->findChild<T*>(name);
    EXPECT_NE(found, nullptr) << name.toStdString();
    return found;
}

} // namespace quorvel::test
