#pragma once

class QMenu;

// The item template in use (its id; 0 for none), shared by every open estimate.
extern int g_nCurrentTemplateId;

// Refills every item-templates popup of the menu (a popup whose last item
// is the command that edits the templates) from the templates of the
// program settings: "no template" first, then each active template by its
// order. With check set, the template in use (or "no template") is checked.
void BuildTemplatesMenu(QMenu *menu, bool check);
