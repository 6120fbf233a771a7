// A test program of the control starts as a program that uses it does: the
// framework's classes, then the control library's ("jpg" pictures, TQuenlix in
// forms), are registered before any test runs.
#include <gtest/gtest.h>

#include "framework/controls/Application.h"
#include "quenlix/control/QuenlixClass.h"

using namespace quenlix;

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    Application->Initialize();
    RegisterQuenlixClasses();
    return RUN_ALL_TESTS();
}
