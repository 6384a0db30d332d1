#pragma once

#include "platform/XmlDom.h"

class QWidget;

// The information dialog on an item, a file or a document, as the panes
// reach it: the favourite documents pane's "&Detaļas..." shows kind 2 with
// the DOM of the favourite's file. The document dialogs install it; while
// none is installed the pane's command stays disabled.
class IPropertiesDialogHost
{
public:
    virtual ~IPropertiesDialogHost() = default;
    // Runs the dialog of the kind over the DOM modally; its result.
    virtual int ShowProperties(QWidget *parent, int kind, XmlDocPtr dom) = 0;
};

// The host is not owned; null uninstalls.
void SetPropertiesDialogHost(IPropertiesDialogHost *host);
IPropertiesDialogHost *GetPropertiesDialogHost();
