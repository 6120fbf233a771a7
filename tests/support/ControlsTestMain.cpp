// A test program of the framework starts as an application does: its classes
// are registered before any test reads a form.
#include <gtest/gtest.h>

#include "quenlix/framework/controls/Application.h"

using namespace quenlix;

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    Application->Initialize();
    return RUN_ALL_TESTS();
}
