#pragma once
#include <gtest/gtest.h>
#include <gtk/gtk.h>

namespace morvane::test {

// Opens GTK on the test display once, before the program's first test: the tests of a program
// that includes this header may make widgets and web views at once.
class GtkTestEnvironment : public ::testing::Environment {
public:
    void SetUp() override { gtk_init(); }
};
inline const auto* const gtkTestEnvironment = ::testing::AddGlobalTestEnvironment(new GtkTestEnvironment);

}  // namespace morvane::test
