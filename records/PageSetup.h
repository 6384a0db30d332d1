#pragma once

#include <pugixml.hpp>

struct CDevMode;

// The page layout of a printout: margins in 1/1440 inch, colour, and the
// orientation, paper size and source forced on the printer (-1 leaves the
// printer's). A document keeps it on its print element; the user's defaults
// keep it in the profile under the same names.
class CPageSetup
{
public:
    // The document's values, else (no document, or no print element) the
    // profile's; a value missing in both keeps the member's.
    void Load(pugi::xml_node document = pugi::xml_node());
    // Into the document's print element (made when missing), or into the
    // profile when no document is given.
    void Save(pugi::xml_node document = pugi::xml_node()) const;

    // Writes orientation, paper size and source that are 0 or more (on the
    // application's printer: ApplyPageSetupToDefaultPrinter, printer/).
    void ApplyToDevMode(CDevMode *devMode) const;

    // Margin conversion for dialogs and page rectangles, rounded.
    static int TwipsToHundredthsMm(int twips);
    static int HundredthsMmToTwips(int hundredthsMm);

    int left = 3000;
    int top = 2000;
    int right = 2000;
    int bottom = 2000;
    int color = 0;
    int orientation = -1;
    int paperSize = -1;
    int source = -1;
};
