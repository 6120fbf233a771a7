// A test program of the control starts as a windowed program that uses it
// does: Application->Initialize(), and nothing more (the registries fill
// themselves on their first use).
#include <gtest/gtest.h>

#include "quenlix/framework/controls/Application.h"

using namespace quenlix;

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    Application->Initialize();
    return RUN_ALL_TESTS();
}
