/*
 * Keeps the one installed properties dialog host in a file-level pointer it does not own.
 */
#include "shell/controls/PropertiesDialogHost.h"

namespace {

IPropertiesDialogHost *s_host = nullptr;

} // namespace

void SetPropertiesDialogHost(IPropertiesDialogHost *host)
{
    s_host = host;
}

IPropertiesDialogHost *GetPropertiesDialogHost()
{
    return s_host;
}
