#pragma once

#include "shell/common/CommandRegistry.h"

// A command of the program's registry replaced for a scope (a test's fake
// dialog); the registration before comes back at its end.
class CScopedCommand
{
public:
    CScopedCommand(int command, CommandHandler handler) : m_command(command), m_before(Commands().Find(command))
    {
        Commands().Register(command, std::move(handler));
    }
    ~CScopedCommand() { Commands().Register(m_command, m_before); }
    CScopedCommand(const CScopedCommand &) = delete;
    CScopedCommand &operator=(const CScopedCommand &) = delete;

private:
    int m_command;
    CommandHandler m_before;
};
