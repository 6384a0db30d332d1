// The support the test programs share: profile values set for a scope.
#include "common/ScopedProfileValue.h"

#include <gtest/gtest.h>

TEST(ScopedProfileValue, PutsBackTheValueBeforeOrRemovesIt)
{
    const QString section = QStringLiteral("TestSupport");
    ProfileRemoveValue(section, "absent");
    WriteProfileString(section, "kept", "before");
    {
        ScopedProfileValue added("absent", 5, section);
        ScopedProfileValue replaced("kept", "during", section);
        EXPECT_EQ(GetProfileInt(section, "absent", -1), 5);
        EXPECT_EQ(GetProfileString(section, "kept"), "during");
    }
    EXPECT_FALSE(ProfileHasValue(section, "absent"));
    EXPECT_EQ(GetProfileString(section, "kept"), "before");
    ProfileRemoveValue(section, "kept");
}
