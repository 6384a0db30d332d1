#pragma once

#include "platform/XmlDom.h"

#include <QDialog>

class CStyledListCtrl;

// The numbers of an item's cost records by kind, for the item kind.
struct CCostRecordCounts
{
    int labour = 0;
    int materials = 0;
    int machinery = 0;
    int other = 0;
};

// A small resizable list of properties of an item (kind 1), a file (2) or
// a document preview (3 and 4); each kind keeps its own size and place.
// What the list shows of a file or a document is not settled: those kinds
// stay empty.
class CPropertiesDlg : public QDialog
{
    Q_OBJECT
public:
    enum Kind { kItem = 1, kFile = 2, kDocument = 3, kDocumentPreview = 4 };

    explicit CPropertiesDlg(int kind, QWidget *parent = nullptr);
    ~CPropertiesDlg() override;

    void SetDocument(XmlDocPtr dom) { m_pDom = std::move(dom); }
    XmlDocPtr GetDocument() const { return m_pDom; }
    // Kind 1: the caller's counts, read when the dialog opens.
    void SetCostRecordCounts(const CCostRecordCounts *counts) { m_pCounts = counts; }
    int GetKind() const { return m_nKind; }

    int DoModal();
    void setVisible(bool visible) override;

    CStyledListCtrl *GetList() const { return m_pList; }
    // The profile section of the kind's placement.
    static QString PlacementSectionOfKind(int kind);

protected:
    void hideEvent(QHideEvent *event) override;

private:
    void OnInitDialog();

    int m_nKind;
    XmlDocPtr m_pDom;
    const CCostRecordCounts *m_pCounts = nullptr;
    CStyledListCtrl *m_pList = nullptr;
    bool m_bInitialized = false;
};

// Installs the dialog as the panes' properties dialog.
void RegisterPropertiesDialog();
