#pragma once

// The favourite-documents tree as the filter combo of the tab bar sees it:
// its root items' labels hold a document number, a date and a client name,
// and the chosen one leads.
class IFavoritesTree
{
public:
    virtual ~IFavoritesTree() = default;
    // 0 the document number first, 1 the compilation date, 2 the client name.
    virtual void SetNameFormat(int order) = 0;
};
