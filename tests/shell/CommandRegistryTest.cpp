#include "shell/common/CommandRegistry.h"

#include "common/ScopedCommand.h"

#include <gtest/gtest.h>

// A command runs what was registered last under its id, with the caller's
// context; an id without one runs nothing; a test's stand-in gives the
// registration before back when its scope ends.
TEST(CommandRegistry, RunsTheLastRegistrationAndScopesGiveTheOneBeforeBack)
{
    constexpr int kCommand = 41001;
    CCommandRegistry &commands = Commands();
    EXPECT_FALSE(commands.Run(kCommand, CCommandContext()));
    commands.Register(kCommand, [](const CCommandContext &context) { return CCommandResult(context.undoData); });
    commands.Register(kCommand, [](const CCommandContext &context) { return CCommandResult(context.undoData + 1); });
    CCommandContext context;
    context.undoData = 7;
    ASSERT_TRUE(commands.Run(kCommand, context));
    EXPECT_EQ(commands.Run(kCommand, context)->code, 8);
    {
        const CScopedCommand standIn(kCommand, [](const CCommandContext &) { return CCommandResult(-1); });
        EXPECT_EQ(commands.Run(kCommand, context)->code, -1);
        const CScopedCommand absent(kCommand, {});
        EXPECT_FALSE(commands.Has(kCommand));
    }
    EXPECT_EQ(commands.Run(kCommand, context)->code, 8);
    commands.Unregister(kCommand);
    EXPECT_FALSE(commands.Run(kCommand, context));
}
