/*
 * Maps command ids to handlers. Registering an empty handler removes the id instead. Run calls a
 * copy of the handler it found, so the map can change during the call.
 */
#include "shell/common/CommandRegistry.h"

void CCommandRegistry::Register(int command, CommandHandler handler)
{
    if (!handler) {
        // An empty handler is never stored, so every entry in the map can be called.
        Unregister(command);
        return;
    }
    m_handlers[command] = std::move(handler);
}

void CCommandRegistry::Unregister(int command)
{
    m_handlers.erase(command);
}

CommandHandler CCommandRegistry::Find(int command) const
{
    const auto found = m_handlers.find(command);
    return found == m_handlers.end() ? CommandHandler() : found->second;
}

std::optional<CCommandResult> CCommandRegistry::Run(int command, const CCommandContext &context) const
{
    // A copy: the handler may register commands while it runs.
    const CommandHandler handler = Find(command);
    if (!handler)
        return std::nullopt;
    return handler(context);
}

CCommandRegistry &Commands()
{
    static CCommandRegistry registry;
    return registry;
}
