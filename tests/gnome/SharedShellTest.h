#pragma once

#include "GnomeShellDesktop.h"

#include <gtest/gtest.h>

namespace quadrel::test {

/// The cases of a suite under one GNOME Shell: it takes seconds to start.
/// Each case closes what it opened.
class SharedShellTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!GnomeShellDesktop::missingPackage())
            s_desktop = new GnomeShellDesktop;
    }
    static void TearDownTestSuite() {
        delete s_desktop;
        s_desktop = nullptr;
    }

    void SetUp() override {
        if (const auto package = GnomeShellDesktop::missingPackage())
            GTEST_SKIP() << package->toStdString();
        ASSERT_TRUE(s_desktop);
        ASSERT_TRUE(s_desktop->error().isEmpty()) << s_desktop->error().toStdString();
    }

    static inline GnomeShellDesktop* s_desktop = nullptr;
};

} // namespace quadrel::test
