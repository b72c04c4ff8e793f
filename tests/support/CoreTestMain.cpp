#include <QCoreApplication>

#include <gtest/gtest.h>

// Tests of the core run with an event loop available, so that coroutines,
// timers and queued signals behave as they do in the program.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
