#pragma once

#include "platform/PrinterDefaults.h"

#include <QMargins>
#include <functional>
#include <pugixml.hpp>

class QWidget;

// The page setup dialog: the margins in hundredths of a millimetre, the
// printer and its page layout and paper source. It runs its window
// (CPageSetupForm) through a runner that tests replace.
class CPageSetupDlg
{
public:
    explicit CPageSetupDlg(QWidget *parent = nullptr) : m_pParent(parent) {}

    // IDOK with the margins and the printer as chosen; IDCANCEL leaves them.
    int DoModal();
    QWidget *GetParent() const { return m_pParent; }

    QMargins m_margins;
    CPrinterDefaults m_printer;

    // True for OK. An empty runner restores the dialog's window.
    using Runner = std::function<bool(CPageSetupDlg &dialog)>;
    static void SetRunner(Runner runner);

private:
    QWidget *m_pParent;
};

// The page setup of a document's print element, or of the user's defaults
// in the profile when no document is given: the margins go to the dialog
// in hundredths of a millimetre rounded to tenths, and come back as
// 1/1440 inch; after OK the record is saved and the dialog's printer
// becomes the application's printer.
void PageSetupForDocument(pugi::xml_node document, QWidget *parent = nullptr);
